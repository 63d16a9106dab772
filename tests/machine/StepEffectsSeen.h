#pragma once

// The effects of a machine step as a table row expects them, in order: a
// drive command by its speed value and both command bytes as it left, the
// speed bar, a display refresh; anything else shows as "other" and fails
// the row.

#include <cstdint>
#include <ostream>
#include <variant>
#include <vector>

#include "app/machine/StepEffects.h"

struct TEffectSeen {
  enum TKind { kSend, kBar, kRefresh, kOther } Kind = kOther;
  std::uint16_t SpeedValue = 0;
  std::uint8_t CommandByte = 0;
  std::uint8_t CommandByte2 = 0;
  bool operator==(const TEffectSeen&) const = default;
};

inline void PrintTo(const TEffectSeen& e, std::ostream* os) {
  switch (e.Kind) {
    case TEffectSeen::kSend:
      *os << "send(speed " << e.SpeedValue << ", byte " << int{e.CommandByte} << ", byte2 " << int{e.CommandByte2}
          << ")";
      break;
    case TEffectSeen::kBar:
      *os << "bar";
      break;
    case TEffectSeen::kRefresh:
      *os << "refresh";
      break;
    case TEffectSeen::kOther:
      *os << "other";
      break;
  }
}

inline TEffectSeen Sent(std::uint16_t speedValue, std::uint8_t commandByte, std::uint8_t commandByte2 = 0) {
  return {TEffectSeen::kSend, speedValue, commandByte, commandByte2};
}
inline const TEffectSeen Bar{TEffectSeen::kBar};
inline const TEffectSeen Refresh{TEffectSeen::kRefresh};

inline std::vector<TEffectSeen> Seen(const TStepEffects& effects) {
  std::vector<TEffectSeen> seen;
  for (const TStepEffect& effect : effects) {
    if (const auto* send = std::get_if<TSendDriveEffect>(&effect)) {
      seen.push_back(Sent(send->Command.SpeedValue, send->Command.CommandByte, send->Command.CommandByte2));
    } else if (std::holds_alternative<TShowSpeedEffect>(effect)) {
      seen.push_back(Bar);
    } else if (std::holds_alternative<TRefreshDisplayEffect>(effect)) {
      seen.push_back(Refresh);
    } else {
      seen.push_back({});
    }
  }
  return seen;
}

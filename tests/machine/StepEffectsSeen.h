#pragma once

// The effects of a machine step as a table row expects them, in order: a
// drive command by its speed value and both command bytes as it left, the
// speed bar, a display refresh; anything else shows as "other" and fails
// the row. EffectNames says every effect as a word, for rows that list
// them as text.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <type_traits>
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

// "send 250" (with sendBytes: "send 250 01 00"), "show", "refresh",
// "action timer", "zero force", "analog 0".
inline std::vector<std::string> EffectNames(const TStepEffects& effects, bool sendBytes = false) {
  std::vector<std::string> names;
  for (const TStepEffect& effect : effects) {
    std::visit(
        [&names, sendBytes](const auto& e) {
          using TKind = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<TKind, TSendDriveEffect>) {
            char text[40];
            if (sendBytes) {
              std::snprintf(text, sizeof text, "send %d %02x %02x", static_cast<int>(e.Command.SpeedValue),
                            e.Command.CommandByte, e.Command.CommandByte2);
            } else {
              std::snprintf(text, sizeof text, "send %d", static_cast<int>(e.Command.SpeedValue));
            }
            names.push_back(text);
          } else if constexpr (std::is_same_v<TKind, TShowSpeedEffect>) {
            names.push_back("show");
          } else if constexpr (std::is_same_v<TKind, TRefreshDisplayEffect>) {
            names.push_back("refresh");
          } else if constexpr (std::is_same_v<TKind, TActionTimerEffect>) {
            names.push_back("action timer");
          } else if constexpr (std::is_same_v<TKind, TZeroForceEffect>) {
            names.push_back("zero force");
          } else if constexpr (std::is_same_v<TKind, TAnalogOutputEffect>) {
            names.push_back("analog " + std::to_string(e.Channel));
          }
        },
        effect);
  }
  return names;
}

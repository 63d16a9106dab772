#pragma once

// What a machine step has decided that only the window can carry out, in
// the order the step decided it. A drive command is taken whole at its
// point of the step: bytes and speed as they were then, its forbidden
// direction bits already cleared.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "app/machine/DeviceRecords.h"

// A drive command to the device, now (nothing goes out on a closed link).
struct TSendDriveEffect {
  TDriveCommand Command;
};
// The speed bar shows the machine's bar position; the 1 ms action timer
// runs while it has work.
struct TShowSpeedEffect {};
// The display refreshes now: the registers that mirror controls, the lamps
// and the buttons of the state.
struct TRefreshDisplayEffect {};

// The 1 ms action timer runs while it has work.
struct TActionTimerEffect {};
// The device zeroes its force, as the force panel's button has it.
struct TZeroForceEffect {};
// The analog output channel gets the PC's value.
struct TAnalogOutputEffect {
  std::int32_t Channel = 0;
};

using TStepEffect = std::variant<TSendDriveEffect, TShowSpeedEffect, TRefreshDisplayEffect, TActionTimerEffect,
                                 TZeroForceEffect, TAnalogOutputEffect>;

// A record to the device: it leaves at its point of the step, with the
// machine as it is then. The rest is the window's own (the screen, the
// action timer), shown once the step has returned.
inline bool GoesToDevice(const TStepEffect& effect) {
  return std::holds_alternative<TSendDriveEffect>(effect) || std::holds_alternative<TZeroForceEffect>(effect) ||
         std::holds_alternative<TAnalogOutputEffect>(effect);
}

// Where a step puts what it decides. A table test collects every effect in
// order. The window hands a sender: each record to the device goes to it as
// the step decides it; the window's own effects are collected, in order, for
// the window to carry out after the step.
class TStepEffects {
 public:
  using TSend = std::function<void(const TStepEffect&)>;

  TStepEffects() = default;
  explicit TStepEffects(TSend sendToDevice) : sendToDevice_(std::move(sendToDevice)) {}

  void push_back(TStepEffect effect) {
    if (sendToDevice_ && GoesToDevice(effect)) {
      sendToDevice_(effect);
    } else {
      collected_.push_back(std::move(effect));
    }
  }

  // What was collected (with a sender, the window's own effects alone).
  auto begin() const { return collected_.begin(); }
  auto end() const { return collected_.end(); }
  std::size_t size() const { return collected_.size(); }
  bool empty() const { return collected_.empty(); }
  const TStepEffect& operator[](std::size_t i) const { return collected_[i]; }

 private:
  TSend sendToDevice_;
  std::vector<TStepEffect> collected_;
};

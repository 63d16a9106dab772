#pragma once

// What a machine step has decided that only the window can carry out, in
// the order the step decided it. A drive command is taken whole at its
// point of the step: bytes and speed as they were then, its forbidden
// direction bits already cleared.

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

using TStepEffect = std::variant<TSendDriveEffect, TShowSpeedEffect>;
using TStepEffects = std::vector<TStepEffect>;

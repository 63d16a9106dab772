#pragma once

// What a machine step has decided that only the window can carry out, in
// the order the step decided it. A drive command is taken whole at its
// point of the step: bytes and speed as they were then, its forbidden
// direction bits already cleared.

#include <variant>
#include <vector>

#include "app/machine/DeviceRecords.h"
#include "app/machine/PCLink.h"

// A drive command to the device, now (nothing goes out on a closed link).
struct TSendDriveEffect {
  TDriveCommand Command;
};
// The speed bar shows the machine's bar position; the 1 ms action timer
// runs while it has work.
struct TShowSpeedEffect {};

// ---- The command word's action: the test's own steps and the force
// zeroing stay with the window, in the step's order. ----
// The device zeroes its force, as the force panel's button has it.
struct TZeroForceEffect {};
// The yield point, a pause or a continue of the running test.
struct TTestCommandEffect {
  TTestCommand Command = TTestCommand::None;
};
// The PC stops the running test: it no longer counts as the PC's.
struct TPCStopsTestEffect {};
// The test starts; register 0 is already 0 and the test the PC's.
struct TStartTestEffect {};

using TStepEffect = std::variant<TSendDriveEffect, TShowSpeedEffect,
                                 // the command word's action
                                 TZeroForceEffect, TTestCommandEffect, TPCStopsTestEffect, TStartTestEffect>;
using TStepEffects = std::vector<TStepEffect>;

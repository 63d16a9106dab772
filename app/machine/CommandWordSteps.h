#pragma once

// The command word's action after every register write of the PC: the
// speed from register 3, the drive, the test's commands, the zeroing and
// the test start, as the decision over the word asks.

#include <cstdint>

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

// What is left once the window has carried out the effects: register 0 and
// Area are written after every action, so that they replace whatever the
// actions wrote there.
struct TCommandWordClosing {
  bool StoresWord = false;
  std::uint32_t CommandWord = 0;
};

namespace steps {

// Acts on register 0 as it stands. The test's own commands, the force
// zeroing and the test start come back as effects, in their order.
TCommandWordClosing ProcessCommandWord(TMachine& m, const TDriveSnapshot& in, TStepEffects& out);
// Register 0 := the closing's word, then Area := register 4; nothing after
// a test start or a start the network set-up refused.
void CloseCommandWord(TMachine& m, const TCommandWordClosing& closing);

}  // namespace steps

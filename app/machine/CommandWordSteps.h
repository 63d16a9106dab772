#pragma once

// The command word's action after every register write of the PC: the
// speed from register 3, the drive, the test's yield, pause, continue and
// stop, the zeroing and the test start, as the decision over the word asks.

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"
#include "app/machine/TestSequenceSteps.h"

class TPIDControler;

// What the command word's action reads of the controls.
struct TCommandWordSnapshot {
  TTestStartSnapshot Start;  // its drive snapshot is the drive's inputs
  TTestActionSnapshot Test;  // yield, pause, continue and stop
};

namespace steps {

// Acts on register 0 as it stands. Register 0 and Area are written last,
// so that they replace whatever the actions wrote there; nothing is
// written after a test start or a start the network set-up refused.
void ProcessCommandWord(TMachine& m, const TCommandWordSnapshot& in, TPIDControler& c, TStepEffects& out);

}  // namespace steps

#pragma once

// The 100 ms tick over the whole machine: it publishes force and path,
// enforces the force limits, derives stress, strain and rates, runs the
// control step or the force-exit countdown, checks the test end, handles
// switches and moves, and ends with the drive command of the tick.

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"
#include "app/machine/TestSequenceSteps.h"

class TPIDControler;

// What a tick reads of the controls.
struct TTickSnapshot {
  TTestActionSnapshot Test;     // its move snapshot holds the drive's inputs
  bool InvertsOnClose = false;  // register 2 shows the path negated in a closing test
  bool Debug = false;           // the debug box is ticked or the self test is shown
};

namespace steps {

// Registers 1 and 2 from the shown force and path, unless a test's end
// holds them for the PC.
void PublishForceAndPath(TMachine& m, bool invertsOnClose);

// One tick: its drive command is the last effect, then the tick counts
// towards the device's silence.
void MainLoopTick(TMachine& m, const TTickSnapshot& in, TPIDControler& c, TStepEffects& out);

}  // namespace steps

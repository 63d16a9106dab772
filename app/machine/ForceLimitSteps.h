#pragma once

// The force limits over the whole machine: a new limit asks the display for
// a full refresh, which shows it on the gauge; the checks of the tick and
// the record stop a drive past a limit.

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

namespace steps {

// The limit a request X [kN] sets under the maximum force as set.
void SetForceLimit(TMachine& m, float X, double maximumForce);

// The force limit outside a test (the tick's and the record's check): a
// drive past it stops. True while the force is past it (the drive is then
// stopped, whether it moved or not).
bool CheckForceLimitOutsideTest(TMachine& m, bool settingsPageShown);
// The maximum force, test or not: while it is set ForceOverMax follows the
// force, and a drive past it stops. True while the force is past it.
bool CheckMaximumForce(TMachine& m, double maximumForce);
// Both checks as a measurement arrives, so that a drive stops within one
// serial poll of the force passing a limit; a drive they stop is told to
// the device at once, not only with the next tick.
void CheckForceAtRecord(TMachine& m, const TDriveSnapshot& in, TStepEffects& out);

}  // namespace steps

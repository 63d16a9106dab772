#pragma once

// The hand wheel's part of a measurement record: the torque it gets back,
// and the speed and drive its turn asks for.

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

// What the wheel's controls say at the record.
struct THandWheelSnapshot {
  bool Activated = false;   // "Aktiviert" is checked
  bool Shown = false;       // the wheel's group box is visible: a wheel is connected
  bool TorqueTest = false;  // "Moment testen": the slider sets the torque
  // Which way a turn towards closing drives: the cross-head linkage and the
  // tool direction as set.
  bool CrossHeadLinkage = false;
  bool ToolClosesDown = false;
};

namespace steps {

// One record's hand-wheel step, after the record's values are taken. The
// direction is acted upon when it changes, the speed follows every record.
void HandWheelStep(TMachine& m, const THandWheelSnapshot& wheel, const TDriveSnapshot& drive, TStepEffects& out);

}  // namespace steps

#pragma once

// The control modes' steps over the whole machine: a change of the mode
// asks the display for a full refresh; a start reads the process value and
// the running speed of the machine at its call and presets the controller
// the window owns.

#include "app/machine/ControlModes.h"
#include "app/machine/ControlValues.h"
#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

class TPIDControler;

// What a start of a mode reads of the controls.
struct TControlStartSnapshot {
  TControlGains Gains;          // the mode's four edits
  bool NotSteerable = false;    // "Gerät hat keinen Antrieb"
  bool SerialLinkRunning = false;  // a link off leaves the replayed values to the control
};

namespace steps {

// The device's values (its force, its own rate and piston speed, its path);
// the shown ones (force, register 5, the shown piston speed and path) only
// while a replay runs and the device is silent.
TControlValues ControlValuesNow(const TMachine& m, bool deviceSilent);
// The values the control works on: the device's while it reports, the
// replayed ones only while it is silent.
TControlValues ControlValuesOfStep(const TMachine& m, const TDriveSnapshot& in);

void SetControlMode(TMachine& m, TControlMode mode);

// Starts a mode with its set point; 0 switches the control off.
void StartForceControl(TMachine& m, TPIDControler& c, float F, const TControlStartSnapshot& in);
void StartVRControl(TMachine& m, TPIDControler& c, float VR, const TControlStartSnapshot& in);
void StartVAControl(TMachine& m, TPIDControler& c, float V, const TControlStartSnapshot& in);

// One 100 ms step of the active mode, run by the main loop: the
// controller's output moves the speed bar and the direction bits. The
// steps read the device's values, the replayed ones only while it is silent.
void ForceControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out);
void VRControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out);
void RateControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out);
// The distance mode; nothing in the program starts it.
void StartDistanceControl(TMachine& m, TPIDControler& c, float x, bool notSteerable, const TDriveSnapshot& in);
void DistanceControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out);

}  // namespace steps

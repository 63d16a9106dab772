#pragma once

// The test sequence's steps that cross concerns: the start of a test and
// the end of a drive-back recording. They take the whole machine, what the
// controls say at the call and the controller the window owns.

#include "app/machine/ControlModes.h"
#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

class TPIDControler;

// What a test start reads of the controls.
struct TTestStartSnapshot {
  TDriveSnapshot Drive;           // its maximum force also bounds the test's force limit
  double MinimumSpeedUp = 0.0;    // [%] a standing drive closes at this ...
  double MinimumSpeedDown = 0.0;  // ... and opens at this
  bool CrossHeadLinkage = false;  // the cross-head turns the close direction round
  bool ToolClosesDown = false;    // the tool closes downwards
  bool NotSteerable = false;      // "Gerät hat keinen Antrieb"
  TControlGains VRGains;          // the stress-rate control's edits
  TControlGains VKGains;          // the piston-speed control's edits
};

namespace steps {

// The PC stops recording the drive back and the setting-up limit is back.
void StopDriveBackRecording(TMachine& m, double maximumForce);
// Starts a test under the test parameters: its force limit, drive-back
// target and path zero, the control of its mode and the drive of its
// start mode. A drive that moves keeps its speed. Nothing happens while
// the network set-up holds the machine.
void StartTest(TMachine& m, const TTestStartSnapshot& in, TPIDControler& c, TStepEffects& out);

}  // namespace steps

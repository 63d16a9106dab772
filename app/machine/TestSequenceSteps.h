#pragma once

// The test sequence's steps that cross concerns: the start of a test, its
// yield point, pause and continue, the end checks, the stop with its drive
// back, and the end of a drive-back recording, also as a move ends. They
// take the whole machine, what the controls say at the call and the
// controller the window owns.

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ControlModes.h"
#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/PositioningSteps.h"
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

// What the running test's own actions read of the controls: the gains of
// the control they start and the move settings of a drive back.
struct TTestActionSnapshot {
  TMoveSnapshot Move;          // its drive snapshot bounds the setting-up limit
  TControlGains ForceGains;    // a pause holds the force
  TControlGains VRGains;       // the stress-rate control's edits
  TControlGains VKGains;       // the piston-speed control's edits
};

// What a control start of the running test reads: the mode's gains, the
// drive's steerability and the link.
TControlStartSnapshot ControlStartOf(const TTestActionSnapshot& in, const TControlGains& gains);

namespace steps {

// The PC stops recording the drive back and the setting-up limit is back.
void StopDriveBackRecording(TMachine& m, double maximumForce);
// Every 100 ms while a move runs: the slow zone, or the end of the move
// with its return distance.
void CheckPositioning(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// The move has reached its target: a drive-back recording ends with it,
// the drive stops, a return distance is driven back, the setting-up limit
// is back.
void PositioningFinished(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// Starts a test under the test parameters: its force limit, drive-back
// target and path zero, the control of its mode and the drive of its
// start mode. A drive that moves keeps its speed. Nothing happens while
// the network set-up holds the machine.
void StartTest(TMachine& m, const TTestStartSnapshot& in, TPIDControler& c, TStepEffects& out);

// Every 100 ms while a test runs: a force end limit reached for the first
// time switches the control off and starts the force exit; a path end limit
// or a fracture stops the test.
void CheckTestEnd(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c, TStepEffects& out);
// Ends a running test: the drive stops, takes the drive-back speed and,
// as the test parameters ask, drives back; the control goes off.
void StopTest(TMachine& m, const TTestActionSnapshot& in, TStepEffects& out);
// The stress phase ends: the piston-speed control takes over.
void YieldReached(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c);
// A pause holds the present force once the control has taken it up;
// otherwise the control goes off and the drive keeps its last speed.
void PauseTest(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c, TStepEffects& out);
// The control of the test mode takes over again.
void ContinueTest(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c, TStepEffects& out);

}  // namespace steps

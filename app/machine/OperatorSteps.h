#pragma once

// The steps of the window's own timers and buttons that cross concerns:
// the one-second tick, the reset at start-up, the halt, the force range,
// a test-parameter file taken over, and the test page's yield and
// drive-back buttons.

#include <cstdint>

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/ReplaySteps.h"
#include "app/machine/StepEffects.h"
#include "app/machine/TestParamFiles.h"
#include "app/machine/TestSequenceSteps.h"

class TPIDControler;

// What the 1 ms action timer has done.
struct TSpeedActions {
  bool BarMoved = false;       // the bar took register 3
  bool RegisterTaken = false;  // register 3 took the bar
};

// What the one-second tick leaves for the display to show.
struct TSecondTick {
  bool CameraAddressChanged = false;  // the camera's address and version go into the list
  std::int32_t FrameCount = 0;        // the frames of the second that ended
};

namespace steps {

// One replayed second, the peers' watchdogs, the blink, and the frame count
// of the second taken and started anew.
TSecondTick SecondTick(TMachine& m, const TReplaySnapshot& replay);
// One line of a running replay in place of the device's force and path;
// once the file is through (and not endless) the device's values take over.
void ReplayStep(TMachine& m, const TReplaySnapshot& in);

// The machine as the program starts: nothing moves, no control, no test,
// the speed 0.
void ResetMachineState(TMachine& m, const TDriveSnapshot& in, TStepEffects& out);
// "Halt": the drive stops, the PC's test is the operator's again, a
// drive-back recording ends.
void Halt(TMachine& m, double maximumForce);

// The force range, with its bits in the first command byte.
void SetForceRange(TMachine& m, std::int32_t N);
// The path zero button: it ends the automatic zeroing, or zeroes the path.
void ZeroPathButton(TMachine& m);

// A test-parameter file's values and its setting-up limit; the file's
// cross-head setting is taken last.
void TakeTestParamFile(TMachine& m, const TTestParamFileContents& contents, double maximumForce);

// The 1 ms action timer's work: the bar from register 3, then register 3
// from the bar.
TSpeedActions SpeedActions(TMachine& m);
// A full refresh: the registers that mirror the camera's controls, L0 and S0.
void RefreshRegisters(TMachine& m, std::uint32_t cameraBits, float cameraBorder);

// The photo button, held or let go, in register 0.
void PhotoButton(TMachine& m, bool pressed);
// The operator marks the yield point; the PC sees it in register 0.
void YieldButton(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c);
// The operator ends the drive-back recording; a standing drive loses its
// direction bits on the next tick.
void RecordDriveBackButton(TMachine& m, double maximumForce);

}  // namespace steps

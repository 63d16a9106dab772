#pragma once

// The test sequence: start, yield point, pause and continue, the end on a
// force or path limit or a fracture, the force-exit countdown, the drive
// back and its recording, and the command-word states the PC follows.

#include <cstdint>
#include <optional>
#include <string>

#include "app/machine/MachineTypes.h"
#include "app/machine/RegisterTable.h"

// After the force end limit the test ends within this many ticks ...
inline constexpr std::int32_t ForceExitTicks = 900;
// ... or as soon as the force falls below this [kN] (while no drive back
// is recorded).
inline constexpr float ForceExitReleaseForce = 25.0f;
// After the yield point a force below this [kN] counts towards a fracture ...
inline constexpr float FractureForce = 4.0f;
// ... which ends the test on the tick after this many in a row.
inline constexpr std::int32_t FractureTicksCounted = 4;
// Ticks during which registers 1 and 2 keep the values of a test's end: a
// path exit or fracture, a force exit.
inline constexpr std::int32_t EndFreezeTicks = 100;
inline constexpr std::int32_t ForceExitFreezeTicks = 300;
// The drive back ends this far beyond the start position [mm] and comes
// back by as much.
inline constexpr float DriveBackOvershoot = 1.0f;

// The command-word values that the sequence writes.
inline constexpr std::uint32_t EndedWord = 32;              // test ended
inline constexpr std::uint32_t RecordingDriveBackWord = 2048;  // running alone: the PC goes on recording

struct TTestSequenceState {
  bool TestRunning = false;
  bool TestPaused = false;
  bool StressPhase = false;          // the yield point has not been reached yet
  bool RecordingDriveBack = false;   // the PC records the drive back
  bool StartPosStored = false;       // never cleared
  bool PCStartedTest = false;
  std::int32_t TestStartImpulses = 0;  // target of the drive back
  std::int32_t FractureCount = 0;
  std::int32_t ForceExitCountdown = -1;  // 100 ms ticks, -1 = not running
  std::int32_t EndCountdown = 0;        // 100 ms ticks registers 1 and 2 stay frozen
  bool AutoZeroPath = false;            // the path is zeroed while the force stays low
};

// The command word of a running, a paused test (running and paused bits
// replaced; the 16-bit mask also clears every bit above 15), of the yield
// mark and of the photo button.
float RunningCommandWord(float old);
float PausedCommandWord(float old);
float EndCommandWord(bool recordingDriveBack);
float YieldCommandWord(float old);
float PhotoCommandWord(float old, bool pressed);

// The command word as the sequence marks it for the PC.
void MarkTestRunning(TRegisterTable& r);
void MarkTestPaused(TRegisterTable& r);
void MarkTestEnd(TRegisterTable& r, bool recordingDriveBack);
void MarkYield(TRegisterTable& r);
void MarkPhotoButton(TRegisterTable& r, bool pressed);

// The PC's stop of a running test, before the stop itself: no end
// countdown is left and the test no longer counts as the PC's.
void TakeStopFromPC(TTestSequenceState& s);
void NotePCStartedTest(TTestSequenceState& s);
// The test no longer counts as the PC's; true when it did.
bool ForgetPCTest(TTestSequenceState& s);

// A test's start: no countdown left from an earlier test, the drive-back
// target stored as the drive-back setting asks (DriveBackAtTestStart), the
// automatic path zero as set. Gives the drive-back setting of this test.
TDriveBackState TakeTestStart(TTestSequenceState& s, TDriveBackState driveBack, std::int32_t deviceImpulses,
                              bool zeroesPath);
void BeginTest(TTestSequenceState& s);
void EndTest(TTestSequenceState& s);
void NoteTestPaused(TTestSequenceState& s);
void NoteTestContinued(TTestSequenceState& s);
void LeaveStressPhase(TTestSequenceState& s);
// A test's counters start again.
void RestartSequenceCounters(TTestSequenceState& s);
// A drive-back recording starts (or not) with the end of a test; its end
// says whether one ran.
void NoteDriveBackRecording(TTestSequenceState& s, bool recording);
bool EndDriveBackRecording(TTestSequenceState& s);

// The automatic path zero holds while the force stays within the range.
bool ForceWithinAutoZeroRange(float force, float setS0Range);
// One tick of the automatic path zero: whether the path is zeroed now; a
// force beyond the range ends it for good.
bool AutoZeroPathTick(TTestSequenceState& s, float force, float setS0Range);
void EndAutoZeroPath(TTestSequenceState& s);
// One tick of the end freeze of registers 1 and 2.
void CountDownEndFreeze(TTestSequenceState& s);
// At start-up: no countdown, no recording of a drive back.
void ResetTestSequenceAtStartUp(TTestSequenceState& s);

// The drive-back setting at a test start: the first test since program
// start that drives back always stores its start position.
TDriveBackState DriveBackAtTestStart(TDriveBackState DriveBack, bool StartPosStored);

// What the end check of one tick asks of the machine; its own counters it
// has written already.
struct TTestEndActions {
  // The force end limit was reached for the first time: control off,
  // register 7 bit 0, the direction bits cleared (the drive stops).
  bool ForceExitStarts = false;
  bool StopTest = false;  // path end limit or fracture
};
// What the device itself measures while a replay shows other values.
struct TDeviceValues {
  float Force = 0.0f;  // [kN]
  float Path = 0.0f;   // [mm]
};
// With device values, the force and path end limits act on whichever of the
// shown and the measured value reaches them; the fracture check reads the
// shown force only.
TTestEndActions EvaluateTestEnd(TTestSequenceState& s, const TTestParameter& p, float force, float path,
                                std::optional<TDeviceValues> device = std::nullopt);

// One tick of the force-exit countdown (only while it runs): true when the
// test ends now; the countdown then stops (-1), otherwise it counts down.
// With a measured force, a low force ends it only when both are low.
bool ForceExitCountdownTick(TTestSequenceState& s, float force, float SetS0Range,
                            std::optional<float> measuredForce = std::nullopt);

// The positioning move of a drive back, if any: 1 mm past the start
// position, against the direction in which the test drove.
struct TDriveBackMove {
  bool Moves = false;
  bool Up = false;
  float Distance = 0.0f;  // [mm]
};
TDriveBackMove DriveBackMove(TDriveBackState DriveBack, TDriveStatus testDirection, std::int32_t TestStartImpulses,
                             std::int32_t Impulses, float LengthPerImpAbs);

// The test page's buttons and lamps for a state.
struct TTestControlsView {
  bool StartEnabled = false;
  bool PauseEnabled = false;
  bool StopEnabled = false;
  bool TestSetupVisible = false;
  bool YieldButtonVisible = false;
  bool RecordButtonVisible = false;
  bool PauseLamp = false;
  bool StartLamp = false;
  bool YieldLamp = false;
};
TTestControlsView TestControlsView(const TTestSequenceState& s, bool Approaching, std::int32_t TestMode, bool Blink);
// The drive-back recording button's caption, with the seconds left.
std::string RecordButtonCaption(std::int32_t ForceExitCountdown);

/*
 * Runs a test's sequence on a TTestSequenceState that the caller owns: the command-word values the
 * PC reads, the end checks for force, path and fracture, the force-exit countdown, the drive-back
 * move and the states of the test page's controls. The functions keep no state of their own.
 * EvaluateTestEnd writes its counters before the caller acts on the TTestEndActions it returns. A
 * force exit sets ForceExitCountdown, which ForceExitCountdownTick runs down to -1, while
 * CountDownEndFreeze runs down the EndCountdown that the end checks set. TakeTestStart resets the
 * countdown so one left from an earlier test cannot end the new test.
 */
#include "app/machine/TestSequence.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/machine/RegisterTable.h"

namespace {

// Running and paused replaced; the 16-bit mask clears all above bit 15 too.
constexpr std::uint32_t RunStateMask = 0xE7FF;
constexpr std::uint32_t PhotoClearMask = 0xDFFF;

// Clears the run-state bits with RunStateMask before ORing in the new ones, so a paused word that
// turns running loses its paused bit; the AND must come first, or it would clear the new bits too.
float WithRunState(float old, std::uint32_t bits) {
  float word = old;
  AndRegisterBits(word, RunStateMask);
  OrRegisterBits(word, bits);
  return word;
}

}  // namespace

float RunningCommandWord(float old) { return WithRunState(old, cw::Running); }

float PausedCommandWord(float old) { return WithRunState(old, cw::Running | cw::Paused); }

// Replaces the whole word instead of editing the old one, so a yield or photo bit set during the
// test is dropped at its end.
float EndCommandWord(bool recordingDriveBack) {
  return static_cast<float>(recordingDriveBack ? RecordingDriveBackWord : EndedWord);
}

float YieldCommandWord(float old) {
  float word = old;
  OrRegisterBits(word, cw::Yield);
  return word;
}

float PhotoCommandWord(float old, bool pressed) {
  float word = old;
  if (pressed) {
    OrRegisterBits(word, cw::PhotoButton);
  } else {
    AndRegisterBits(word, PhotoClearMask);
  }
  return word;
}

TDriveBackState DriveBackAtTestStart(TDriveBackState DriveBack, bool StartPosStored) {
  // Only a drive-back test while StartPosStored is still false becomes dbsSaveStartpos; dbsNo
  // stays dbsNo, and later tests keep their setting and reuse the stored target.
  if (!StartPosStored && DriveBack != dbsNo) return dbsSaveStartpos;
  return DriveBack;
}

TTestEndActions EvaluateTestEnd(TTestSequenceState& s, const TTestParameter& p, float force, float path,
                                std::optional<TDeviceValues> device) {
  TTestEndActions a;
  // The larger magnitude of the shown and the device force is checked, so either one crossing
  // ExitF counts; without device values only the shown force is checked.
  const float forceSeen = std::fmax(std::fabs(force), device ? std::fabs(device->Force) : 0.0f);
#if defined(KX_PLANT_FAULT_PATH_END_ON_SHOWN_PATH)
  const float pathSeen = std::fabs(path);
#else
  const float pathSeen = std::fmax(std::fabs(path), device ? std::fabs(device->Path) : 0.0f);
#endif
  const bool forceExit = p.ExitF > 0.0f && forceSeen > p.ExitF;
  // A force exit in the same tick skips the path check, and an Exits of 0 or below switches the
  // path check off.
  if (!forceExit && p.Exits > 0.0f && pathSeen > p.Exits) {
    // EndCountdown is set only when no drive back is to be recorded.
    if (!p.RecordDriveBack) s.EndCountdown = EndFreezeTicks;
    a.StopTest = true;
  }
  // Only the first tick above the limit starts the countdown.
  if (forceExit && s.ForceExitCountdown == -1) {
    a.ForceExitStarts = true;
    if (!p.RecordDriveBack) {
      s.EndCountdown = ForceExitFreezeTicks;
    } else {
      // With recording, ForceExitCountdownTick ends the countdown below SetS0Range instead of
      // below ForceExitReleaseForce.
      s.RecordingDriveBack = true;
    }
    s.ForceExitCountdown = ForceExitTicks;
  }
  if (p.ExitBruch) {
    // The signed force: a specimen that has broken carries (almost) none.
    if (!s.StressPhase && !s.TestPaused && force < FractureForce) {
      // Counts low-force ticks in a row; a tick in the stress phase, a paused tick or a force at
      // or above FractureForce resets the count. With FractureTicksCounted 4, the fifth low tick
      // in a row stops the test.
      ++s.FractureCount;
      if (s.FractureCount > FractureTicksCounted) {
        if (!p.RecordDriveBack) s.EndCountdown = EndFreezeTicks;
        a.StopTest = true;
      }
    } else {
      s.FractureCount = 0;
    }
  }
  return a;
}

bool ForceExitCountdownTick(TTestSequenceState& s, float force, float SetS0Range, std::optional<float> measuredForce) {
  const float f = measuredForce ? std::fmax(std::fabs(force), std::fabs(*measuredForce)) : std::fabs(force);
  // Ends when the force drops below the limit that applies or when the countdown has reached 0;
  // from ForceExitTicks 900, the 901st call finds 0 and ends.
  const bool ends = (s.RecordingDriveBack && f < SetS0Range) || (!s.RecordingDriveBack && f < ForceExitReleaseForce) ||
                    s.ForceExitCountdown == 0;
  // Setting 0 before the shared decrement leaves -1, which marks the countdown as stopped and lets
  // EvaluateTestEnd start a new one.
  if (ends) s.ForceExitCountdown = 0;
  --s.ForceExitCountdown;
  return ends;
}

TDriveBackMove DriveBackMove(TDriveBackState DriveBack, TDriveStatus testDirection, std::int32_t TestStartImpulses,
                             std::int32_t Impulses, float LengthPerImpAbs) {
  TDriveBackMove move;
  // No move when drive back is off or the drive was standing, since there is then no direction to
  // reverse.
  if (DriveBack == dbsNo || testDirection == dsStop) return move;
  // 64 bits: the two positions may lie at opposite ends of the impulse range.
  const double impulses = std::fabs(static_cast<double>(static_cast<std::int64_t>(TestStartImpulses) - Impulses));
  move.Moves = true;
  // The move reverses the test's direction: a test that drove down drives back up.
  move.Up = testDirection == dsDown;
  // The impulse difference is scaled by 0.001 and LengthPerImpAbs, then DriveBackOvershoot is
  // added: 5000 impulses with LengthPerImpAbs 2 give 5000 × 0.001 × 2 + 1 = 11.
  move.Distance = static_cast<float>(static_cast<double>(DriveBackOvershoot) +
                                     impulses * 0.001 * static_cast<double>(LengthPerImpAbs));
#if defined(KX_PLANT_FAULT_DRIVE_BACK_PAST_ENVELOPE)
  move.Distance += 10.0f;
#endif
  return move;
}

void MarkTestRunning(TRegisterTable& r) { r[regCommandWord] = RunningCommandWord(r[regCommandWord]); }

void MarkTestPaused(TRegisterTable& r) { r[regCommandWord] = PausedCommandWord(r[regCommandWord]); }

void MarkTestEnd(TRegisterTable& r, bool recordingDriveBack) {
  r[regCommandWord] = EndCommandWord(recordingDriveBack);
}

void MarkYield(TRegisterTable& r) { r[regCommandWord] = YieldCommandWord(r[regCommandWord]); }

void MarkPhotoButton(TRegisterTable& r, bool pressed) {
  r[regCommandWord] = PhotoCommandWord(r[regCommandWord], pressed);
}

void TakeStopFromPC(TTestSequenceState& s) {
  // Setting EndCountdown to 0 releases the end freeze of registers 1 and 2 at once.
  s.EndCountdown = 0;
  s.PCStartedTest = false;
}

void NotePCStartedTest(TTestSequenceState& s) { s.PCStartedTest = true; }

// Returns the flag's previous value as it clears it, so only the first call after a PC start
// returns true.
bool ForgetPCTest(TTestSequenceState& s) { return std::exchange(s.PCStartedTest, false); }

TDriveBackState TakeTestStart(TTestSequenceState& s, TDriveBackState driveBack, std::int32_t deviceImpulses,
                              bool zeroesPath) {
  s.EndCountdown = 0;
  // A countdown left from an earlier test must neither end this one nor
  // hold back its control steps.
  s.ForceExitCountdown = -1;
  const TDriveBackState taken = DriveBackAtTestStart(driveBack, s.StartPosStored);
  // Set after the decision, so only the first drive-back test stores a position; nothing here
  // clears the flag again.
  s.StartPosStored = true;
  // TestStartImpulses keeps the earlier target when the setting taken is not dbsSaveStartpos.
  if (taken == dbsSaveStartpos) s.TestStartImpulses = deviceImpulses;
  s.AutoZeroPath = zeroesPath;
  return taken;
}

void BeginTest(TTestSequenceState& s) {
  s.StressPhase = true;
  s.TestRunning = true;
}

void EndTest(TTestSequenceState& s) {
  s.TestPaused = false;
  s.TestRunning = false;
}

void NoteTestPaused(TTestSequenceState& s) { s.TestPaused = true; }

void NoteTestContinued(TTestSequenceState& s) { s.TestPaused = false; }

void LeaveStressPhase(TTestSequenceState& s) { s.StressPhase = false; }

void RestartSequenceCounters(TTestSequenceState& s) {
  s.FractureCount = 0;
  s.TestPaused = false;
}

void NoteDriveBackRecording(TTestSequenceState& s, bool recording) { s.RecordingDriveBack = recording; }

bool EndDriveBackRecording(TTestSequenceState& s) { return std::exchange(s.RecordingDriveBack, false); }

bool ForceWithinAutoZeroRange(float force, float setS0Range) { return std::fabs(force) < setS0Range; }

bool AutoZeroPathTick(TTestSequenceState& s, float force, float setS0Range) {
  // Does not read s.AutoZeroPath, so the caller decides whether the zeroing is active.
  if (ForceWithinAutoZeroRange(force, setS0Range)) return true;
  EndAutoZeroPath(s);  // for good
  return false;
}

void EndAutoZeroPath(TTestSequenceState& s) { s.AutoZeroPath = false; }

void CountDownEndFreeze(TTestSequenceState& s) {
  // Stops at 0, so further calls after the freeze leave it at 0.
  if (s.EndCountdown > 0) --s.EndCountdown;
}

// StartPosStored and PCStartedTest keep their values.
void ResetTestSequenceAtStartUp(TTestSequenceState& s) {
  s.ForceExitCountdown = -1;
  s.EndCountdown = 0;
  s.RecordingDriveBack = false;
}

TTestControlsView TestControlsView(const TTestSequenceState& s, bool Approaching, std::int32_t TestMode, bool Blink) {
  TTestControlsView v;
  const bool operatorTest = !s.PCStartedTest;
  const bool vrTest = s.TestRunning && TestMode == tmControlVRVA;
  // Start also continues a test: it is enabled for an operator's paused test unless a drive-back
  // recording runs.
  v.StartEnabled = !s.TestRunning || (s.TestPaused && operatorTest && !s.RecordingDriveBack);
  v.PauseEnabled = s.TestRunning && !s.TestPaused && operatorTest;
  // Stop is offered only on a paused test, so an operator pauses before stopping.
  v.StopEnabled = s.TestRunning && s.TestPaused && operatorTest;
  v.TestSetupVisible = operatorTest;
  v.YieldButtonVisible = vrTest && s.StressPhase && !s.TestPaused && operatorTest;
  v.RecordButtonVisible = s.RecordingDriveBack;
  v.PauseLamp = s.TestPaused && Blink;
  v.StartLamp = s.TestRunning && Approaching && Blink;
  // The yield lamp blinks during the stress phase of a VR test and stays lit once the yield point
  // has passed.
  v.YieldLamp = vrTest && (Blink || !s.StressPhase);
  return v;
}

std::string RecordButtonCaption(std::int32_t ForceExitCountdown) {
  // Ticks are 100 ms, so dividing by 10 gives whole seconds, truncated: 95 shows 9, and -1 shows
  // 0.
  return "Rückfahrt aufzeichnen Stop(" + std::to_string(ForceExitCountdown / 10) + ")";
}

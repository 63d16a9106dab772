/*
 * Checks the sequence rules one by one on plain state, with no machine. Command-word rules map the
 * float word before to the word after. EvaluateTestEnd and ForceExitCountdownTick read one tick's
 * force and path, update the TTestSequenceState they are given and report what the caller must do,
 * optionally also weighing the device's own values during a replay. The drive-back distance and
 * direction and the enabled buttons and lit lamps are derived from the state in the same way.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "app/machine/TestSequence.h"

namespace {

// --------------------------------------------------------- command word

struct TWordCase {
  const char* name;
  // Rule under test: word before in, word after out; the photo rule is wrapped below to fit.
  float (*rule)(float);
  float before;
  float after;
};

void PrintTo(const TWordCase& c, std::ostream* os) { *os << c.name; }

// Binds the pressed flag of PhotoCommandWord so it fits the one-argument rule pointer.
float PhotoDown(float old) { return PhotoCommandWord(old, true); }
float PhotoUp(float old) { return PhotoCommandWord(old, false); }

class CommandWordStates : public ::testing::TestWithParam<TWordCase> {};

TEST_P(CommandWordStates, FromTheWordBefore) {
  const TWordCase& c = GetParam();
  EXPECT_EQ(c.rule(c.before), c.after);
}

// By the rows, 0x800 is running, 0x1000 paused, 0x20 ended, 0x80 yield and 0x2000 photo. A start
// rounds the word (2048.6 to 2049, 0x801), sets 0x800, clears 0x1000 and drops bits above 15.
// Pause adds 0x1000 and yield adds 0x80, keeping high bits. Releasing the photo clears 0x2000 and
// the high bits too.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandWordStates,
    ::testing::Values(
        TWordCase{"StartFromZero", RunningCommandWord, 0.0f, 0x800},
        // an operator start after an earlier end keeps "ended"
        TWordCase{"StartAfterAnEnd", RunningCommandWord, 32.0f, 0x820},
        TWordCase{"ContinueFromPaused", RunningCommandWord, 0x1820, 0x820},
        TWordCase{"StartDropsBitsAboveFifteen", RunningCommandWord, 0x10800, 0x800},
        TWordCase{"StartRoundsThePCsWord", RunningCommandWord, 2048.6f, 0x801},
        TWordCase{"StartKeepsThePhotoBit", RunningCommandWord, 0x2000, 0x2800},
        TWordCase{"Pause", PausedCommandWord, 0x800, 0x1800},
        TWordCase{"PauseAfterAnEnd", PausedCommandWord, 0x820, 0x1820},
        TWordCase{"Yield", YieldCommandWord, 0x800, 0x880},
        TWordCase{"YieldKeepsHighBits", YieldCommandWord, 0x10800, 0x10880},
        TWordCase{"PhotoPressed", PhotoDown, 0x800, 0x2800},
        TWordCase{"PhotoReleased", PhotoUp, 0x2800, 0x800},
        TWordCase{"PhotoReleasedDropsHighBits", PhotoUp, 0x12800, 0x800}),
    [](const auto& info) { return std::string(info.param.name); });

// End writes 32 (0x20, ended), or 2048 (0x800, running) while the drive back is recorded.
TEST(CommandWordStates, EndIsEndedOrRunningWhileTheDriveBackIsRecorded) {
  EXPECT_EQ(EndCommandWord(false), 32.0f);
  EXPECT_EQ(EndCommandWord(true), 2048.0f);
}

// ------------------------------------------------------------ the start

TEST(DriveBackAtTestStart, TheFirstTestThatDrivesBackStoresItsStartPosition) {
  // Without a stored start, dbsYes and even an unknown -1 become dbsSaveStartpos while dbsNo
  // stays; once a start is stored, the state is returned as given.
  EXPECT_EQ(DriveBackAtTestStart(dbsYes, false), dbsSaveStartpos);
  EXPECT_EQ(DriveBackAtTestStart(dbsSaveStartpos, false), dbsSaveStartpos);
  EXPECT_EQ(DriveBackAtTestStart(dbsNo, false), dbsNo);
  EXPECT_EQ(DriveBackAtTestStart(static_cast<TDriveBackState>(-1), false), dbsSaveStartpos);
  EXPECT_EQ(DriveBackAtTestStart(dbsYes, true), dbsYes);
  EXPECT_EQ(DriveBackAtTestStart(dbsNo, true), dbsNo);
}

// ------------------------------------------------------------ test end

struct TEndCase {
  const char* name;
  // parameters
  float exitF;
  float exits;
  bool exitBruch;
  bool recordDriveBack;
  // state before
  bool stressPhase;
  bool paused;
  std::int32_t countdown;
  // Low-force ticks counted so far. With ExitBruch, outside the stress phase and unpaused, a force
  // under 4 adds one, negative forces included, and the fifth ends the test. A force of 4 or more,
  // the stress phase or a pause resets the count to 0, and without ExitBruch it stays.
  std::int32_t fractures;
  // readings
  float force;
  float path;
  // expected
  bool forceExitStarts;
  bool stop;
  std::int32_t endCountdown;
  bool recording;
  std::int32_t countdownAfter;
  std::int32_t fracturesAfter;
};

void PrintTo(const TEndCase& c, std::ostream* os) { *os << c.name; }

class TestEndChecks : public ::testing::TestWithParam<TEndCase> {};

TEST_P(TestEndChecks, ForceExitPathExitAndFracture) {
  const TEndCase& c = GetParam();
  TTestParameter p;
  p.ExitF = c.exitF;
  p.Exits = c.exits;
  p.ExitBruch = c.exitBruch;
  p.RecordDriveBack = c.recordDriveBack;
  TTestSequenceState s;
  s.TestRunning = true;
  s.StressPhase = c.stressPhase;
  s.TestPaused = c.paused;
  s.ForceExitCountdown = c.countdown;
  s.FractureCount = c.fractures;
  const TTestEndActions a = EvaluateTestEnd(s, p, c.force, c.path);
  EXPECT_EQ(a.ForceExitStarts, c.forceExitStarts);
  EXPECT_EQ(a.StopTest, c.stop);
  EXPECT_EQ(s.EndCountdown, c.endCountdown);
  EXPECT_EQ(s.RecordingDriveBack, c.recording);
  EXPECT_EQ(s.ForceExitCountdown, c.countdownAfter);
  EXPECT_EQ(s.FractureCount, c.fracturesAfter);
  EXPECT_TRUE(s.TestRunning);  // stopping is the caller's
}

// A force exit needs a magnitude above ExitF (50.1 and -50.1 exit, 50.0 does not). It sets the
// countdown to 900 and the end countdown to 300, or to 0 with RecordingDriveBack set when the
// drive back is recorded, and an already running countdown (500) is kept. A path beyond Exits
// stops with 100, or 0 when recording, without starting a recording. Force wins over path, a limit
// of 0 is off, and fracture stops also use 100 or 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TestEndChecks,
    ::testing::Values(
        //       name                     exitF  exits  bruch  rec    stress pause  cd   fr  force  path  start  stop  end  rec  cd   fr
        TEndCase{"ForceExitFirstTick", 50.0f, 0.0f, false, false, true, false, -1, 0, 50.1f, 0.0f, true, false, 300,
                 false, 900, 0},
        TEndCase{"ForceExitCompression", 50.0f, 0.0f, false, false, true, false, -1, 0, -50.1f, 0.0f, true, false, 300,
                 false, 900, 0},
        TEndCase{"ForceExitOnlyOnce", 50.0f, 0.0f, false, false, true, false, 500, 0, 60.0f, 0.0f, false, false, 0,
                 false, 500, 0},
        TEndCase{"ForceExitStartsTheRecording", 50.0f, 0.0f, false, true, true, false, -1, 0, 51.0f, 0.0f, true, false,
                 0, true, 900, 0},
        TEndCase{"ForceAtTheLimitIsNoExit", 50.0f, 0.0f, false, false, true, false, -1, 0, 50.0f, 0.0f, false, false,
                 0, false, -1, 0},
        TEndCase{"LimitsOff", 0.0f, 0.0f, false, false, true, false, -1, 0, 500.0f, 500.0f, false, false, 0, false, -1,
                 0},
        TEndCase{"PathExit", 0.0f, 10.0f, false, false, true, false, -1, 0, 5.0f, -10.5f, false, true, 100, false, -1,
                 0},
        TEndCase{"PathExitWhileRecording", 0.0f, 10.0f, false, true, true, false, -1, 0, 5.0f, 10.5f, false, true, 0,
                 false, -1, 0},
        TEndCase{"BothExceededForceWins", 50.0f, 10.0f, false, false, true, false, -1, 0, 60.0f, 20.0f, true, false,
                 300, false, 900, 0},
        TEndCase{"FractureFifthTick", 0.0f, 0.0f, true, false, false, false, -1, 4, 3.9f, 0.0f, false, true, 100,
                 false, -1, 5},
        TEndCase{"FractureFifthTickWhileRecording", 0.0f, 0.0f, true, true, false, false, -1, 4, 0.0f, 0.0f, false,
                 true, 0, false, -1, 5},
        TEndCase{"FractureFourthTick", 0.0f, 0.0f, true, false, false, false, -1, 3, 3.9f, 0.0f, false, false, 0,
                 false, -1, 4},
        TEndCase{"FractureNotInTheStressPhase", 0.0f, 0.0f, true, false, true, false, -1, 4, 0.0f, 0.0f, false, false,
                 0, false, -1, 0},
        TEndCase{"FractureNotWhilePaused", 0.0f, 0.0f, true, false, false, true, -1, 4, 0.0f, 0.0f, false, false, 0,
                 false, -1, 0},
        TEndCase{"FourKilonewtonsRestartTheCount", 0.0f, 0.0f, true, false, false, false, -1, 4, 4.0f, 0.0f, false,
                 false, 0, false, -1, 0},
        // the signed force: a compression counts
        TEndCase{"CompressionCountsAsLowForce", 0.0f, 0.0f, true, false, false, false, -1, 0, -30.0f, 0.0f, false,
                 false, 0, false, -1, 1},
        TEndCase{"FractureOff", 0.0f, 0.0f, false, false, false, false, -1, 3, 0.0f, 0.0f, false, false, 0, false, -1,
                 3}),
    [](const auto& info) { return std::string(info.param.name); });

// 3, 2, 1 and 0.5 are four low ticks, 10 resets the count, four 0.2 ticks count again, and the
// next call, the fifth low tick in a row, ends the test.
TEST(TestEndChecks, FourLowTicksDoNothingTheFifthEndsAndAHighTickRestarts) {
  TTestParameter p;
  p.ExitBruch = true;
  TTestSequenceState s;
  s.TestRunning = true;
  s.StressPhase = false;
  s.ForceExitCountdown = -1;
  const std::vector<float> forces = {3.0f, 2.0f, 1.0f, 0.5f, 10.0f, 0.2f, 0.2f, 0.2f, 0.2f};
  for (float f : forces) EXPECT_FALSE(EvaluateTestEnd(s, p, f, 0.0f).StopTest) << f;
  EXPECT_TRUE(EvaluateTestEnd(s, p, 0.2f, 0.0f).StopTest);
}

// A replay shows one force and path, the device measures another: the end
// limits act on either, the fracture on the shown force only.
TEST(TestEndChecks, DuringAReplayTheEndLimitsAlsoActOnTheDevicesValues) {
  struct TRow {
    const char* name;
    float force, path;
    std::optional<TDeviceValues> device;
    bool bruch;
    bool forceExitStarts, stop;
  };
  const TRow rows[] = {
      {"MeasuredForceOverTheLimit", 1.0f, 0.0f, TDeviceValues{50.0f, 0.0f}, false, true, false},
      {"MeasuredCompressionOverTheLimit", 1.0f, 0.0f, TDeviceValues{-50.0f, 0.0f}, false, true, false},
      {"ShownForceOverTheLimit", 30.0f, 0.0f, TDeviceValues{1.0f, 0.0f}, false, true, false},
      {"NoDeviceValuesNoMeasuredExit", 1.0f, 0.0f, std::nullopt, false, false, false},
      {"MeasuredPathOverTheLimit", 1.0f, 2.0f, TDeviceValues{1.0f, 12.0f}, false, false, true},
      {"ShownPathOverTheLimit", 1.0f, 12.0f, TDeviceValues{1.0f, 2.0f}, false, false, true},
      {"BothBelow", 1.0f, 2.0f, TDeviceValues{19.0f, 9.0f}, false, false, false},
      // a high measured force does not hide a fracture the replay shows, nor
      // does a low one make a fracture of a shown high force
      {"FractureOnTheShownForce", 1.0f, 0.0f, TDeviceValues{15.0f, 0.0f}, true, false, true},
      {"NoFractureOnTheMeasuredForce", 15.0f, 0.0f, TDeviceValues{1.0f, 0.0f}, true, false, false},
  };
  for (const TRow& r : rows) {
    TTestParameter p;
    p.ExitF = 20.0f;
    p.Exits = 10.0f;
    p.ExitBruch = r.bruch;
    TTestSequenceState s;
    s.TestRunning = true;
    s.StressPhase = false;
    s.ForceExitCountdown = -1;
    // Starting at FractureTicksCounted, the rows expect one low shown force to end the test at
    // once.
    s.FractureCount = FractureTicksCounted;
    // A measured force beyond 20 in either sign starts the force exit, and a measured path beyond
    // 10 stops; with nullopt only the shown values count.
    const TTestEndActions a = EvaluateTestEnd(s, p, r.force, r.path, r.device);
    EXPECT_EQ(a.ForceExitStarts, r.forceExitStarts) << r.name;
    EXPECT_EQ(a.StopTest, r.stop) << r.name;
  }
}

// ---------------------------------------------------- force-exit countdown

struct TCountdownCase {
  const char* name;
  bool recording;
  float force;
  float range;
  std::int32_t countdown;
  bool ends;
  std::int32_t after;
};

void PrintTo(const TCountdownCase& c, std::ostream* os) { *os << c.name; }

class ForceExitCountdown : public ::testing::TestWithParam<TCountdownCase> {};

TEST_P(ForceExitCountdown, EndsOnReleaseOrAtZero) {
  const TCountdownCase& c = GetParam();
  TTestSequenceState s;
  s.RecordingDriveBack = c.recording;
  s.ForceExitCountdown = c.countdown;
  EXPECT_EQ(ForceExitCountdownTick(s, c.force, c.range), c.ends);
  EXPECT_EQ(s.ForceExitCountdown, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForceExitCountdown,
    ::testing::Values(TCountdownCase{"HighForceCountsDown", false, 30.0f, 2.0f, 900, false, 899},
                      TCountdownCase{"Below25Ends", false, 24.9f, 2.0f, 900, true, -1},
                      TCountdownCase{"CompressionBelow25Ends", false, -24.9f, 2.0f, 900, true, -1},
                      TCountdownCase{"At25CountsDown", false, 25.0f, 2.0f, 900, false, 899},
                      TCountdownCase{"ZeroEnds", false, 30.0f, 2.0f, 0, true, -1},
                      TCountdownCase{"RecordingWaitsForTheZeroingRange", true, 24.0f, 2.0f, 900, false, 899},
                      TCountdownCase{"RecordingEndsBelowTheRange", true, 1.5f, 2.0f, 900, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A low shown force ends the countdown only when the measured force is low too: 24 ends it, 30 and
// -30 do not. A low measured force cannot end it under a shown 30, and nullopt leaves the shown
// force to decide alone. While recording, a measured 5 is still above the range 2.
TEST(ForceExitCountdown, DuringAReplayALowForceEndsItOnlyWhenTheMeasuredForceIsLowToo) {
  struct TRow {
    bool recording;
    float force;
    std::optional<float> measured;
    bool ends;
  };
  const TRow rows[] = {
      {false, 1.0f, 30.0f, false}, {false, 1.0f, -30.0f, false}, {false, 1.0f, 24.0f, true},
      {false, 30.0f, 1.0f, false}, {false, 1.0f, std::nullopt, true}, {true, 1.0f, 5.0f, false},
      {true, 1.0f, 1.5f, true},
  };
  for (const TRow& r : rows) {
    TTestSequenceState s;
    s.RecordingDriveBack = r.recording;
    s.ForceExitCountdown = ForceExitTicks;
    EXPECT_EQ(ForceExitCountdownTick(s, r.force, 2.0f, r.measured), r.ends)
        << r.recording << " " << r.force << " " << r.measured.value_or(-1.0f);
  }
}

// Each tick at 40 subtracts one until the tick that finds 0 ends the countdown, so from
// ForceExitTicks it takes one call more than the start value, 901 here. The 2000 cap stops a loop
// that never ends.
TEST(ForceExitCountdown, EndsAtTheLatest901TicksAfterTheLimit) {
  TTestSequenceState s;
  s.ForceExitCountdown = ForceExitTicks;
  int ticks = 0;
  bool ended = false;
  while (!ended && ticks < 2000) {
    ++ticks;
    ended = ForceExitCountdownTick(s, 40.0f, 2.0f);
  }
  EXPECT_EQ(ticks, 901);
  EXPECT_EQ(s.ForceExitCountdown, -1);
}

// ------------------------------------------------------------ drive back

struct TDriveBackCase {
  const char* name;
  TDriveBackState driveBack;
  TDriveStatus direction;
  std::int32_t start;
  std::int32_t now;
  bool moves;
  // Defaults for rows expecting no move, which check neither.
  bool up = false;
  float distance = 0.0f;
};

void PrintTo(const TDriveBackCase& c, std::ostream* os) { *os << c.name; }

class DriveBackMoves : public ::testing::TestWithParam<TDriveBackCase> {};

// The drive goes against the test direction by the impulses travelled times 0.001 times the factor
// 5, plus 1: from 1000 to 3000 that is 1 + 2000 × 0.005 = 11, and from the start itself it is 1.
// dbsNo or a stopped drive gives no move.
TEST_P(DriveBackMoves, OneMillimetrePastTheStartAgainstTheTestDirection) {
  const TDriveBackCase& c = GetParam();
  const TDriveBackMove m = DriveBackMove(c.driveBack, c.direction, c.start, c.now, 5.0f);
  EXPECT_EQ(m.Moves, c.moves);
  if (!c.moves) return;
  EXPECT_EQ(m.Up, c.up);
  EXPECT_FLOAT_EQ(m.Distance, c.distance);
}

// The last row spans INT_MAX to INT_MIN, 4294967295 impulses that no int difference holds, so the
// expected value is worked in double. The direction still follows dsUp, not the sign of the
// difference.
INSTANTIATE_TEST_SUITE_P(
    Table, DriveBackMoves,
    ::testing::Values(TDriveBackCase{"TestDroveUp", dbsSaveStartpos, dsUp, 1000, 3000, true, false, 11.0f},
                      TDriveBackCase{"TestDroveDown", dbsYes, dsDown, 3000, 1000, true, true, 11.0f},
                      TDriveBackCase{"AtTheStartStillOneMillimetre", dbsYes, dsDown, 1000, 1000, true, true, 1.0f},
                      TDriveBackCase{"NoDriveBack", dbsNo, dsUp, 1000, 3000, false},
                      TDriveBackCase{"DriveStood", dbsYes, dsStop, 1000, 3000, false},
                      TDriveBackCase{"OppositeEndsOfTheRange", dbsYes, dsUp, INT_MAX, INT_MIN, true, false,
                                     static_cast<float>(1.0 + 4294967295.0 * 0.001 * 5.0)}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- buttons and lamps

struct TViewCase {
  const char* name;
  bool running, paused, pcStarted, recording;
  std::int32_t mode;
  bool stressPhase, approaching, blink;
  // expected
  bool start, pause, stop, setup, yieldButton, recordButton, pauseLamp, startLamp, yieldLamp;
};

void PrintTo(const TViewCase& c, std::ostream* os) { *os << c.name; }

class TestControls : public ::testing::TestWithParam<TViewCase> {};

TEST_P(TestControls, ButtonsAndLampsFollowTheState) {
  const TViewCase& c = GetParam();
  TTestSequenceState s;
  s.TestRunning = c.running;
  s.TestPaused = c.paused;
  s.PCStartedTest = c.pcStarted;
  s.RecordingDriveBack = c.recording;
  s.StressPhase = c.stressPhase;
  // Approach, mode and blink phase come beside the state.
  const TTestControlsView v = TestControlsView(s, c.approaching, c.mode, c.blink);
  EXPECT_EQ(v.StartEnabled, c.start);
  EXPECT_EQ(v.PauseEnabled, c.pause);
  EXPECT_EQ(v.StopEnabled, c.stop);
  EXPECT_EQ(v.TestSetupVisible, c.setup);
  EXPECT_EQ(v.YieldButtonVisible, c.yieldButton);
  EXPECT_EQ(v.RecordButtonVisible, c.recordButton);
  EXPECT_EQ(v.PauseLamp, c.pauseLamp);
  EXPECT_EQ(v.StartLamp, c.startLamp);
  EXPECT_EQ(v.YieldLamp, c.yieldLamp);
}

// In these rows a PC-started test disables start, pause and stop and hides the set-up, leaving at
// most the yield lamp. The record button shows while the drive back is recorded, which keeps start
// disabled while paused. Only a stress-rate start shows the yield button, and only while
// approaching. The start lamp follows blink while approaching, and the yield lamp blinks then and
// stays lit after the yield point.
INSTANTIATE_TEST_SUITE_P(
    Table, TestControls,
    ::testing::Values(
        //      name                run    pause  pc     rec    mode            stress appr   blink   start  pause stop  setup  yieldB recB  pL     sL     yL
        TViewCase{"Idle", false, false, false, false, tmControlVRVA, false, false, true, true, false, false, true,
                  false, false, false, false, false},
        TViewCase{"IdleRecordingTheDriveBack", false, false, false, true, tmControlVRVA, false, false, true, true,
                  false, false, true, false, true, false, false, false},
        TViewCase{"ApproachingBlinkOn", true, false, false, false, tmControlVRVA, true, true, true, false, true, false,
                  true, true, false, false, true, true},
        TViewCase{"ApproachingBlinkOff", true, false, false, false, tmControlVRVA, true, true, false, false, true,
                  false, true, true, false, false, false, false},
        TViewCase{"AfterTheYieldPointSteadyLamp", true, false, false, false, tmControlVRVA, false, false, false, false,
                  true, false, true, false, false, false, false, true},
        TViewCase{"PausedBlinkOn", true, true, false, false, tmControlVRVA, true, false, true, true, false, true, true,
                  false, false, true, false, true},
        TViewCase{"PausedWhileRecordingNoStart", true, true, false, true, tmControlVK, false, false, true, false, false,
                  true, true, false, true, true, false, false},
        TViewCase{"PCStartedRunning", true, false, true, false, tmControlVRVA, true, false, true, false, false, false,
                  false, false, false, false, false, true},
        TViewCase{"PCStartedPaused", true, true, true, false, tmControlVRVA, true, false, false, false, false, false,
                  false, false, false, false, false, false},
        TViewCase{"StrainRateTestHasNoYield", true, false, false, false, tmControlVK, true, true, true, false, true,
                  false, true, false, false, false, true, false},
        TViewCase{"ManualTestBlinksStartWhileApproaching", true, false, false, false, tmManual, true, true, true,
                  false, true, false, true, false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The caption shows the ticks divided by ten with the fraction dropped, 900 as 90 and 19 as 1; 9
// and -1 both show 0.
TEST(RecordButtonCaption, ShowsTheSecondsLeft) {
  EXPECT_EQ(RecordButtonCaption(900), "Rückfahrt aufzeichnen Stop(90)");
  EXPECT_EQ(RecordButtonCaption(19), "Rückfahrt aufzeichnen Stop(1)");
  EXPECT_EQ(RecordButtonCaption(9), "Rückfahrt aufzeichnen Stop(0)");
  EXPECT_EQ(RecordButtonCaption(-1), "Rückfahrt aufzeichnen Stop(0)");
}

}  // namespace

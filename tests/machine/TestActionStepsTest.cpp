// The running test's own actions over the whole machine: its end checks,
// the stop with its drive back, the yield point, pause and continue. Tables
// of the machine before and what the controls say, against the effects in
// their order and the machine after.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/TestSequenceSteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

// A reporting machine at 50 % in a bar of 390 px (speed value 250 at a pump
// of 50), 10 µm per impulse. Its piston-speed test started at impulse 1000
// and has driven down 5 mm to 1500 under its force limit of 40 kN; the PC
// keeps a bit of its own in register 0, the settings one in register 7.
TMachine RunningTest() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Measurement.LengthPerImp = 10.0f;
  m.Measurement.Impulses = 1500;
  m.Measurement.DeviceImpulses = 1500;
  m.Drive.StartDirection(dsDown);
  m.Control.ControlMode = cmVA;
  m.ForceLimits.ForceLimit = 40.0f;
  m.ForceLimits.FLimitSetup = 60.0f;
  m.TestSequence.TestRunning = true;
  m.TestSequence.StressPhase = true;
  m.TestSequence.TestStartImpulses = 1000;
  StoreRegisterBits(m.RegisterTable[regCommandWord], cw::Running | cw::TestCommandField);
  StoreRegisterBits(m.RegisterTable[regConfigBits], cfg::NoCrossHead);
  TTestParameter& p = m.TestParameters.TestParam;
  p.TestMode = tmControlVK;
  p.VRSetpoint = 10.0f;
  p.VKSetpoint = 6.0f;
  p.ExitF = 40.0f;
  p.Exits = 10.0f;
  p.DriveBackSpeed = 30.0f;
  return m;
}

// An open link, a pump of 50, a maximum force of 100 kN; moves with a ramp
// of 1 mm and a slow stretch of 2 mm at 10 %; the three controls' gains.
TTestActionSnapshot Controls() {
  TTestActionSnapshot in;
  in.Move.Drive.SerialLinkRunning = true;
  in.Move.Drive.PumpSpeedMax = 50.0;
  in.Move.Drive.MaximumForce = 100.0;
  in.Move.RampDriveLengthUp = 1.0;
  in.Move.RampDriveLengthDown = 1.0;
  in.Move.SlowDriveLength = 2.0;
  in.Move.PositioningSpeed = 10.0;
  in.ForceGains = {2.0, 1.0, 0.0, 0.5};
  in.VRGains = {1.0, 2.0, 0.0, 0.5};
  in.VKGains = {0.5, 4.0, 0.0, 0.25};
  return in;
}

// The clock of the controller the window owns stands still.
class TestActionSteps : public ::testing::Test {
 protected:
  TVirtualEventLoop loop{50'000};
};

// A gain no start gives shows that none ran.
constexpr float UnstartedKp = 7.0f;

// The operator stops a paused test whose pause holds the force.
TEST_F(TestActionSteps, AStopDrivesBackAtTheDriveBackSpeedAsTheTestAsks) {
  struct TCase {
    const char* Name;
    bool Running = true;
    TDriveBackState DriveBack = dbsNo;
    bool Record = false;
    float DriveBackSpeed = 30.0f;
    TDriveStatus TestDirection = dsDown;
    std::int32_t Impulses = 1500;
    // after
    std::vector<TEffectSeen> Effects = {Sent(250, 0x00), Bar};  // the old speed, without direction
    float Register3 = 30.0f;  // the new speed, 0 without one
    TDriveStatus DriveAfter = dsStop;
    std::int32_t SlowPoint = 0;  // of the drive back
    std::int32_t StopPoint = 0;
    float LimitAfter = 100.0f;
    std::uint32_t WordAfter = EndedWord;
  } const cases[] = {
      {.Name = "a test not running", .Running = false, .Effects = {}, .Register3 = 0.0f, .DriveAfter = dsDown,
       .LimitAfter = 40.0f, .WordAfter = cw::Running | cw::TestCommandField},
      {.Name = "no drive back"},
      // 1 mm past the start at 1000, less the ramp: the stop point is the start.
      {.Name = "a drive back up after a test that drove down", .DriveBack = dbsYes, .DriveAfter = dsUp,
       .SlowPoint = 1200, .StopPoint = 1000},
      {.Name = "a drive back down after a test that drove up", .DriveBack = dbsYes, .TestDirection = dsUp,
       .Impulses = 500, .DriveAfter = dsDown, .SlowPoint = 800, .StopPoint = 1000},
      {.Name = "a recorded drive back keeps the test's limit", .DriveBack = dbsYes, .Record = true,
       .DriveAfter = dsUp, .SlowPoint = 1200, .StopPoint = 1000, .LimitAfter = 40.0f,
       .WordAfter = RecordingDriveBackWord},
      {.Name = "the drive-back speed rounded", .DriveBackSpeed = 30.6f, .Register3 = 31.0f},
      {.Name = "a half rounds to even", .DriveBackSpeed = 30.5f, .Register3 = 30.0f},
      {.Name = "the drive-back speed already shown", .DriveBack = dbsYes, .DriveBackSpeed = 50.0f, .Effects = {},
       .Register3 = 0.0f, .DriveAfter = dsUp, .SlowPoint = 1200, .StopPoint = 1000},
  };
  for (const TCase& row : cases) {
    TMachine m = RunningTest();
    m.TestSequence.TestRunning = row.Running;
    m.TestSequence.TestPaused = row.Running;
    m.Control.ControlMode = cmForce;
    m.Drive.StartDirection(row.TestDirection);
    m.Measurement.Impulses = m.Measurement.DeviceImpulses = row.Impulses;
    TTestParameter& p = m.TestParameters.TestParam;
    p.DriveBack = row.DriveBack;
    p.RecordDriveBack = row.Record;
    p.DriveBackSpeed = row.DriveBackSpeed;
    TStepEffects out;
    steps::StopTest(m, Controls(), out);
    EXPECT_EQ(Seen(out), row.Effects) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], row.Register3) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.DriveAfter) << row.Name;
    EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, row.LimitAfter) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), row.WordAfter) << row.Name;
    EXPECT_FALSE(m.TestSequence.TestRunning) << row.Name;
    if (!row.Running) {
      EXPECT_EQ(m.Control.ControlMode, cmForce) << row.Name;
      EXPECT_FALSE(m.Display.StateChanged) << row.Name;
      continue;
    }
    EXPECT_FALSE(m.TestSequence.TestPaused) << row.Name;
    EXPECT_EQ(m.Control.ControlMode, cmNoControl) << row.Name;
    EXPECT_EQ(m.TestSequence.RecordingDriveBack, row.Record) << row.Name;
    EXPECT_TRUE(m.Display.StateChanged) << row.Name;
    const bool drivesBack = row.DriveAfter != dsStop;
    EXPECT_EQ(m.Positioning.DrivePointState, drivesBack ? dpsDrive : dpsOff) << row.Name;
    EXPECT_EQ(RegisterBitSet(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit), drivesBack) << row.Name;
    if (drivesBack) {
      EXPECT_EQ(m.Positioning.SlowPoint, row.SlowPoint) << row.Name;
      EXPECT_EQ(m.Positioning.StopPoint, row.StopPoint) << row.Name;
      EXPECT_FLOAT_EQ(m.Positioning.ReturnDistance, DriveBackOvershoot) << row.Name;
    } else {
      EXPECT_FLOAT_EQ(m.Positioning.ReturnDistance, 0.0f) << row.Name;
    }
  }
}

// The 1 mm past the start belongs to the drive back: a drive back that does
// not start, or that the operator stops, leaves no return for the next move.
TEST_F(TestActionSteps, ADriveBackThatDoesNotRunToItsEndLeavesNoReturnForTheNextMove) {
  struct TCase {
    const char* Name;
    bool StoodAtTheStop;   // the operator stopped the drive during the test: no drive back
    bool DriveRefuses;     // the drive back is asked for, but the drive cannot be steered
    bool StoppedOnItsWay;  // the operator stops the drive back
  } const cases[] = {
      {"a drive back that does not start", true, false, false},
      {"a drive back the drive refuses", false, true, false},
      {"a drive back stopped on its way", false, false, true},
  };
  for (const TCase& c : cases) {
    TMachine m = RunningTest();
    if (c.StoodAtTheStop) steps::StopDrive(m);
    m.TestParameters.TestParam.DriveBack = dbsYes;
    TStepEffects out;
    TTestActionSnapshot atTheStop = Controls();
    atTheStop.Move.NotSteerable = c.DriveRefuses;
    steps::StopTest(m, atTheStop, out);
    if (c.DriveRefuses) {
      ASSERT_EQ(m.Positioning.DrivePointState, dpsOff) << c.Name;
    }
    if (c.StoppedOnItsWay) {
      ASSERT_EQ(m.Positioning.DrivePointState, dpsDrive) << c.Name;
      steps::StopDrive(m);
    }
    EXPECT_FLOAT_EQ(m.Positioning.ReturnDistance, 0.0f) << c.Name;

    // The operator's next move ends where it was asked to.
    steps::DriveDistance(m, true, 10.0f, Controls().Move, out);
    ASSERT_EQ(m.Positioning.DrivePointState, dpsDrive) << c.Name;
    m.Measurement.Impulses = m.Measurement.DeviceImpulses = m.Positioning.StopPoint;
    steps::PositioningFinished(m, Controls().Move, out);
    EXPECT_EQ(m.Drive.DriveStatus, dsStop) << c.Name;
    EXPECT_EQ(m.Positioning.DrivePointState, dpsOff) << c.Name;
  }
}

TEST_F(TestActionSteps, TheEndCheckStartsTheForceExitOnceAndStopsAtThePathEnd) {
  struct TCase {
    const char* Name;
    float Force = 30.0f;          // shown
    float MeasuredForce = 30.0f;  // by the device
    bool Replaying = false;
    float Path = 5.0f;
    bool Record = false;
    std::int32_t Countdown = -1;
    // after
    bool ForceExit = false;
    bool Stops = false;
    std::int32_t EndCountdown = 0;
    std::int32_t CountdownAfter = -1;
  } const cases[] = {
      {.Name = "within its ends"},
      {.Name = "the force end", .Force = 45.0f, .MeasuredForce = 45.0f, .ForceExit = true,
       .EndCountdown = ForceExitFreezeTicks, .CountdownAfter = ForceExitTicks},
      {.Name = "the force end, the drive back recorded", .Force = 45.0f, .MeasuredForce = 45.0f, .Record = true,
       .ForceExit = true, .CountdownAfter = ForceExitTicks},
      {.Name = "the force end again while its countdown runs", .Force = 45.0f, .MeasuredForce = 45.0f,
       .Countdown = 500, .CountdownAfter = 500},
      {.Name = "the device past the force end that a replay hides", .MeasuredForce = 45.0f, .Replaying = true,
       .ForceExit = true, .EndCountdown = ForceExitFreezeTicks, .CountdownAfter = ForceExitTicks},
      {.Name = "force and path end at once: the force exit", .Force = 45.0f, .MeasuredForce = 45.0f, .Path = 10.5f,
       .ForceExit = true, .EndCountdown = ForceExitFreezeTicks, .CountdownAfter = ForceExitTicks},
      {.Name = "the path end", .Path = 10.5f, .Stops = true, .EndCountdown = EndFreezeTicks},
  };
  for (const TCase& row : cases) {
    TMachine m = RunningTest();
    TPIDControler c{loop};
    c.Kp = UnstartedKp;
    m.Measurement.Force = row.Force;
    m.Measurement.MeasuredForce = row.MeasuredForce;
    m.Simulation.Simulating = row.Replaying;
    m.Measurement.Path = row.Path;
    m.TestParameters.TestParam.RecordDriveBack = row.Record;
    m.TestSequence.ForceExitCountdown = row.Countdown;
    TStepEffects out;
    steps::CheckTestEnd(m, Controls(), c, out);
    const std::vector<TEffectSeen> stopped = {Sent(250, 0x00), Bar};
    EXPECT_EQ(Seen(out), row.Stops ? stopped : std::vector<TEffectSeen>{}) << row.Name;
    EXPECT_EQ(m.TestSequence.TestRunning, !row.Stops) << row.Name;
    EXPECT_EQ(m.TestSequence.ForceExitCountdown, row.CountdownAfter) << row.Name;
    EXPECT_EQ(m.TestSequence.EndCountdown, row.EndCountdown) << row.Name;
    if (row.Stops) continue;
    // A force exit: the control off, register 7 tells the PC, the direction
    // bits go while the drive keeps its direction for the drive back.
    EXPECT_EQ(m.Control.ControlMode, row.ForceExit ? cmNoControl : cmVA) << row.Name;
    const std::uint32_t config = cfg::NoCrossHead | (row.ForceExit ? cfg::MoveOrForceExit : 0u);
    EXPECT_EQ(RegisterBits(m.RegisterTable[regConfigBits]), config) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, row.ForceExit ? 0 : cb::Down) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, dsDown) << row.Name;
    EXPECT_EQ(m.TestSequence.RecordingDriveBack, row.ForceExit && row.Record) << row.Name;
    EXPECT_FLOAT_EQ(c.Kp, UnstartedKp) << row.Name;  // switched off, not restarted
  }
}

TEST_F(TestActionSteps, TheYieldPointHandsTheStressPhaseToThePistonSpeedControl) {
  for (const bool stressPhase : {true, false}) {
    SCOPED_TRACE(stressPhase ? "in the stress phase" : "after the yield point");
    TMachine m = RunningTest();
    TPIDControler c{loop};
    c.Kp = UnstartedKp;
    m.TestParameters.TestParam.TestMode = tmControlVRVA;
    m.Control.ControlMode = cmVR;
    m.TestSequence.StressPhase = stressPhase;
    steps::YieldReached(m, Controls(), c);
    EXPECT_FALSE(m.TestSequence.StressPhase);
    EXPECT_EQ(m.Control.ControlMode, stressPhase ? cmVA : cmVR);
    EXPECT_FLOAT_EQ(c.Kp, stressPhase ? 0.5f : UnstartedKp);
    if (stressPhase) {
      EXPECT_FLOAT_EQ(c.SetPoint, 0.4f * 6.0f);
      EXPECT_FLOAT_EQ(c.Y0, 0.25f * 6.0f);
    }
  }
}

// The stress-rate control engaged at 10 kN.
TEST_F(TestActionSteps, APauseHoldsTheForceTheControlHasTakenUpOrSwitchesTheControlOff) {
  struct TCase {
    const char* Name;
    bool Replaying;
    bool LinkOpen;
    float Force;          // shown
    float MeasuredForce;  // by the device
    bool Approaching;
    float Held;  // 0: the control off
  } const cases[] = {
      {"above the engage force", false, true, 20.0f, 20.0f, false, 20.0f},
      {"at the engage force", false, true, 10.0f, 10.0f, false, 0.0f},
      {"still approaching", false, true, 20.0f, 20.0f, true, 0.0f},
      {"a replay beside the reporting device", true, true, 5.0f, 20.0f, false, 20.0f},
      {"a replay while the device is silent", true, false, 25.0f, 5.0f, false, 25.0f},
  };
  for (const TCase& row : cases) {
    TMachine m = RunningTest();
    TPIDControler c{loop};
    c.Kp = UnstartedKp;
    m.TestParameters.TestParam.TestMode = tmControlVRVA;
    m.Control.ControlMode = cmVR;
    m.Control.EngageForce = 10.0f;
    m.Control.Approaching = row.Approaching;
    m.Simulation.Simulating = row.Replaying;
    m.Measurement.Force = row.Force;
    m.Measurement.MeasuredForce = row.MeasuredForce;
    TTestActionSnapshot in = Controls();
    in.Move.Drive.SerialLinkRunning = row.LinkOpen;
    TStepEffects out;
    steps::PauseTest(m, in, c, out);
    EXPECT_EQ(Seen(out), std::vector<TEffectSeen>{Refresh}) << row.Name;
    EXPECT_TRUE(m.TestSequence.TestPaused) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), cw::Running | cw::Paused | cw::TestCommandField)
        << row.Name;
    EXPECT_EQ(m.Control.ControlMode, row.Held != 0.0f ? cmForce : cmNoControl) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, dsDown) << row.Name;  // the drive keeps its last speed
    if (row.Held != 0.0f) {
      EXPECT_FLOAT_EQ(m.Control.ControlSetpoint, row.Held) << row.Name;
      EXPECT_FLOAT_EQ(c.SetPoint, row.Held) << row.Name;
      EXPECT_FLOAT_EQ(c.Kp, 2.0f) << row.Name;
    } else {
      EXPECT_FLOAT_EQ(c.Kp, UnstartedKp) << row.Name;
    }
  }
}

// A pause that held the force.
TEST_F(TestActionSteps, AContinueRestartsTheControlOfTheTestMode) {
  struct TCase {
    const char* Name;
    TTestMode Mode;
    bool StressPhase;
    TControlMode ModeAfter;
    float Kp;
    float SetPoint;
  } const cases[] = {
      {"stress rate in the stress phase", tmControlVRVA, true, cmVR, 1.0f, 10.0f},
      {"stress rate after the yield point", tmControlVRVA, false, cmVA, 0.5f, 0.4f * 6.0f},
      {"piston speed", tmControlVK, true, cmVA, 0.5f, 0.4f * 6.0f},
      {"a manual test", tmManual, true, cmNoControl, UnstartedKp, 0.0f},
  };
  for (const TCase& row : cases) {
    TMachine m = RunningTest();
    TPIDControler c{loop};
    c.Kp = UnstartedKp;
    m.TestParameters.TestParam.TestMode = row.Mode;
    m.TestSequence.StressPhase = row.StressPhase;
    m.TestSequence.TestPaused = true;
    m.Control.ControlMode = cmForce;
    StoreRegisterBits(m.RegisterTable[regCommandWord], cw::Running | cw::Paused | cw::TestCommandField);
    TStepEffects out;
    steps::ContinueTest(m, Controls(), c, out);
    EXPECT_EQ(Seen(out), std::vector<TEffectSeen>{Refresh}) << row.Name;
    EXPECT_FALSE(m.TestSequence.TestPaused) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), cw::Running | cw::TestCommandField) << row.Name;
    EXPECT_EQ(m.Control.ControlMode, row.ModeAfter) << row.Name;
    EXPECT_FLOAT_EQ(c.Kp, row.Kp) << row.Name;
    if (row.ModeAfter != cmNoControl) {
      EXPECT_FLOAT_EQ(c.SetPoint, row.SetPoint) << row.Name;
    }
  }
}

}  // namespace

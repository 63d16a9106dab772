// The steps of the window's own timers and buttons over the whole machine:
// the second's tick, the reset and the halt, the force range and the path
// zero, a test-parameter file taken over, and the test page's buttons.

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

#include "app/machine/CommandBits.h"
#include "app/machine/OperatorSteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"

namespace {

// SecondTick hands back the frames counted in the past second and resets the counter to 0. A
// camera address that is newly present is reported on the first tick only. Blink flips on each
// tick: true after the first, false after the second.
TEST(SecondTickStep, TakesTheSecondsFramesAndStartsTheCountAnew) {
  TMachine m;
  m.LinkSupervision.FrameCount = 17;
  m.PCLink.CameraIP = "10.0.0.9";  // a camera heard a moment ago
  m.PCLink.CameraPresent = true;
  m.PCLink.CameraWatchdog = PeerWatchdogSeconds;
  const TSecondTick first = steps::SecondTick(m, {});
  EXPECT_EQ(first.FrameCount, 17);
  EXPECT_EQ(m.LinkSupervision.FrameCount, 0);
  EXPECT_TRUE(first.CameraAddressChanged);
  EXPECT_TRUE(m.Display.Blink);

  const TSecondTick second = steps::SecondTick(m, {});
  EXPECT_EQ(second.FrameCount, 0);
  EXPECT_FALSE(second.CameraAddressChanged) << "the address is announced once";
  EXPECT_FALSE(m.Display.Blink);
}

// With the watchdog at PeerWatchdogSeconds, that many ticks still leave the PC's drive running.
// The next tick finds the PC gone and stops the drive it started.
TEST(SecondTickStep, APCGoneForThreeSecondsLetsGoOfItsDrive) {
  TMachine m;
  m.PCLink.PCPresent = true;
  m.PCLink.PCWatchdog = PeerWatchdogSeconds;
  m.Drive.StartDirection(dsUp);
  m.PCLink.PCStartedDrive = true;
  for (int s = 0; s < PeerWatchdogSeconds; ++s) steps::SecondTick(m, {});
  EXPECT_EQ(m.Drive.DriveStatus, dsUp);
  steps::SecondTick(m, {});
  EXPECT_EQ(m.Drive.DriveStatus, dsStop);
}

// The reset clears movement, positioning, control, recording, the force-exit countdown and the
// impulses. It sets DirectionHold to 10, sets L0 and S0 to 100, and leaves the speed at 0.
TEST(OperatorSteps, TheResetLeavesNothingMovingAndTheSpeedAtZero) {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Drive.StartDirection(dsDown);
  m.Positioning.DrivePointState = dpsDrive;
  m.Positioning.ReturnDistance = 1.0f;
  m.Control.ControlMode = cmForce;
  m.TestSequence.RecordingDriveBack = true;
  m.TestSequence.ForceExitCountdown = 4;
  m.Measurement.DeviceImpulses = 77;
  TDriveSnapshot in;
  in.SerialLinkRunning = true;
  in.PumpSpeedMax = 50.0;
  TStepEffects out;
  steps::ResetMachineState(m, in, out);
  // The reset yields two effects. Only the first, a drive command, is checked: it still carries
  // the old speed 250 and the Down direction.
  ASSERT_EQ(out.size(), 2u);
  // One command still at the old speed, its direction as it was.
  const auto& sent = std::get<TSendDriveEffect>(out[0]).Command;
  EXPECT_EQ(sent.SpeedValue, 250);
  EXPECT_EQ(sent.CommandByte & cb::Directions, cb::Down);
  EXPECT_FLOAT_EQ(m.PumpSpeed.Speed(), 0.0f);
  EXPECT_EQ(m.Drive.DriveStatus, dsStop);
  EXPECT_EQ(m.Drive.CommandByte & cb::Directions, 0);
  EXPECT_EQ(m.Drive.DirectionHold, 10);
  EXPECT_EQ(m.Positioning.DrivePointState, dpsOff);
  EXPECT_EQ(m.Positioning.ReturnDistance, 0.0f);
  EXPECT_EQ(m.Control.ControlMode, cmNoControl);
  EXPECT_FALSE(m.TestSequence.RecordingDriveBack);
  EXPECT_EQ(m.TestSequence.ForceExitCountdown, -1);
  EXPECT_EQ(m.Measurement.DeviceImpulses, 0);
  EXPECT_FLOAT_EQ(m.TestParameters.TestParam.L0, 100.0f);
  EXPECT_FLOAT_EQ(m.TestParameters.TestParam.S0, 100.0f);
}

// The halt stops the drive, clears the PC's test and the recording, and writes the end command
// word. ForceLimit takes FLimitSetup, 30, which lies below the 80 passed in.
TEST(OperatorSteps, TheHaltStopsTheDriveAndGivesThePCsTestAndRecordingBack) {
  TMachine m;
  m.Drive.StartDirection(dsUp);
  m.TestSequence.PCStartedTest = true;
  m.TestSequence.RecordingDriveBack = true;
  m.ForceLimits.FLimitSetup = 30.0f;
  steps::Halt(m, 80.0);
  EXPECT_EQ(m.Drive.DriveStatus, dsStop);
  EXPECT_FALSE(m.TestSequence.PCStartedTest);
  EXPECT_FALSE(m.TestSequence.RecordingDriveBack);
  EXPECT_FLOAT_EQ(m.RegisterTable[regCommandWord], EndCommandWord(false));
  EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, 30.0f);
}

// Range 2 sets the ForceRange2 bit and range 1 clears it. The direction bits stay as they were in
// both cases.
TEST(OperatorSteps, TheForceRangeSetsItsBitAndKeepsTheOthers) {
  struct TCase {
    std::int32_t Range;
    std::uint8_t Before;
    std::uint8_t After;
  } const cases[] = {
      {2, cb::Up, static_cast<std::uint8_t>(cb::Up | cb::ForceRange2)},
      {1, static_cast<std::uint8_t>(cb::Down | cb::ForceRange2), cb::Down},
  };
  for (const TCase& c : cases) {
    TMachine m;
    m.Drive.CommandByte = c.Before;
    steps::SetForceRange(m, c.Range);
    EXPECT_EQ(m.ForceLimits.ForceRange, c.Range);
    EXPECT_EQ(m.Drive.CommandByte, c.After) << c.Range;
  }
}

// The first press only ends the automatic zeroing, so the offset stays 0. The second press sets
// the offset to minus the impulses: -300.
TEST(OperatorSteps, ThePathZeroButtonEndsTheAutomaticZeroingBeforeItZeroes) {
  TMachine m;
  m.Measurement.DeviceImpulses = 300;
  m.TestSequence.AutoZeroPath = true;
  steps::ZeroPathButton(m);
  EXPECT_FALSE(m.TestSequence.AutoZeroPath);
  EXPECT_EQ(m.Measurement.ImpulseOffset, 0.0);
  steps::ZeroPathButton(m);
  EXPECT_EQ(m.Measurement.ImpulseOffset, -300.0);
}

// HasCrossHead 0x0201 is taken as a whole. FLimitSetup keeps 120, but ForceLimit is bounded by the
// maximum force to 80. The parameters count as valid and no longer as coming from the PC.
TEST(OperatorSteps, AFilesCrossHeadIsTakenAndItsLimitBoundedByTheMaximumForce) {
  TMachine m;
  m.TestParameters.TestParam.HasCrossHead = 1;
  m.TestParameters.TestParamsFromPC = true;
  TTestParamFileContents file;
  file.TestParam.HasCrossHead = 0x0201;
  file.TestParam.VKSetpoint = 7.0f;
  file.FLimitSetup = 120.0f;
  steps::TakeTestParamFile(m, file, 80.0);
  EXPECT_EQ(m.TestParameters.TestParam.HasCrossHead, 0x0201);
  EXPECT_FLOAT_EQ(m.TestParameters.TestParam.VKSetpoint, 7.0f);
  EXPECT_FLOAT_EQ(m.ForceLimits.FLimitSetup, 120.0f);
  EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, 80.0f);
  EXPECT_FALSE(m.TestParameters.TestParamsFromPC);
  EXPECT_TRUE(m.TestParameters.TestParamsValid);
}

// Yield ends the stress phase, switches control to cmVA, and sets the Yield bit in the
// command-word register for the PC to read.
TEST(OperatorSteps, TheYieldButtonEndsTheStressPhaseAndTellsThePC) {
  TVirtualEventLoop loop{50'000};
  TPIDControler controller{loop};
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.TestSequence.TestRunning = true;
  m.TestSequence.StressPhase = true;
  m.TestParameters.TestParam.VKSetpoint = 6.0f;
  TTestActionSnapshot in;
  in.Move.Drive.SerialLinkRunning = true;
  in.VKGains = {1.0, 1000.0, 0.0, 1.0};
  steps::YieldButton(m, in, controller);
  EXPECT_FALSE(m.TestSequence.StressPhase);
  EXPECT_EQ(m.Control.ControlMode, cmVA);
  EXPECT_NE(RegisterBits(m.RegisterTable[regCommandWord]) & cw::Yield, 0u);
}

// Ending the recording sets DirectionHold to 0, so a standing drive's direction bits go on the
// next tick.
TEST(OperatorSteps, EndingTheDriveBackRecordingDropsAStandingDrivesBitsOnTheNextTick) {
  TMachine m;
  m.TestSequence.RecordingDriveBack = true;
  m.Drive.DirectionHold = 10;
  steps::RecordDriveBackButton(m, 80.0);
  EXPECT_FALSE(m.TestSequence.RecordingDriveBack);
  EXPECT_EQ(m.Drive.DirectionHold, 0);
}

}  // namespace

// The test start over the whole machine: a table of the machine before,
// what the controls say, the effects in their order (each drive command
// with its speed and bytes) and the machine after.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/TestSequenceSteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

// Starting states for MachineFor; each changes one or two fields of the standing machine.
enum class TSituation { Standing, StandingWithBitsHeld, Moving, DrivingAtNoSpeed, SetUpHolds, SilentDevice };

// A reporting machine at 50 % in a bar of 390 px under force control, with
// an approach left from an earlier test; its device is 1234 impulses on
// while the shown count stands at 999.
TMachine MachineFor(TSituation situation) {
  TMachine m;
  // Zero ticks without a measurement marks the device as reporting; SilentDevice sets 10 instead.
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  // A bar top at half the height is the 50 % named above, which the tables read as speed 50;
  // DrivingAtNoSpeed moves the top down to 390.
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Control.ControlMode = cmForce;
  m.Control.Approaching = true;
  // The shown count 999 and the device count 1234 differ, so a check can tell which one a step
  // used. The -100 offset stays unless the start zeroes the path, which writes -1234.
  m.Measurement.Impulses = 999;
  m.Measurement.DeviceImpulses = 1234;
  m.Measurement.ImpulseOffset = -100.0;
  m.ForceLimits.FLimitSetup = 60.0f;
  StoreRegisterBits(m.RegisterTable[regCommandWord], 0x1840u);  // paused, running and a bit of the PC's
  TTestParameter& p = m.TestParameters.TestParam;
  p.VRSetpoint = 10.0f;
  p.VKSetpoint = 6.0f;
  p.ExitF = 40.0f;
  switch (situation) {
    case TSituation::Standing:
      break;
    case TSituation::StandingWithBitsHeld:
      m.Drive.CommandByte = cb::Up;  // the main loop's hold keeps them a while after a stop
      break;
    case TSituation::Moving:
      m.Drive.StartDirection(dsUp);
      break;
    case TSituation::DrivingAtNoSpeed:
      m.Drive.StartDirection(dsUp);
      m.PumpSpeed.BarTop = 390;
      break;
    case TSituation::SetUpHolds:
      m.NetworkSetup.NetworkSetupStage = nssInstalling;
      break;
    case TSituation::SilentDevice:
      m.LinkSupervision.TicksWithoutMeasurement = 10;
      break;
  }
  return m;
}

// A pump of 50 at full speed, a maximum force of 100 kN, minimum speeds
// of 10 % up and 20 % down and answering gains.
TTestStartSnapshot Controls() {
  TTestStartSnapshot in;
  in.Drive.SerialLinkOpen = true;
  in.Drive.PumpSpeedMax = 50.0;
  in.Drive.MaximumForce = 100.0;
  in.MinimumSpeedUp = 10.0;
  in.MinimumSpeedDown = 20.0;
  // The expected Kp of each mode below equals the first of its gains.
  in.VRGains = {1.0, 2.0, 0.0, 0.5};
  in.VKGains = {0.5, 4.0, 0.0, 0.25};
  return in;
}

// The controller the window owns, on a clock that stands still.
class TestStartFixture : public ::testing::Test {
 protected:
  // The rows of one test share this controller unless they build their own.
  TVirtualEventLoop loop{50'000};
  TPIDControler c{loop};
};

using TestStartSteps = TestStartFixture;

// Each row covers one situation and mode: the start must send exactly the listed commands and
// leave speed, direction, control mode, approach flag and command word as given. In these rows
// tmControlVRVA gives cmVR and tmControlVK gives cmVA. The approach flag stays set only for a
// closing stress-rate start, and a moving drive gets no command.
TEST_F(TestStartSteps, AStartSetsTheSpeedControlAndDriveAsTheDriveStood) {
  struct TCase {
    const char* Name;
    TSituation Situation;
    TTestMode Mode;
    TTestDriveMode DriveMode;
    bool ToolClosesDown;
    std::vector<std::string> Effects;  // each command: speed value, command bytes
    // Except where a moving drive keeps its speed or the set-up holds, closing starts take 10 and
    // opening ones 20, matching MinimumSpeedUp and MinimumSpeedDown whichever way the tool moves.
    // A manual start from standing gets 0.
    float SpeedAfter;
    TDriveStatus DriveAfter;
    TControlMode ModeAfter;
    bool ApproachingAfter;
    // After a start that runs, the pause bit 0x1000 of 0x1840 is gone and 0x0840 stays; the rows
    // add 1 with dsUp and 2 with dsDown.
    std::uint32_t WordAfter;
  } const cases[] = {
      {"the set-up holds the machine", TSituation::SetUpHolds, tmControlVRVA, tdmClose, false, {}, 50.0f, dsStop,
       cmForce, true, 0x1840u},
      {"a stress-rate test closing from standing", TSituation::Standing, tmControlVRVA, tdmClose, false,
       {"send 250 00 00", "show", "send 0 00 00", "show"}, 10.0f, dsUp, cmVR, true, 0x0841u},
      {"a piston-speed test opening from standing", TSituation::Standing, tmControlVK, tdmOpen, false,
       {"send 250 00 00", "show", "send 0 00 00", "show"}, 20.0f, dsDown, cmVA, false, 0x0842u},
      {"a tool that closes downwards", TSituation::Standing, tmControlVRVA, tdmClose, true,
       {"send 250 00 00", "show", "send 0 00 00", "show"}, 10.0f, dsDown, cmVR, true, 0x0842u},
      {"held direction bits leave once, then the stop", TSituation::StandingWithBitsHeld, tmControlVRVA, tdmClose,
       false, {"send 250 01 00", "show", "send 0 00 00", "show"}, 10.0f, dsUp, cmVR, true, 0x0841u},
      {"a manual test from standing", TSituation::Standing, tmManual, tdmManual, false, {"send 250 00 00", "show"},
       0.0f, dsStop, cmForce, false, 0x0840u},
      {"a drive without speed stands", TSituation::DrivingAtNoSpeed, tmControlVK, tdmClose, false,
       {"send 0 00 00", "show"}, 10.0f, dsUp, cmVA, false, 0x0841u},
      {"a moving drive keeps its speed and takes the open direction", TSituation::Moving, tmControlVRVA, tdmOpen,
       false, {}, 50.0f, dsDown, cmVR, false, 0x0842u},
      {"a moving manual test keeps speed, drive and control", TSituation::Moving, tmManual, tdmManual, false, {},
       50.0f, dsUp, cmForce, false, 0x0840u},
      {"a silent device gets its speeds but no drive", TSituation::SilentDevice, tmControlVRVA, tdmClose, false,
       {"send 250 00 00", "show", "send 0 00 00", "show"}, 10.0f, dsStop, cmVR, true, 0x0840u},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineFor(row.Situation);
    m.TestParameters.TestParam.TestMode = row.Mode;
    m.TestParameters.TestParam.StartDriveMode = row.DriveMode;
    TTestStartSnapshot in = Controls();
    in.ToolClosesDown = row.ToolClosesDown;
    // Kept to compare the registers, force limit and old speed after the step.
    const TMachine before = m;
    TStepEffects out;
    steps::StartTest(m, in, c, out);
    // Order counts: held direction bits leave once with the first command, and the manual start
    // from standing sends one command only.
    EXPECT_EQ(EffectNames(out, true), row.Effects) << row.Name;
    EXPECT_FLOAT_EQ(m.PumpSpeed.Speed(), row.SpeedAfter) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.DriveAfter) << row.Name;
    EXPECT_EQ(m.Control.ControlMode, row.ModeAfter) << row.Name;
    EXPECT_EQ(m.Control.Approaching, row.ApproachingAfter) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), row.WordAfter) << row.Name;
    // During the network set-up the start changes nothing: no test runs, registers and force limit
    // stay, and no start position is stored.
    if (row.Situation == TSituation::SetUpHolds) {
      EXPECT_FALSE(m.TestSequence.TestRunning) << row.Name;
      EXPECT_EQ(m.RegisterTable, before.RegisterTable) << row.Name;
      EXPECT_EQ(m.ForceLimits.ForceLimit, before.ForceLimits.ForceLimit) << row.Name;
      EXPECT_FALSE(m.TestSequence.StartPosStored) << row.Name;
      continue;
    }
    // All other rows, the silent device included, run the test in its stress phase, even where the
    // drive stays stopped.
    EXPECT_TRUE(m.TestSequence.TestRunning) << row.Name;
    EXPECT_TRUE(m.TestSequence.StressPhase) << row.Name;
    if (row.SpeedAfter != before.PumpSpeed.Speed()) {
      EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], row.SpeedAfter) << row.Name;  // register 3 follows the bar
    }
  }
}

// The chosen mode's gains preset the controller: stress rate expects set point 10, equal to
// VRSetpoint, with Y0 5, and piston speed expects 2.4 with Y0 1.5. An unsteerable machine gets
// cmNoControl and keeps the Kp of 7 set before.
TEST_F(TestStartSteps, TheTestsControlIsPresetFromItsGainsAndTheRunningSpeed) {
  struct TCase {
    const char* Name;
    TSituation Situation;
    TTestMode Mode;
    bool NotSteerable;
    TControlMode ModeAfter;
    float Kp;
    float SetPoint;
    float Y0;
    float I;  // the speed running at the start less Y0 and P of the device's values
  } const cases[] = {
      {"stress rate from standing waits for its approach", TSituation::Standing, tmControlVRVA, false, cmVR, 1.0f,
       10.0f, 5.0f, 0.0f},
      {"stress rate while moving takes over the speed", TSituation::Moving, tmControlVRVA, false, cmVR, 1.0f, 10.0f,
       5.0f, 50.0f - 5.0f - 7.0f},
      {"piston speed from standing", TSituation::Standing, tmControlVK, false, cmVA, 0.5f, 2.4f, 1.5f,
       0.0f - 1.5f - 0.2f},
      {"piston speed while moving", TSituation::Moving, tmControlVK, false, cmVA, 0.5f, 2.4f, 1.5f,
       50.0f - 1.5f - 0.2f},
      {"a machine without drive", TSituation::Standing, tmControlVRVA, true, cmNoControl, 7.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineFor(row.Situation);
    m.TestParameters.TestParam.TestMode = row.Mode;
    // The device's stress rate and piston speed, not the shown ones.
    m.DeviceDerived.StressRate = 3.0f;
    m.DeviceDerived.Derived.PistonSpeed = 5.0f;
    m.RegisterTable[regStressRate] = 9.0f;
    m.Derived.PistonSpeed = 9.0f;
    TTestStartSnapshot in = Controls();
    in.NotSteerable = row.NotSteerable;
    // A fresh controller per row, with its Kp set to 7 so an untouched Kp shows and no state is
    // carried between rows.
    TPIDControler controller{loop};
    controller.Kp = 7.0f;
    TStepEffects out;
    steps::StartTest(m, in, controller, out);
    EXPECT_EQ(m.Control.ControlMode, row.ModeAfter) << row.Name;
    EXPECT_FLOAT_EQ(controller.Kp, row.Kp) << row.Name;
    EXPECT_FLOAT_EQ(controller.SetPoint, row.SetPoint) << row.Name;
    EXPECT_FLOAT_EQ(controller.Y0, row.Y0) << row.Name;
    EXPECT_NEAR(controller.I, row.I, 1e-4) << row.Name;
    // The uncontrolled row makes no claim about Auto.
    if (row.ModeAfter != cmNoControl) {
      EXPECT_TRUE(controller.Auto) << row.Name;
    }
  }
}

// When the start position is to be stored, the drive-back target becomes the device count 1234,
// not the shown 999. This happens on a first drive back, which turns dbsYes into dbsSaveStartpos,
// and with dbsSaveStartpos even when a start was stored. Otherwise 77 stays, and every row ends
// with the start marked stored.
TEST_F(TestStartSteps, TheDriveBackTargetIsTheDevicesPositionWhenTheTestStoresIt) {
  struct TCase {
    const char* Name;
    TDriveBackState DriveBack;
    bool Stored;
    TDriveBackState DriveBackAfter;
    std::int32_t TargetAfter;
  } const cases[] = {
      {"the first drive back stores its start", dbsYes, false, dbsSaveStartpos, 1234},
      {"a later drive back returns to the stored start", dbsYes, true, dbsYes, 77},
      {"a test that stores its start", dbsSaveStartpos, true, dbsSaveStartpos, 1234},
      {"no drive back", dbsNo, false, dbsNo, 77},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineFor(TSituation::Standing);
    m.TestParameters.TestParam.DriveBack = row.DriveBack;
    m.TestSequence.StartPosStored = row.Stored;
    m.TestSequence.TestStartImpulses = 77;
    TStepEffects out;
    steps::StartTest(m, Controls(), c, out);
    // A copy: the packed record's field may sit at any address.
    const TDriveBackState driveBackAfter = m.TestParameters.TestParam.DriveBack;
    EXPECT_EQ(driveBackAfter, row.DriveBackAfter) << row.Name;
    EXPECT_EQ(m.TestSequence.TestStartImpulses, row.TargetAfter) << row.Name;
    EXPECT_TRUE(m.TestSequence.StartPosStored) << row.Name;
  }
}

// With automatic zeroing, a force whose magnitude is under SetS0Range zeroes the path at once,
// making the offset -1234, minus the device count. At exactly the range, or without automatic
// zeroing, -100 stays.
TEST_F(TestStartSteps, TheAutomaticPathZeroZeroesAtOnceWhileTheForceIsLow) {
  struct TCase {
    const char* Name;
    bool Sets0;
    float Force;
    float Range;
    bool AutoAfter;
    double OffsetAfter;
  } const cases[] = {
      {"below the range", true, 2.0f, 3.0f, true, -1234.0},
      {"a pull below the range", true, -2.0f, 3.0f, true, -1234.0},
      {"at the range", true, 3.0f, 3.0f, true, -100.0},
      {"no automatic zero", false, 0.0f, 3.0f, false, -100.0},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineFor(TSituation::Standing);
    m.TestParameters.TestParam.Sets0 = row.Sets0;
    m.TestParameters.TestParam.SetS0Range = row.Range;
    m.Measurement.Force = row.Force;
    // Preset to the opposite of the expected result, so the step is seen to write it.
    m.TestSequence.AutoZeroPath = !row.Sets0;
    TStepEffects out;
    steps::StartTest(m, Controls(), c, out);
    EXPECT_EQ(m.TestSequence.AutoZeroPath, row.AutoAfter) << row.Name;
    EXPECT_DOUBLE_EQ(m.Measurement.ImpulseOffset, row.OffsetAfter) << row.Name;
  }
}

// In a replay the check uses the device's MeasuredForce while the device reports, and the shown
// Force when it is silent: shown 2 with measured 3 keeps -100, while shown 5 with measured -1
// zeroes.
TEST_F(TestStartSteps, DuringAReplayTheStartsPathZeroDecidesOnTheDevicesForceWhileItReports) {
  struct TCase {
    const char* Name;
    TSituation Situation;
    float Shown;
    float Measured;
    double OffsetAfter;
  } const cases[] = {
      {"the file low, the device at the range", TSituation::Standing, 2.0f, 3.0f, -100.0},
      {"the file at the range, the device low", TSituation::Standing, 5.0f, -1.0f, -1234.0},
      {"a silent device: the file low", TSituation::SilentDevice, 1.0f, 5.0f, -1234.0},
      {"a silent device: the file at the range", TSituation::SilentDevice, 3.0f, 1.0f, -100.0},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineFor(row.Situation);
    m.Simulation.Simulating = true;
    m.TestParameters.TestParam.Sets0 = true;
    m.TestParameters.TestParam.SetS0Range = 3.0f;
    m.Measurement.Force = row.Shown;
    m.Measurement.MeasuredForce = row.Measured;
    TStepEffects out;
    steps::StartTest(m, Controls(), c, out);
    EXPECT_TRUE(m.TestSequence.AutoZeroPath) << row.Name;
    EXPECT_DOUBLE_EQ(m.Measurement.ImpulseOffset, row.OffsetAfter) << row.Name;
  }
}

// The force limit becomes ExitF, replaced by MaximumForce 100 when ExitF is 0 and capped at 100
// above it, so the 5 set before never stays. A drive back still recorded is ended first, and the
// word then reads 0x0820, not 0x0840, because the 0x40 bit of the old word is gone.
TEST_F(TestStartSteps, TheTestsForceLimitReplacesARecordingsAndTheWordSaysRunning) {
  struct TCase {
    const char* Name;
    bool Recording;
    float ExitF;
    float LimitAfter;
    std::uint32_t WordAfter;
  } const cases[] = {
      {"the force end limit", false, 40.0f, 40.0f, 0x0840u},
      {"no force end limit: the maximum", false, 0.0f, 100.0f, 0x0840u},
      {"an end limit past the maximum", false, 150.0f, 100.0f, 0x0840u},
      {"a drive back still recorded ends first", true, 40.0f, 40.0f, 0x0820u},
  };
  for (const TCase& row : cases) {
    TMachine m = MachineFor(TSituation::Standing);
    m.TestSequence.RecordingDriveBack = row.Recording;
    m.TestParameters.TestParam.ExitF = row.ExitF;
    m.ForceLimits.ForceLimit = 5.0f;
    TStepEffects out;
    steps::StartTest(m, Controls(), c, out);
    EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, row.LimitAfter) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), row.WordAfter) << row.Name;
    EXPECT_FALSE(m.TestSequence.RecordingDriveBack) << row.Name;
    EXPECT_TRUE(m.Display.StateChanged) << row.Name;
  }
}

// Standing or moving, what an earlier test left is reset: the end countdown and fracture and
// approach counts to 0, the force-exit countdown to -1, and the previous stress and strain of both
// shown and device values to -1.
TEST_F(TestStartSteps, WhatAnEarlierTestLeftIsStartedAfresh) {
  for (const TSituation situation : {TSituation::Standing, TSituation::Moving}) {
    TMachine m = MachineFor(situation);
    m.TestSequence.EndCountdown = 100;
    m.TestSequence.ForceExitCountdown = 500;
    m.TestSequence.FractureCount = 3;
    m.TestSequence.TestPaused = true;
    m.Control.ApproachCount = 4;
    m.Positioning.DrivePointState = dpsFall;
    m.Derived.PrevStress = 12.0f;
    m.Derived.PrevStrain = 0.5f;
    m.DeviceDerived.Derived.PrevStress = 11.0f;
    m.DeviceDerived.Derived.PrevStrain = 0.4f;
    TStepEffects out;
    steps::StartTest(m, Controls(), c, out);
    EXPECT_EQ(m.TestSequence.EndCountdown, 0);
    EXPECT_EQ(m.TestSequence.ForceExitCountdown, -1);
    EXPECT_EQ(m.TestSequence.FractureCount, 0);
    EXPECT_FALSE(m.TestSequence.TestPaused);
    EXPECT_EQ(m.Control.ApproachCount, 0);
    EXPECT_EQ(m.Positioning.DrivePointState, dpsOff);
    EXPECT_FLOAT_EQ(m.Derived.PrevStress, -1.0f);
    EXPECT_FLOAT_EQ(m.Derived.PrevStrain, -1.0f);
    EXPECT_FLOAT_EQ(m.DeviceDerived.Derived.PrevStress, -1.0f);
    EXPECT_FLOAT_EQ(m.DeviceDerived.Derived.PrevStrain, -1.0f);
  }
}

// Ending a recording writes EndedWord; with no recording the word 0x0801 stays. Either way the
// force limit returns to FLimitSetup, or to the maximum passed in when FLimitSetup is 0.
TEST(DriveBackRecordingSteps, TheEndTellsThePCAndBringsBackTheSettingUpLimit) {
  struct TCase {
    const char* Name;
    bool Recording;
    float FLimitSetup;
    float LimitAfter;
    std::uint32_t WordAfter;
  } const cases[] = {
      {"a recording ends", true, 60.0f, 60.0f, EndedWord},
      {"no recording: the word stays", false, 60.0f, 60.0f, 0x0801u},
      {"no setting-up limit: the maximum", false, 0.0f, 100.0f, 0x0801u},
  };
  for (const TCase& row : cases) {
    TMachine m;
    m.TestSequence.RecordingDriveBack = row.Recording;
    m.ForceLimits.FLimitSetup = row.FLimitSetup;
    StoreRegisterBits(m.RegisterTable[regCommandWord], 0x0801u);
    // 100 is the maximum force the step falls back on.
    steps::StopDriveBackRecording(m, 100.0);
    EXPECT_FALSE(m.TestSequence.RecordingDriveBack) << row.Name;
    EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, row.LimitAfter) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), row.WordAfter) << row.Name;
  }
}

}  // namespace

// The 100 ms tick over the whole machine: tables of the machine before and
// what the controls say, against the effects in their order (each drive
// command with its speed value and bytes as it left, the tick's own last)
// and the machine after.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/CommandWordSteps.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/MainLoopSteps.h"
#include "app/machine/OperatorSteps.h"
#include "app/machine/RecordSteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"
#include "tests/machine/AnsweringController.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

// A reporting machine at 50 % in a bar of 390 px (speed value 250 at a pump
// of 50), 10 µm per impulse standing at impulse 1000, a specimen of 100 mm²
// and 50 mm, a force limit of 60 kN and no force exit under way, as the
// window starts it.
TMachine TickMachine() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Measurement.LengthPerImp = 10.0f;
  m.Measurement.Impulses = 1000;
  m.Measurement.DeviceImpulses = 1000;
  m.Derived.PrevImpulses = 1000;
  m.DeviceDerived.Derived.PrevImpulses = 1000;
  m.ForceLimits.ForceLimit = 60.0f;
  m.ForceLimits.FLimitSetup = 60.0f;
  m.TestParameters.TestParam.S0 = 100.0f;
  m.TestParameters.TestParam.L0 = 50.0f;
  return m;
}

// An open link, a pump of 50, a maximum force of 100 kN, the switches off;
// moves with a ramp of 1 mm, a slow stretch of 2 mm at 10 % and a back-off
// of 5 mm.
TTickSnapshot TickControls() {
  TTickSnapshot in;
  TMoveSnapshot& move = in.Test.Move;
  move.Drive.SerialLinkRunning = true;
  move.Drive.PumpSpeedMax = 50.0;
  move.Drive.MaximumForce = 100.0;
  move.Drive.RefPointMode = rpOff;
  move.RampDriveLengthUp = 1.0;
  move.RampDriveLengthDown = 1.0;
  move.SlowDriveLength = 2.0;
  move.PositioningSpeed = 10.0;
  move.RefPointBack = 5.0;
  return in;
}

std::vector<TEffectSeen> Tick(TMachine& m, const TTickSnapshot& in, TPIDControler& c) {
  TStepEffects out;
  steps::MainLoopTick(m, in, c, out);
  return Seen(out);
}

// The answering controller with an input that shows whether a step set it.
void AnsweringUnstepped(TPIDControler& c, float setPoint) {
  Answering(c, setPoint);
  c.Input = -1.0f;  // no step has run
}

// A measurement record of the device standing at impulse 1000 with no hand
// wheel, at 0.01 kN per raw unit.
void Record(TMachine& m, std::uint16_t status, float forceKN, const TTickSnapshot& in) {
  TMeasurementRecord record;
  record.RawForce = static_cast<std::int16_t>(forceKN * 100.0f);
  record.Impulses = 1000;
  record.Status = status;
  record.HandWheelDir = 127;
  TRecordSnapshot at;
  at.ForceFactor = 0.01;
  at.Drive = in.Test.Move.Drive;
  TStepEffects out;
  steps::MeasurementRecord(m, record, at, out);
}

// The clock of the controller the window owns stands still.
class MainLoopTick : public ::testing::Test {
 protected:
  TVirtualEventLoop loop{50'000};
};

TEST_F(MainLoopTick, ItsCommandIsTheLastEffectWithTheMachinesBytesAtTheBarsSpeedAndTheDebugBit) {
  struct TCase {
    const char* Name;
    bool Driving;
    int BarTop;
    std::uint8_t Byte2Before;
    bool Debug;
    std::vector<TEffectSeen> Effects;
    std::uint8_t Byte2After;
  } const cases[] = {
      {"standing at half speed", false, 195, 0x00, false, {Sent(250, 0x00, 0x00)}, 0x00},
      {"driving up in force range 2", true, 195, 0x00, false, {Sent(250, cb::ForceRange2 | cb::Up, 0x00)}, 0x00},
      {"at 20 %", true, 312, 0x00, false, {Sent(100, cb::ForceRange2 | cb::Up, 0x00)}, 0x00},
      {"the debug box ticked", false, 195, 0x01, true, {Sent(250, 0x00, 0x41)}, 0x41},
      {"the debug box cleared", false, 195, 0x41, false, {Sent(250, 0x00, 0x01)}, 0x01},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.PumpSpeed.BarTop = row.BarTop;
    if (row.Driving) {
      m.Drive.CommandByte = cb::ForceRange2;
      m.Drive.StartDirection(dsUp);
    }
    m.Drive.CommandByte2 = row.Byte2Before;
    TTickSnapshot in = TickControls();
    in.Debug = row.Debug;
    EXPECT_EQ(Tick(m, in, c), row.Effects) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte2, row.Byte2After) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.Driving ? dsUp : dsStop) << row.Name;
    EXPECT_EQ(m.LinkSupervision.TicksWithoutMeasurement, 1) << row.Name;  // the tick counts towards silence
  }
}

TEST_F(MainLoopTick, RegistersOneAndTwoPublishForceAndPathUnlessATestsEndHoldsThem) {
  struct TCase {
    const char* Name;
    bool InvertsOnClose;
    TTestDriveMode DriveMode;
    std::int32_t EndCountdown;
    bool Camera;
    float Force;  // register 1 after
    float Path;   // register 2 after
    std::int32_t EndCountdownAfter;
  } const cases[] = {
      {"a manual test", false, tdmManual, 0, false, 12.0f, 3.5f, 0},
      {"a closing test shown negated", true, tdmClose, 0, false, 12.0f, -3.5f, 0},
      {"an opening test is not negated", true, tdmOpen, 0, false, 12.0f, 3.5f, 0},
      {"a closing test without the box", false, tdmClose, 0, false, 12.0f, 3.5f, 0},
      {"the end values held", true, tdmClose, 5, false, 99.0f, 98.0f, 4},
      {"the last tick of the hold publishes", false, tdmManual, 1, false, 12.0f, 3.5f, 0},
      {"a camera watches through the hold", true, tdmClose, 5, true, 12.0f, -3.5f, 4},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Measurement.Force = 12.0f;
    m.Measurement.Path = 3.5f;
    m.RegisterTable[regForce] = 99.0f;
    m.RegisterTable[regPath] = 98.0f;
    m.TestParameters.TestParam.StartDriveMode = row.DriveMode;
    m.TestSequence.EndCountdown = row.EndCountdown;
    m.PCLink.CameraPresent = row.Camera;
    TTickSnapshot in = TickControls();
    in.InvertsOnClose = row.InvertsOnClose;
    Tick(m, in, c);
    EXPECT_FLOAT_EQ(m.RegisterTable[regForce], row.Force) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regPath], row.Path) << row.Name;
    EXPECT_EQ(m.TestSequence.EndCountdown, row.EndCountdownAfter) << row.Name;
  }
}

TEST_F(MainLoopTick, TheAutomaticPathZeroZeroesWhileTheForceIsLowAndStopsForGood) {
  struct TCase {
    const char* Name;
    bool AutoZero;
    std::vector<float> Forces;  // one tick each
    bool AutoZeroAfter;
    double OffsetAfter;
  } const cases[] = {
      {"below the range", true, {2.0f}, true, -1234.0},
      {"a pull below the range", true, {-2.0f}, true, -1234.0},
      {"at the range", true, {3.0f}, false, -100.0},
      {"low again after the force rose", true, {5.0f, 1.0f}, false, -100.0},
      {"no automatic zero", false, {0.0f}, false, -100.0},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Measurement.DeviceImpulses = 1234;  // the device's count, not the shown one
    m.Measurement.ImpulseOffset = -100.0;
    m.TestParameters.TestParam.SetS0Range = 3.0f;
    m.TestSequence.AutoZeroPath = row.AutoZero;
    for (const float force : row.Forces) {
      m.Measurement.Force = force;
      m.Measurement.MeasuredForce = force;
      Tick(m, TickControls(), c);
    }
    EXPECT_EQ(m.TestSequence.AutoZeroPath, row.AutoZeroAfter) << row.Name;
    EXPECT_DOUBLE_EQ(m.Measurement.ImpulseOffset, row.OffsetAfter) << row.Name;
  }
}

// During a replay the shown force is the file's, but the zero moves the
// device's position: it decides on the device's force while it reports.
TEST_F(MainLoopTick, DuringAReplayTheAutomaticPathZeroDecidesOnTheDevicesForceWhileItReports) {
  struct TCase {
    const char* Name;
    bool Silent;
    float Shown;
    float Measured;
    bool AutoZeroAfter;
    double OffsetAfter;
  } const cases[] = {
      {"the file low, the device at the range", false, 2.0f, 3.0f, false, -100.0},
      {"the file at the range, the device low", false, 5.0f, -1.0f, true, -1234.0},
      {"a silent device: the file low", true, 1.0f, 5.0f, true, -1234.0},
      {"a silent device: the file at the range", true, 3.0f, 1.0f, false, -100.0},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Simulation.Simulating = true;
    if (row.Silent) m.LinkSupervision.TicksWithoutMeasurement = 10;
    m.Measurement.DeviceImpulses = 1234;
    m.Measurement.ImpulseOffset = -100.0;
    m.TestParameters.TestParam.SetS0Range = 3.0f;
    m.TestSequence.AutoZeroPath = true;
    m.Measurement.Force = row.Shown;
    m.Measurement.MeasuredForce = row.Measured;
    Tick(m, TickControls(), c);
    EXPECT_EQ(m.TestSequence.AutoZeroPath, row.AutoZeroAfter) << row.Name;
    EXPECT_DOUBLE_EQ(m.Measurement.ImpulseOffset, row.OffsetAfter) << row.Name;
  }
}

TEST_F(MainLoopTick, TheForceLimitStopsADriveOutsideATestAndTheMaximumForceAlways) {
  struct TCase {
    const char* Name;
    float Force;          // shown
    float MeasuredForce;  // by the device
    bool Replaying;
    bool SettingsPage;
    bool TestRunning;
    bool Stops;
    bool OverMax;
  } const cases[] = {
      {"within both", 30.0f, 30.0f, false, false, false, false, false},
      {"past the limit", 70.0f, 70.0f, false, false, false, true, false},
      {"past the limit on the settings page", 70.0f, 70.0f, false, true, false, false, false},
      {"past the limit in a test", 70.0f, 70.0f, false, false, true, false, false},
      {"past the maximum force in a test", 110.0f, 110.0f, false, false, true, true, true},
      {"past the maximum force on the settings page", 110.0f, 110.0f, false, true, false, true, true},
      {"a replay hides no overload", 30.0f, 110.0f, true, false, false, true, true},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Drive.StartDirection(dsUp);
    m.Measurement.Force = row.Force;
    m.Measurement.MeasuredForce = row.MeasuredForce;
    m.Simulation.Simulating = row.Replaying;
    m.TestSequence.TestRunning = row.TestRunning;
    TTickSnapshot in = TickControls();
    in.Test.Move.Drive.SettingsPageShown = row.SettingsPage;
    const std::vector<TEffectSeen> sent = {Sent(250, row.Stops ? 0x00 : cb::Up)};
    EXPECT_EQ(Tick(m, in, c), sent) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.Stops ? dsStop : dsUp) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, row.Stops ? 0 : cb::Up) << row.Name;
    EXPECT_EQ(m.ForceLimits.ForceOverMax, row.OverMax) << row.Name;
    EXPECT_EQ(m.TestSequence.TestRunning, row.TestRunning) << row.Name;
  }
}

// Driving up into the top switch, which the last record reported.
TEST_F(MainLoopTick, ADriveAForceCheckStoppedBacksOffItsSwitchOnTheNextTickNotInTheSame) {
  struct TCase {
    const char* Name;
    float ForceFirstTick;
    bool TestRunning;
    std::vector<TEffectSeen> FirstTick;
    std::vector<TEffectSeen> SecondTick;  // the force is back at 30 kN
  } const cases[] = {
      // The back-off: the stop at the old speed, then 20 % down.
      {"nothing stopped it: the back-off at once", 30.0f, false, {Sent(250, 0x00), Bar, Sent(100, cb::Down)},
       {Sent(100, cb::Down)}},
      {"the force limit stopped it", 70.0f, false, {Sent(250, 0x00)}, {Sent(250, 0x00), Bar, Sent(100, cb::Down)}},
      {"the maximum force stopped it in a test", 110.0f, true, {Sent(250, 0x00)},
       {Sent(250, 0x00), Bar, Sent(100, cb::Down)}},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Drive.StartDirection(dsUp);
    m.Measurement.DeviceStatus = ds::RefUp;
    m.Drive.RefHit = true;
    m.TestSequence.TestRunning = row.TestRunning;
    TTickSnapshot in = TickControls();
    in.Test.Move.Drive.RefPointMode = rpUp;

    m.Measurement.Force = m.Measurement.MeasuredForce = row.ForceFirstTick;
    EXPECT_EQ(Tick(m, in, c), row.FirstTick) << row.Name;
    Record(m, ds::RefUp, 30.0f, in);  // still on the switch
    EXPECT_EQ(Tick(m, in, c), row.SecondTick) << row.Name;

    EXPECT_EQ(m.Drive.DriveStatus, dsDown) << row.Name;
    EXPECT_TRUE(m.Drive.RefBackOff) << row.Name;
    EXPECT_FALSE(m.Drive.RefHit) << row.Name;
    EXPECT_EQ(m.Drive.BackOffsInARow, 1) << row.Name;
    EXPECT_EQ(m.Positioning.DrivePointState, dpsDrive) << row.Name;
    EXPECT_EQ(m.Positioning.StopPoint, 1400) << row.Name;  // 4 mm down of the 5 mm back-off
  }
}

// A test stands in its force exit at 110 kN, past the maximum force, on the
// top switch that a record reported; the next record no longer reports it,
// then the device falls silent at that force, so that every tick is stopped
// by the maximum force; the first record after the silence comes at 30 kN.
// Only a switch that this record still reports is backed off.
TEST_F(MainLoopTick, AHitDeferredByAForceStopIsBackedOffOnlyWhileARecordStillReportsTheSwitch) {
  struct TCase {
    const char* Name;
    std::uint16_t StatusBeforeSilence;
    std::uint16_t StatusAfterSilence;
    std::vector<TEffectSeen> TickAfterSilence;
    bool BacksOff;
  } const cases[] = {
      {"the switch left before the silence", 0, 0, {Sent(250, 0x00)}, false},
      {"the switch left during the silence", ds::RefUp, 0, {Sent(250, 0x00)}, false},
      {"the switch still reported after the silence", 0, ds::RefUp, {Sent(250, 0x00), Bar, Sent(100, cb::Down)}, true},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    TTickSnapshot in = TickControls();
    in.Test.Move.Drive.RefPointMode = rpUp;
    m.TestSequence.TestRunning = true;
    m.TestSequence.ForceExitCountdown = 300;
    m.Drive.LastDirection = dsUp;
    Record(m, ds::RefUp, 110.0f, in);
    Record(m, row.StatusBeforeSilence, 110.0f, in);
    for (int tick = 0; tick < 25; ++tick) {
      EXPECT_EQ(Tick(m, in, c), std::vector<TEffectSeen>{Sent(250, 0x00)}) << row.Name << ", tick " << tick;
    }
    Record(m, row.StatusAfterSilence, 30.0f, in);
    EXPECT_EQ(Tick(m, in, c), row.TickAfterSilence) << row.Name;
    EXPECT_EQ(m.Drive.RefBackOff, row.BacksOff) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.BacksOff ? dsDown : dsStop) << row.Name;
    EXPECT_FALSE(m.Drive.RefHit) << row.Name;
  }
}

// The operator has switched the switches off since the record reported
// the hit.
TEST_F(MainLoopTick, AHitReportedBeforeTheSwitchesWereSwitchedOffIsDropped) {
  TMachine m = TickMachine();
  TPIDControler c{loop};
  m.Drive.StartDirection(dsUp);
  m.Measurement.DeviceStatus = ds::RefUp;
  m.Drive.RefHit = true;
  EXPECT_EQ(Tick(m, TickControls(), c), std::vector<TEffectSeen>{Sent(250, cb::Up)});
  EXPECT_FALSE(m.Drive.RefHit);
  EXPECT_EQ(m.Drive.DriveStatus, dsUp);
  EXPECT_FALSE(m.Drive.RefBackOff);
  EXPECT_EQ(m.Drive.BackOffsInARow, 0);
}

TEST_F(MainLoopTick, ASilentDeviceStopsTheDrive) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  struct TCase {
    const char* Name;
    std::int32_t Ticks;  // without a record before the tick
    bool LinkOpen;
    bool Driving;  // else standing, its direction bits still held
    bool Stops;
    std::int32_t TicksAfter;
  } const cases[] = {
      {"a reporting device", 0, true, true, false, 1},
      {"nine ticks without a record", 9, true, true, false, 10},
      {"ten ticks without a record", 10, true, true, true, 11},
      {"the serial link closed", 0, false, true, true, 1},
      {"standing with its bits held", 10, true, false, true, 11},
      {"the count stays at its top", top, true, true, true, top},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.LinkSupervision.TicksWithoutMeasurement = row.Ticks;
    if (row.Driving) {
      m.Drive.StartDirection(dsUp);
    } else {
      m.Drive.CommandByte = cb::Up;
      m.Drive.DirectionHold = 5;
    }
    TTickSnapshot in = TickControls();
    in.Test.Move.Drive.SerialLinkRunning = row.LinkOpen;
    const std::vector<TEffectSeen> sent = {Sent(250, row.Stops ? 0x00 : cb::Up)};
    EXPECT_EQ(Tick(m, in, c), sent) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.Stops ? dsStop : dsUp) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, row.Stops ? 0 : cb::Up) << row.Name;
    EXPECT_EQ(m.LinkSupervision.TicksWithoutMeasurement, row.TicksAfter) << row.Name;
  }
}

// A back-off whose drive stands with its direction bits still held: the
// back-off step leaves it, the machine must not keep heading into the switch.
TEST_F(MainLoopTick, ADirectionIntoAnActiveGuardedSwitchIsDropped) {
  struct TCase {
    const char* Name;
    int RefMode;
    std::uint16_t Status;
    bool Dropped;
  } const cases[] = {
      {"a guarded top switch", rpUp, ds::RefUp, true},
      {"both switches guarded", rpBoth1, ds::RefUp, true},
      {"the switches ignored", rpBoth2, ds::RefUp, false},
      {"the switch not active", rpUp, 0, false},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Drive.CommandByte = cb::Up;
    m.Drive.DirectionHold = 5;
    m.Drive.RefBackOff = true;
    m.Measurement.DeviceStatus = row.Status;
    TTickSnapshot in = TickControls();
    in.Test.Move.Drive.RefPointMode = row.RefMode;
    const std::vector<TEffectSeen> sent = {Sent(250, row.Dropped ? 0x00 : cb::Up)};
    EXPECT_EQ(Tick(m, in, c), sent) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, row.Dropped ? 0 : cb::Up) << row.Name;
    EXPECT_EQ(m.Drive.RefBackOff, !row.Dropped) << row.Name;
  }
}

// Force control towards 40 kN at 30 kN: the step asks for 30 %.
TEST_F(MainLoopTick, TheControlStepRunsOnlyWhileTheDriveMovesWithoutAMoveOrAForceExit) {
  struct TCase {
    const char* Name;
    bool Driving;
    TControlMode Mode;
    TDrivePointState Move;
    std::int32_t Countdown;
    std::vector<TEffectSeen> Effects;
    float Register3;  // the speed the step set, 0 without one
    std::int32_t CountdownAfter;
  } const cases[] = {
      {"a moving drive", true, cmForce, dpsOff, -1, {Sent(250, cb::Up), Bar, Sent(150, cb::Up)}, 30.0f, -1},
      {"a standing drive", false, cmForce, dpsOff, -1, {Sent(250, 0x00)}, 0.0f, -1},
      {"a positioning move", true, cmForce, dpsDrive, -1, {Sent(250, cb::Up)}, 0.0f, -1},
      {"the force-exit countdown", true, cmForce, dpsOff, 500, {Sent(250, cb::Up)}, 0.0f, 499},
      {"no control", true, cmNoControl, dpsOff, -1, {Sent(250, cb::Up)}, 0.0f, -1},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    if (row.Driving) m.Drive.StartDirection(dsUp);
    m.Control.ControlMode = row.Mode;
    m.Positioning.DrivePointState = row.Move;
    m.Positioning.SlowPoint = 0;  // far ahead of a move upwards
    m.Positioning.StopPoint = -100;
    m.TestSequence.ForceExitCountdown = row.Countdown;
    m.Measurement.Force = m.Measurement.MeasuredForce = 30.0f;
    AnsweringUnstepped(c, 40.0f);
    EXPECT_EQ(Tick(m, TickControls(), c), row.Effects) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], row.Register3) << row.Name;
    EXPECT_FLOAT_EQ(c.Input, row.Register3 != 0.0f ? 30.0f : -1.0f) << row.Name;
    EXPECT_EQ(m.TestSequence.ForceExitCountdown, row.CountdownAfter) << row.Name;
    EXPECT_EQ(m.Positioning.DrivePointState, row.Move) << row.Name;
  }
}

// During a replay the shown force is 5 kN, its stress rate 0.9 × 20 and its
// piston speed 0.8 × 50; the device measures 30 kN, its rate 0.9 × 10 and
// its piston speed 0.8 × 10 (neither stress nor position moved).
TEST_F(MainLoopTick, TheControlStepTakesTheDevicesValuesWhileItReports) {
  struct TCase {
    const char* Name;
    TControlMode Mode;
    bool LinkOpen;
    float Input;
  } const cases[] = {
      {"force", cmForce, true, 30.0f},
      {"force, the device silent", cmForce, false, 5.0f},
      {"stress rate", cmVR, true, 9.0f},
      {"stress rate, the device silent", cmVR, false, 18.0f},
      {"piston speed", cmVA, true, 0.4f * 8.0f},
      {"piston speed, the device silent", cmVA, false, 0.4f * 40.0f},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Drive.StartDirection(dsUp);
    m.Control.ControlMode = row.Mode;
    m.Simulation.Simulating = true;
    m.Measurement.Force = 5.0f;
    m.RegisterTable[regStressRate] = 20.0f;
    m.Derived.PrevStress = 50.0f;
    m.Derived.PistonSpeed = 50.0f;
    m.Measurement.MeasuredForce = 30.0f;
    m.DeviceDerived.StressRate = 10.0f;
    m.DeviceDerived.Derived.PrevStress = 300.0f;
    m.DeviceDerived.Derived.PistonSpeed = 10.0f;
    AnsweringUnstepped(c, 40.0f);
    TTickSnapshot in = TickControls();
    in.Test.Move.Drive.SerialLinkRunning = row.LinkOpen;
    Tick(m, in, c);
    EXPECT_FLOAT_EQ(c.Input, row.Input) << row.Name;
  }
}

// A test driving down from impulse 1000 has reached 1500 (5 mm) and its
// path end of 10 mm; its drive back runs at 30 %.
TEST_F(MainLoopTick, ATestWhosePathEndIsReachedStopsWithinTheTick) {
  struct TCase {
    const char* Name;
    TDriveBackState DriveBack;
    std::vector<TEffectSeen> Effects;  // the stop's command at the old speed, then the tick's
    TDriveStatus DriveAfter;
  } const cases[] = {
      {"with a drive back", dbsYes, {Sent(250, 0x00), Bar, Sent(150, cb::Up)}, dsUp},
      {"without a drive back", dbsNo, {Sent(250, 0x00), Bar, Sent(150, 0x00)}, dsStop},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Drive.StartDirection(dsDown);
    m.Measurement.Impulses = m.Measurement.DeviceImpulses = 1500;
    m.Derived.PrevImpulses = m.DeviceDerived.Derived.PrevImpulses = 1500;
    m.Measurement.Path = 10.5f;
    m.ForceLimits.ForceLimit = 40.0f;
    m.TestSequence.TestRunning = true;
    m.TestSequence.TestStartImpulses = 1000;
    StoreRegisterBits(m.RegisterTable[regCommandWord], cw::Running);
    TTestParameter& p = m.TestParameters.TestParam;
    p.Exits = 10.0f;
    p.DriveBack = row.DriveBack;
    p.DriveBackSpeed = 30.0f;
    EXPECT_EQ(Tick(m, TickControls(), c), row.Effects) << row.Name;
    EXPECT_FALSE(m.TestSequence.TestRunning) << row.Name;
    EXPECT_EQ(m.Drive.DriveStatus, row.DriveAfter) << row.Name;
    EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), EndedWord) << row.Name;
    EXPECT_EQ(m.TestSequence.EndCountdown, EndFreezeTicks) << row.Name;
    EXPECT_FLOAT_EQ(m.ForceLimits.ForceLimit, 100.0f) << row.Name;
    if (row.DriveAfter != dsStop) {
      EXPECT_EQ(m.Positioning.DrivePointState, dpsDrive) << row.Name;
      EXPECT_EQ(m.Positioning.StopPoint, 1000) << row.Name;  // 6 mm up less the ramp
    }
  }
}

// A test past its force end, the direction bits already cleared.
TEST_F(MainLoopTick, TheForceExitCountdownEndsTheTestOnceTheForceFalls) {
  struct TCase {
    const char* Name;
    float Force;          // shown
    float MeasuredForce;  // by the device
    bool Replaying;
    std::int32_t Countdown;
    bool Stops;
    std::int32_t CountdownAfter;
  } const cases[] = {
      {"the force holds", 30.0f, 30.0f, false, 500, false, 499},
      {"the force falls below 25 kN", 20.0f, 20.0f, false, 500, true, -1},
      {"the countdown has run out", 30.0f, 30.0f, false, 0, true, -1},
      {"a replay shows less than the device measures", 20.0f, 30.0f, true, 500, false, 499},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    m.Drive.StartDirection(dsDown);
    m.Drive.ClearDirectionBits();
    m.Measurement.Force = row.Force;
    m.Measurement.MeasuredForce = row.MeasuredForce;
    m.Simulation.Simulating = row.Replaying;
    m.TestSequence.TestRunning = true;
    m.TestSequence.ForceExitCountdown = row.Countdown;
    m.TestParameters.TestParam.ExitF = 40.0f;
    m.TestParameters.TestParam.DriveBackSpeed = 30.0f;
    const std::vector<TEffectSeen> stopped = {Sent(250, 0x00), Bar, Sent(150, 0x00)};
    const std::vector<TEffectSeen> running = {Sent(250, 0x00)};
    EXPECT_EQ(Tick(m, TickControls(), c), row.Stops ? stopped : running) << row.Name;
    EXPECT_EQ(m.TestSequence.TestRunning, !row.Stops) << row.Name;
    EXPECT_EQ(m.TestSequence.ForceExitCountdown, row.CountdownAfter) << row.Name;
  }
}

// Finite inputs of extreme size from every side: the replay, the PC's test
// parameters and its camera cross-section (register 4), the calibration
// and the device. Every register the PC gets stays finite, tick after
// tick, and so do the values the control and the limits read.
TEST_F(MainLoopTick, ExtremeFiniteInputsLeaveEveryRegisterFinite) {
  constexpr float Huge = 3.4e38f;
  constexpr float Tiny = 1e-45f;
  constexpr std::int32_t Top = std::numeric_limits<std::int32_t>::max();
  struct TCase {
    const char* Name;
    bool Replay = false;       // lines of +-3.4e38 path and force
    float S0 = 100.0f;
    float L0 = 100.0f;
    float CameraArea = 0.0f;   // written as register 4 before every register write of the PC
    double ForceFactor = 0.01;
    double PistonAreaRelation = 1.0;
    float LengthPerImp = 10.0f;
    std::int16_t RawForce = 1000;  // every other record the other sign
    std::int32_t Impulses = 1000;  // every other record the negative
  } const cases[] = {
      {.Name = "a replay of 3.4e38 path and force", .Replay = true},
      {.Name = "a tiny S0", .S0 = Tiny},
      {.Name = "a tiny L0", .L0 = Tiny},
      {.Name = "a tiny camera cross-section", .CameraArea = Tiny},
      {.Name = "a huge force factor", .ForceFactor = 1e300, .RawForce = 32767},
      {.Name = "a huge piston-area factor", .ForceFactor = 1e30, .PistonAreaRelation = 1e300},
      {.Name = "a huge length per impulse", .LengthPerImp = Huge},
      {.Name = "a length per impulse beyond single precision",
       .LengthPerImp = std::numeric_limits<float>::infinity()},
      {.Name = "huge raw values", .ForceFactor = 1e35, .LengthPerImp = 1e30f, .RawForce = -32768, .Impulses = Top},
  };
  for (const TCase& row : cases) {
    TMachine m = TickMachine();
    TPIDControler c{loop};
    const TTickSnapshot in = TickControls();
    m.TestParameters.TestParam.S0 = row.S0;
    m.TestParameters.TestParam.L0 = row.L0;
    m.Measurement.LengthPerImp = row.LengthPerImp;
    m.Drive.LastDirection = dsDown;
    if (row.Replay) {
      std::string file = "s\tF\t\n";
      for (int line = 0; line < 4; ++line) file += "3.4e38\t3.4e38\t\n-3.4e38\t-3.4e38\t\n";
      m.Simulation.SimLines.SetText(file);
      m.Simulation.Simulating = true;
    }
    for (int tick = 0; tick < 8; ++tick) {
      const bool odd = tick % 2 != 0;
      TMeasurementRecord record;
      record.RawForce = odd ? static_cast<std::int16_t>(-1 - row.RawForce) : row.RawForce;
      record.Impulses = odd ? -row.Impulses : row.Impulses;
      record.HandWheelDir = 127;
      TRecordSnapshot at;
      at.ForceFactor = row.ForceFactor;
      at.PistonAreaRelation = row.PistonAreaRelation;
      at.Drive = in.Test.Move.Drive;
      TStepEffects out;
      steps::MeasurementRecord(m, record, at, out);
      if (row.Replay) steps::SecondTick(m, {});
      if (row.CameraArea != 0.0f) {
        m.RegisterTable[regCameraValue] = row.CameraArea;
        TCommandWordSnapshot word;
        word.Start.Drive = in.Test.Move.Drive;
        steps::ProcessCommandWord(m, word, c, out);
      }
      Tick(m, in, c);
      const std::string where = std::string(row.Name) + ", tick " + std::to_string(tick);
      for (int r = 0; r < static_cast<int>(m.RegisterTable.size()); ++r) {
        EXPECT_TRUE(std::isfinite(m.RegisterTable[r])) << where << ": register " << r << " is " << m.RegisterTable[r];
      }
      EXPECT_TRUE(std::isfinite(m.Measurement.Force)) << where;
      EXPECT_TRUE(std::isfinite(m.Measurement.MeasuredForce)) << where;
      EXPECT_TRUE(std::isfinite(m.Measurement.Path)) << where;
      EXPECT_TRUE(std::isfinite(m.Derived.PistonSpeed)) << where;
      EXPECT_TRUE(std::isfinite(m.DeviceDerived.StressRate)) << where;
      EXPECT_TRUE(std::isfinite(m.DeviceDerived.Derived.PistonSpeed)) << where;
    }
  }
}

// A stress beyond single precision (the replay's 3.4e38 kN on 100 mm²)
// leaves registers 8 and 5 as they were; the rate then starts again from
// the next finite stress, as at a test start.
TEST_F(MainLoopTick, AStressBeyondSinglePrecisionKeepsTheLastAndRestartsTheRate) {
  struct TStep {
    float Force;
    float Stress;      // register 8 after the tick
    float StressRate;  // register 5 after the tick
  } const steps[] = {
      {10.0f, 100.0f, 0.0f},    // the first tick of a test: no rate yet
      {20.0f, 200.0f, 100.0f},  // 100 N/mm² in a tick
      {3.4e38f, 200.0f, 100.0f},
      {20.0f, 200.0f, 0.0f},
      {30.0f, 300.0f, 100.0f},
  };
  TMachine m = TickMachine();
  TPIDControler c{loop};
  m.Simulation.Simulating = true;
  m.Derived.PrevStress = -1.0f;
  for (const TStep& step : steps) {
    m.Measurement.Force = step.Force;
    Tick(m, TickControls(), c);
    EXPECT_FLOAT_EQ(m.RegisterTable[regStress], step.Stress) << step.Force;
    EXPECT_FLOAT_EQ(m.RegisterTable[regStressRate], step.StressRate) << step.Force;
  }
}

}  // namespace

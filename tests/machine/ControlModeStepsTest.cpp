// The control modes over the whole machine: which force a start hands the
// controller, as the device reports or falls silent during a replay, and
// what the 100 ms steps make of the speed and the direction bits.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/ControlModeSteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"
#include "tests/machine/AnsweringController.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

TEST(ControlModeSteps, AStartTakesTheDevicesForceUnlessAReplayStandsInForASilentDevice) {
  struct TCase {
    const char* Name;
    bool Simulating;
    std::int32_t TicksWithoutRecord;
    bool LinkOpen;
    float Input;  // [kN]
  } const cases[] = {
      {"the device reports", false, 0, true, 12.0f},
      {"a replay beside a reporting device", true, 0, true, 12.0f},
      {"a replay while the device is silent", true, 10, true, 20.0f},
      {"a replay with the link closed", true, 0, false, 20.0f},
  };
  TVirtualEventLoop loop{50'000};
  for (const TCase& row : cases) {
    TMachine m;
    m.Simulation.Simulating = row.Simulating;
    m.LinkSupervision.TicksWithoutMeasurement = row.TicksWithoutRecord;
    m.Measurement.MeasuredForce = 12.0f;
    m.Measurement.Force = -20.0f;
    TPIDControler controller{loop};
    steps::StartForceControl(m, controller, 15.0f, {{2.0, 1.0, 0.0, 0.0}, false, row.LinkOpen});
    EXPECT_EQ(m.Control.ControlMode, cmForce) << row.Name;
    EXPECT_FLOAT_EQ(m.Control.ControlSetpoint, 15.0f) << row.Name;
    EXPECT_TRUE(m.Display.StateChanged) << row.Name;
    EXPECT_FLOAT_EQ(controller.Input, row.Input) << row.Name;
    EXPECT_FLOAT_EQ(controller.Kp, 2.0f) << row.Name;
  }
}

}  // namespace

namespace {

// A reporting machine at 50 % in a bar of 390 px (speed value 250 at a pump
// of 50) during a replay: the file shows -8 kN and a stress rate of 9, the
// device measures 12 kN at a rate of 1.
TMachine ReplayBesideTheDevice(TDriveStatus dir) {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Drive.StartDirection(dir);
  m.Simulation.Simulating = true;
  m.Measurement.Force = -8.0f;
  m.RegisterTable[regStressRate] = 9.0f;
  m.Measurement.MeasuredForce = 12.0f;
  m.DeviceDerived.StressRate = 1.0f;
  return m;
}

TDriveSnapshot PumpOf50() {
  TDriveSnapshot in;
  in.SerialLinkRunning = true;
  in.PumpSpeedMax = 50.0;
  return in;
}

TEST(ControlModeSteps, AForceStepMovesSpeedAndDirectionOnTheDevicesForce) {
  struct TCase {
    const char* Name;
    TDriveStatus Dir;
    std::int32_t TicksWithoutRecord;
    bool BitsHeld;  // else a force exit has cleared them
    float SetPoint;
    float Input;
    std::vector<TEffectSeen> Effects;  // the old speed first
    float Register3;                   // 0: the speed stays
  } const cases[] = {
      {"driving up", dsUp, 0, true, 30.0f, 12.0f, {Sent(250, cb::Up), Bar}, 38.0f},
      {"driving down", dsDown, 0, true, 30.0f, 12.0f, {Sent(250, cb::Down), Bar}, 38.0f},
      // Nothing leaves towards a silent device; the state keeps its direction.
      {"the device silent: the replay's force", dsUp, 10, true, 30.0f, 8.0f, {Sent(250, 0x00), Bar}, 42.0f},
      {"the speed as shown: only the direction", dsUp, 0, false, 42.0f, 12.0f, {}, 0.0f},
  };
  TVirtualEventLoop loop{50'000};
  for (const TCase& row : cases) {
    TMachine m = ReplayBesideTheDevice(row.Dir);
    m.LinkSupervision.TicksWithoutMeasurement = row.TicksWithoutRecord;
    if (!row.BitsHeld) m.Drive.ClearDirectionBits();
    TPIDControler c{loop};
    Answering(c, row.SetPoint);
    TStepEffects out;
    steps::ForceControlStep(m, c, PumpOf50(), out);
    EXPECT_FLOAT_EQ(c.Input, row.Input) << row.Name;
    EXPECT_EQ(Seen(out), row.Effects) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], row.Register3) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, row.Dir == dsUp ? cb::Up : cb::Down) << row.Name;
  }
}

// The caller has set the controller's input to 4.
TEST(ControlModeSteps, TheStressRateStepCountsItsApproachOnTheDevicesValuesThenStepsTheRate) {
  struct TCase {
    const char* Name;
    bool StressRate;  // else the piston-speed step
    bool Approaching;
    std::int32_t TicksWithoutRecord;
    float SetPoint;
    std::vector<TEffectSeen> Effects;
    float Register3;
    std::uint8_t BitsAfter;
    std::int32_t ApproachCountAfter;
    float EngageForceAfter;
  } const cases[] = {
      {"approaching at the device's low rate", true, true, 0, 10.0f, {}, 0.0f, cb::Up, 4, 12.0f},
      {"approaching, the device silent: the replay's rate", true, true, 10, 10.0f, {}, 0.0f, cb::Up, 0, -1.0f},
      {"the engaged stress rate", true, false, 0, 10.0f, {Sent(250, cb::Up), Bar}, 26.0f, cb::Up, 3, -1.0f},
      {"the piston speed", false, false, 0, 10.0f, {Sent(250, cb::Up), Bar}, 26.0f, cb::Up, 3, -1.0f},
      // 20 - 30 leaves no speed: the direction goes too.
      {"the piston speed at 0", false, false, 0, -26.0f, {Sent(250, cb::Up), Bar}, 0.0f, 0x00, 3, -1.0f},
  };
  TVirtualEventLoop loop{50'000};
  for (const TCase& row : cases) {
    TMachine m = ReplayBesideTheDevice(dsUp);
    m.LinkSupervision.TicksWithoutMeasurement = row.TicksWithoutRecord;
    m.Control.ControlMode = row.StressRate ? cmVR : cmVA;
    m.Control.Approaching = row.Approaching;
    m.Control.ApproachCount = 3;
    m.Control.EngageForce = -1.0f;
    TPIDControler c{loop};
    Answering(c, row.SetPoint);
    c.Input = 4.0f;
    TStepEffects out;
    if (row.StressRate) {
      steps::VRControlStep(m, c, PumpOf50(), out);
    } else {
      steps::RateControlStep(m, c, PumpOf50(), out);
    }
    EXPECT_EQ(Seen(out), row.Effects) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], row.Register3) << row.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, row.BitsAfter) << row.Name;
    EXPECT_EQ(m.Control.ApproachCount, row.ApproachCountAfter) << row.Name;
    EXPECT_FLOAT_EQ(m.Control.EngageForce, row.EngageForceAfter) << row.Name;
    EXPECT_EQ(m.Control.Approaching, row.Approaching) << row.Name;
  }
}

}  // namespace

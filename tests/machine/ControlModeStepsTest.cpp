// The control starts over the whole machine: which force the start hands
// the controller, as the device reports or falls silent during a replay.

#include <gtest/gtest.h>

#include "app/machine/ControlModeSteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"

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

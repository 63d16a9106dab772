// The PC's and the camera's messages over the whole machine, and the
// second's watchdogs: a table of the message, the effects in their order and
// the machine after.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/machine/PCMessageSteps.h"
#include "app/machine/UdpMessages.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

// Copies a built message's bytes into the vector form that Arrive takes as its payload.
std::vector<std::uint8_t> Bytes(const TByteString& s) { return {s.begin(), s.end()}; }

// A reporting machine at 50 % of a pump of 50, the device 500 impulses on.
TMachine ReportingMachine() {
  // Zero ticks without a measurement makes the device count as reporting, and a bar top of 195 in
  // a 390 px box puts the bar at 50 %.
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  // With 500 device impulses, zeroing the path gives the ImpulseOffset of -500 that
  // EachKindActsOnItsOwnPart expects.
  m.Measurement.DeviceImpulses = 500;
  return m;
}

// Both drive snapshots share one link, a pump of 50 and a maximum force of 80. That maximum is
// what bounds a force limit of 100 down to 80.
TCommandWordSnapshot Controls() {
  TDriveSnapshot drive;
  drive.SerialLinkRunning = true;
  drive.PumpSpeedMax = 50.0;
  drive.MaximumForce = 80.0;
  TCommandWordSnapshot in;
  in.Start.Drive = drive;
  in.Test.Move.Drive = drive;
  in.Test.VKGains = {1.0, 1000.0, 0.0, 1.0};
  return in;
}

struct TArrived {
  TMachine Machine;
  std::vector<std::string> Effects;
};

TArrived Arrive(std::uint8_t kind, const std::vector<std::uint8_t>& payload, TMachine m = ReportingMachine()) {
  TVirtualEventLoop loop{50'000};
  TPIDControler controller{loop};
  TStepEffects out;
  steps::PCMessage(m, kind, payload, "10.0.0.2", Controls(), controller, out);
  return {m, EffectNames(out)};
}

TEST(PCMessageSteps, ARegisterWriteOfTheSpeedSchedulesTheBarAndThenActsOnTheCommandWord) {
  const TArrived a = Arrive(urWriteRegister, Bytes(BuildWriteRegisterMessage(regSpeed, 30.0f)));
  EXPECT_FLOAT_EQ(a.Machine.RegisterTable[regSpeed], 30.0f);
  EXPECT_NE(a.Machine.PumpSpeed.PendingActions & act::BarFromRegister, 0u);
  // The action timer first; then the command word (0: no drive) sets the
  // speed from register 3 with a command at the old speed.
  EXPECT_EQ(a.Effects, (std::vector<std::string>{"action timer", "send 250", "show"}));
  // After the command word the speed reads the written 30, although the command already sent
  // carried the old speed.
  EXPECT_FLOAT_EQ(a.Machine.PumpSpeed.Speed(), 30.0f);
  // An accepted message resets the PC's watchdog to its full count.
  EXPECT_EQ(a.Machine.PCLink.PCWatchdog, PeerWatchdogSeconds);
}

TEST(PCMessageSteps, ARefusedRegisterWriteStillCountsAsThePCsSign) {
  // Register 20 is refused: nothing is sent or shown, yet the watchdog is still reset.
  const TArrived a = Arrive(urWriteRegister, Bytes(BuildWriteRegisterMessage(20, 1.0f)));
  EXPECT_TRUE(a.Effects.empty());
  EXPECT_FALSE(a.Machine.Display.StateChanged);
  EXPECT_EQ(a.Machine.PCLink.PCWatchdog, PeerWatchdogSeconds);
}

TEST(PCMessageSteps, EachKindActsOnItsOwnPart) {
  TTestParameter p;
  p.SetF0 = true;
  p.Sets0 = true;
  p.VKSetpoint = 6.0f;
  {
    const TArrived a = Arrive(urTestParameters, Bytes(BuildTestParametersMessage(p)));
    EXPECT_EQ(a.Effects, std::vector<std::string>{"zero force"});  // the device zeroes the force
    EXPECT_EQ(a.Machine.Measurement.ImpulseOffset, -500.0);        // the path is zeroed here
    EXPECT_TRUE(a.Machine.TestParameters.TestParamsFromPC);
    EXPECT_TRUE(a.Machine.TestParameters.TestParamsValid);
    EXPECT_FLOAT_EQ(a.Machine.TestParameters.TestParam.VKSetpoint, 6.0f);
  }
  {
    const TArrived a = Arrive(urForceLimit, Bytes(BuildSingleMessage(100.0f)));
    EXPECT_FLOAT_EQ(a.Machine.ForceLimits.ForceLimit, 80.0f) << "bounded by the maximum force";
    EXPECT_TRUE(a.Effects.empty());
  }
  {
    const TArrived a = Arrive(urAnalogOutput, Bytes(BuildSingleMessage(2.5f)));
    EXPECT_EQ(a.Effects, std::vector<std::string>{"analog 0"});
    EXPECT_FLOAT_EQ(a.Machine.PCLink.AnalogOutValue, 2.5f);
  }
  {
    const TArrived a = Arrive(urVASetpoint, Bytes(BuildSingleMessage(12.0f)));
    EXPECT_EQ(a.Machine.Control.ControlMode, cmVA);
    EXPECT_TRUE(a.Machine.Display.StateChanged);
  }
  {
    // A hello needs no payload; it marks the PC present and keeps the sender's host.
    const TArrived a = Arrive(urPCHello, {});
    EXPECT_TRUE(a.Machine.PCLink.PCPresent);
    EXPECT_EQ(a.Machine.PCLink.PCHost, "10.0.0.2");
  }
}

TEST(PCMessageSteps, APayloadTooShortForItsKindDoesNothing) {
  // Three bytes are too short for every listed kind. The watchdog staying at 0 shows that a short
  // message is not counted as the PC's sign, unlike a refused register write.
  for (const std::uint8_t kind : {urWriteRegister, urTestParameters, urForceLimit, urAnalogOutput, urVASetpoint,
                                  urCamera}) {
    const TArrived a = Arrive(kind, {1, 2, 3});
    EXPECT_TRUE(a.Effects.empty()) << int{kind};
    EXPECT_FALSE(a.Machine.Display.StateChanged) << int{kind};
    EXPECT_EQ(a.Machine.Control.ControlMode, cmNoControl) << int{kind};
    EXPECT_FALSE(a.Machine.PCLink.CameraPresent) << int{kind};
    EXPECT_EQ(a.Machine.PCLink.PCWatchdog, 0) << int{kind};
  }
}

// With the watchdog at 0 the PC counts as gone. Only a drive the PC started is stopped, and only a
// test the PC started marks the display changed.
TEST(PeerWatchdogs, APCThatWentAwayLeavesNothingRunningOnItsWord) {
  struct TCase {
    const char* Name;
    bool PCDrives;
    bool PCsTest;
    TDriveStatus DriveAfter;
  } const cases[] = {
      {"the PC's drive stops", true, false, dsStop},
      {"the operator's drive goes on", false, false, dsUp},
      {"the PC's test gives the buttons back", false, true, dsUp},
  };
  for (const TCase& c : cases) {
    TMachine m = ReportingMachine();
    m.PCLink.PCPresent = true;
    m.PCLink.PCWatchdog = 0;
    m.Drive.StartDirection(dsUp);
    m.PCLink.PCStartedDrive = c.PCDrives;
    m.TestSequence.PCStartedTest = c.PCsTest;
    // One call with the watchdog already at 0 is enough to drop the PC and run these releases.
    steps::PeerWatchdogs(m);
    EXPECT_FALSE(m.PCLink.PCPresent) << c.Name;
    EXPECT_EQ(m.Drive.DriveStatus, c.DriveAfter) << c.Name;
    EXPECT_FALSE(m.PCLink.PCStartedDrive) << c.Name;
    EXPECT_FALSE(m.TestSequence.PCStartedTest) << c.Name;
    EXPECT_EQ(m.Display.StateChanged, c.PCsTest) << c.Name;
  }
}

// A watchdog of 2 is not yet expired, so one call leaves the PC present and its drive going.
TEST(PeerWatchdogs, APCStillCountingDownKeepsItsDrive) {
  TMachine m = ReportingMachine();
  m.PCLink.PCPresent = true;
  m.PCLink.PCWatchdog = 2;
  m.Drive.StartDirection(dsUp);
  m.PCLink.PCStartedDrive = true;
  steps::PeerWatchdogs(m);
  EXPECT_TRUE(m.PCLink.PCPresent);
  EXPECT_EQ(m.Drive.DriveStatus, dsUp);
  EXPECT_TRUE(m.PCLink.PCStartedDrive);
}

}  // namespace

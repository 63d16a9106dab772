// The drive's stop and start over the whole machine: a table of the state
// before, what the controls say, and the state after.

#include <gtest/gtest.h>

#include <limits>
#include <variant>

#include "app/machine/CommandBits.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/DriveSteps.h"

namespace {

// A machine whose device reports and which drives down under the PC's word
// and a hand wheel, with a back-off and a positioning move under way.
TMachine DrivingMachine() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.Drive.StartDirection(dsDown);
  m.Drive.RefBackOff = true;
  m.Positioning.DrivePointState = dpsDrive;
  m.HandWheel.HandWheelDriving = true;
  m.PCLink.PCStartedDrive = true;
  StoreRegisterBits(m.RegisterTable[regCommandWord], 0x0800u | cw::DriveDown);
  StoreRegisterBits(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit | cfg::NoCrossHead);
  return m;
}

TEST(DriveSteps, AStopLetsGoOfEveryDirectionAndEveryOwner) {
  TMachine m = DrivingMachine();
  steps::StopDrive(m);
  EXPECT_EQ(m.Drive.DriveStatus, dsStop);
  EXPECT_EQ(m.Drive.CommandByte & cb::Directions, 0);
  EXPECT_EQ(m.Drive.LastDirection, dsDown);  // kept: it picks the piston-area factor
  EXPECT_FALSE(m.Drive.RefBackOff);
  EXPECT_EQ(m.Positioning.DrivePointState, dpsOff);
  EXPECT_FALSE(m.HandWheel.HandWheelDriving);
  EXPECT_FALSE(m.PCLink.PCStartedDrive);
  EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), 0x0800u);  // the test bit stays
  EXPECT_EQ(RegisterBits(m.RegisterTable[regConfigBits]), static_cast<std::uint32_t>(cfg::NoCrossHead));
}

TEST(DriveSteps, AStartIsRefusedWhileTheDeviceIsSilentTheSetUpHoldsOrASwitchForbidsIt) {
  struct TCase {
    const char* Name;
    std::int32_t TicksWithoutRecord;
    bool LinkOpen;
    TNetworkSetupStage Setup;
    int RefMode;
    std::uint16_t Status;
    TDriveStatus Dir;
    bool Starts;
  } const cases[] = {
      {"reporting device", 0, true, nssIdle, rpOff, 0, dsUp, true},
      {"silent device", 10, true, nssIdle, rpOff, 0, dsUp, false},
      {"closed link", 0, false, nssIdle, rpOff, 0, dsDown, false},
      {"set-up installing", 0, true, nssInstalling, rpOff, 0, dsUp, false},
      {"into the top switch", 0, true, nssIdle, rpUp, ds::RefUp, dsUp, false},
      {"away from the top switch", 0, true, nssIdle, rpUp, ds::RefUp, dsDown, true},
      {"switches ignored", 0, true, nssIdle, rpBoth2, ds::RefUp, dsUp, true},
  };
  for (const TCase& c : cases) {
    TMachine m;
    m.LinkSupervision.TicksWithoutMeasurement = c.TicksWithoutRecord;
    m.NetworkSetup.NetworkSetupStage = c.Setup;
    m.Measurement.DeviceStatus = c.Status;
    m.HandWheel.HandWheelDriving = true;
    m.Drive.BackOffsInARow = 2;
    StoreRegisterBits(m.RegisterTable[regCommandWord], 0x0800u | cw::DriveUp | cw::DriveDown);
    const TMachine before = m;
    const bool started = steps::DriveTowards(m, c.Dir, {c.RefMode, c.LinkOpen});
    EXPECT_EQ(started, c.Starts) << c.Name;
    EXPECT_EQ(steps::DriveMayStart(before, c.Dir, {c.RefMode, c.LinkOpen}), c.Starts) << c.Name;
    if (c.Starts) {
      EXPECT_EQ(m.Drive.DriveStatus, c.Dir) << c.Name;
      const std::uint32_t bit = c.Dir == dsUp ? cw::DriveUp : cw::DriveDown;
      EXPECT_EQ(RegisterBits(m.RegisterTable[regCommandWord]), 0x0800u | bit) << c.Name;  // one direction only
      EXPECT_FALSE(m.HandWheel.HandWheelDriving) << c.Name;
      EXPECT_EQ(m.Drive.BackOffsInARow, 0) << c.Name;
    } else {
      EXPECT_EQ(m.Drive.DriveStatus, before.Drive.DriveStatus) << c.Name;
      EXPECT_EQ(m.Drive.CommandByte, before.Drive.CommandByte) << c.Name;
      EXPECT_EQ(m.RegisterTable, before.RegisterTable) << c.Name;
      EXPECT_TRUE(m.HandWheel.HandWheelDriving) << c.Name;
    }
  }
}

}  // namespace

namespace {

// A machine with its bar in a box of 390 px at 50 %, driving up, whose
// device reports.
TMachine MachineAtHalfSpeed() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.Drive.StartDirection(dsUp);
  m.HandWheel.HandWheelFeedback = 9;
  return m;
}

TDriveSnapshot FullPumpOf(double pumpSpeedMax) {
  TDriveSnapshot in;
  in.SerialLinkOpen = true;
  in.PumpSpeedMax = pumpSpeedMax;
  return in;
}

TEST(DriveSteps, ANewSpeedSendsOneCommandAtTheOldSpeedBeforeTheBarMoves) {
  struct TCase {
    const char* Name;
    float Asked;
    bool Sends;
    int BarTop;
    float Register3;
  } const cases[] = {
      {"the speed shown", 50.0f, false, 195, 0.0f},
      {"a new speed", 20.0f, true, 312, 20.0f},
      {"beyond full speed", 150.0f, true, 0, 100.0f},
      {"lost arithmetic", std::numeric_limits<float>::quiet_NaN(), true, 390, 0.0f},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineAtHalfSpeed();
    TStepEffects out;
    steps::SetSpeed(m, c.Asked, FullPumpOf(50.0), out);
    EXPECT_EQ(m.PumpSpeed.BarTop, c.BarTop) << c.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regSpeed], c.Register3) << c.Name;
    if (!c.Sends) {
      EXPECT_TRUE(out.empty()) << c.Name;
      EXPECT_EQ(m.PumpSpeed.PendingActions, 0u) << c.Name;
      continue;
    }
    ASSERT_EQ(out.size(), 2u) << c.Name;
    const auto* sent = std::get_if<TSendDriveEffect>(&out[0]);
    ASSERT_NE(sent, nullptr) << c.Name;
    EXPECT_EQ(sent->Command.SpeedValue, 250) << c.Name;  // the old 50 % of 50
    EXPECT_EQ(sent->Command.CommandByte, m.Drive.CommandByte) << c.Name;
    EXPECT_EQ(sent->Command.HandWheelFeedback, 9) << c.Name;
    EXPECT_TRUE(std::holds_alternative<TShowSpeedEffect>(out[1])) << c.Name;
    EXPECT_EQ(m.PumpSpeed.PendingActions, static_cast<std::uint32_t>(act::BarFromRegister)) << c.Name;
  }
}

TEST(DriveSteps, TheCommandNowLosesOnlyTheDirectionsTheMomentForbids) {
  struct TCase {
    const char* Name;
    float Force;
    bool SettingsPage;
    bool LinkOpen;
    bool KeepsDirection;
  } const cases[] = {
      {"within the limit", 5.0f, false, true, true},
      {"past the limit", 70.0f, false, true, false},
      {"past the limit on the settings page", 70.0f, true, true, true},
      {"no link", 5.0f, false, false, false},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineAtHalfSpeed();
    m.LinkSupervision.TicksWithoutMeasurement = 0;
    m.ForceLimits.ForceLimit = 60.0f;
    m.Measurement.Force = c.Force;
    TDriveSnapshot in = FullPumpOf(50.0);
    in.SettingsPageShown = c.SettingsPage;
    in.SerialLinkOpen = c.LinkOpen;
    const TDriveCommand command = steps::DriveCommandNow(m, in);
    EXPECT_EQ((command.CommandByte & cb::Directions) != 0, c.KeepsDirection) << c.Name;
    EXPECT_EQ(command.SpeedValue, 250) << c.Name;
    EXPECT_EQ(m.Drive.CommandByte & cb::Directions, cb::Up) << c.Name;  // the state keeps its direction
  }
}

}  // namespace

// Every path that sends a drive command, at the moment where its command
// used to leave before the tick's checks: nothing that leaves carries a
// direction past the force limit or into an active switch. What is checked
// is every drive frame that reached the device, not only the tick's last.

#include <algorithm>

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

class DriveCommandLeaving : public TMainLoopTest {
 protected:
  // A record reaches the program (one serial poll), no tick runs.
  void RecordArrives() {
    window.DeviceSends(srMeasurement, MeasurementReportBytes(report));
    Collect();
  }
  void WheelOn() {
    ControlOf<TGroupBox>(F(), "GroupBox_Fuehlrad")->SetVisible(true);
    ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(true);
  }
  bool AnyMoving(std::size_t from) const {
    return std::any_of(drives.begin() + static_cast<std::ptrdiff_t>(from), drives.end(),
                       [](const TDriveCommandSeen& c) { return c.Moving(); });
  }
  bool AnyUp(std::size_t from) const {
    return std::any_of(drives.begin() + static_cast<std::ptrdiff_t>(from), drives.end(),
                       [](const TDriveCommandSeen& c) { return c.Up(); });
  }
};

TEST_F(DriveCommandLeaving, TheWheelsSpeedCommandPastTheForceLimitCarriesNoDirection) {
  WheelOn();
  F().SetForceLimit(60.0f);
  ReportForce(70.0f);
  F().BitBtn_OpenMouseDown(nullptr, mbLeft, 0, 1, 1);  // "Öffnen" held
  ASSERT_EQ(MachineOf(F()).Drive.DriveStatus, dsDown);
  const std::size_t from = drives.size();
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 255;  // the wheel turned: its speed goes out at once
  RecordArrives();
  ASSERT_GT(drives.size(), from) << "the wheel's speed command left";
  EXPECT_FALSE(AnyMoving(from)) << "a command with a direction left at 70 kN";
  Tick();
  EXPECT_FALSE(AnyMoving(from));
}

TEST_F(DriveCommandLeaving, TheWheelsSpeedCommandCarriesNoDirectionIntoTheSwitch) {
  WheelOn();
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  F().BitBtn_CloseMouseDown(nullptr, mbLeft, 0, 1, 1);  // "Schließen" held: up
  ASSERT_EQ(MachineOf(F()).Drive.DriveStatus, dsUp);
  const std::size_t from = drives.size();
  report.Status = ds::RefUp;  // the top switch comes on
  report.HandWheelDir = -1;   // and the wheel turns away from it
  report.HandWheelSpeed = 255;
  RecordArrives();
  ASSERT_GT(drives.size(), from) << "the wheel's speed command left";
  EXPECT_FALSE(AnyUp(from)) << "a command drove up into the active top switch";
  Tick();
  EXPECT_FALSE(AnyUp(from));
}

TEST_F(DriveCommandLeaving, TheControlStepOfARunningTestSendsNoDirectionIntoTheSwitch) {
  ControlOf<TFloatEdit>(F(), "Edit_Ctrl_VK_Kp")->SetValue(0.5);
  ControlOf<TFloatEdit>(F(), "Edit_Ctrl_VK_Tn")->SetValue(1.0);
  ControlOf<TFloatEdit>(F(), "Edit_Ctrl_VK_Tv")->SetValue(0.0);
  ControlOf<TFloatEdit>(F(), "Edit_Ctrl_VK_ApFak")->SetValue(1.0 / 6.0);
  ControlOf<TFloatEdit>(F(), "Edit_MinimumSpeedUp")->SetValue(5.0);
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.L0 = 100.0f;
  p.S0 = 100.0f;
  p.VKSetpoint = 30.0f;
  p.TestMode = tmControlVK;
  p.StartDriveMode = tdmClose;  // closing drives up here
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  F().StartTest();
  Tick(5);
  ASSERT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmVA);
  ASSERT_TRUE(LastDrive().Up());
  const std::size_t from = drives.size();
  const float speedBefore = F().GetSpeed();
  report.Status = ds::RefUp;  // the piston stands still: the control keeps raising the speed
  Tick();
  EXPECT_NE(F().GetSpeed(), speedBefore) << "the control step changed the speed, which sends at once";
  ASSERT_GE(drives.size(), from + 2) << "the control step's command and the tick's";
  EXPECT_FALSE(AnyUp(from)) << "a command drove up into the active top switch";
}

TEST_F(DriveCommandLeaving, ABackOffAskedPastTheLimitWaitsForTheForceThenLeavesAwayFromTheSwitch) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  F().SetForceLimit(60.0f);
  F().SetSpeed(40.0f);
  F().DriveUp();
  Tick();
  ASSERT_TRUE(LastDrive().Up());
  const std::size_t from = drives.size();
  report.Status = ds::RefUp;  // the top switch and 70 kN in one record
  ReportForce(70.0f);
  Tick();
  F().RefPointHit();  // a back-off, down, asked while 70 kN is past the limit
  ASSERT_EQ(MachineOf(F()).Drive.DriveStatus, dsDown);
  Collect();
  Tick(3);  // the switch stays on: every record asks again
  EXPECT_FALSE(AnyMoving(from)) << "a command drove at 70 kN";
  ReportForce(20.0f);
  Tick(3);
  const auto firstMoving = std::find_if(drives.begin() + static_cast<std::ptrdiff_t>(from), drives.end(),
                                        [](const TDriveCommandSeen& c) { return c.Moving(); });
  ASSERT_NE(firstMoving, drives.end()) << "the back-off never left once the force allowed";
  EXPECT_TRUE(firstMoving->Down()) << "away from the top switch";
  EXPECT_FALSE(AnyUp(from));
}

TEST_F(DriveCommandLeaving, OnTheSettingsPageCalibrationDrivesPastTheForceLimit) {
  ControlOf<TPageControl>(F(), "PageControl1")->SetActivePage(ControlOf<TTabSheet>(F(), "TabSheet_setup"));
  F().SetForceLimit(60.0f);
  ReportForce(70.0f);
  Tick();
  const std::size_t from = drives.size();
  F().BitBtn_OpenMouseDown(nullptr, mbLeft, 0, 1, 1);
  F().SetSpeed(30.0f);  // its immediate command
  Tick(3);
  ASSERT_GT(drives.size(), from);
  EXPECT_TRUE(drives[from].Down()) << "the speed bar's immediate command";
  EXPECT_TRUE(LastDrive().Down()) << "and the ticks'";
}

}  // namespace
}  // namespace mainloop_test

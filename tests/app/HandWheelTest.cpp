// The hand wheel: its torque feedback, its speed filter and the drive it
// commands, 127 as "no wheel", and switching it off.

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

class HandWheel : public TMainLoopTest {
 protected:
  HandWheel() {
    // Activating the wheel is a checkbox state that every test here starts from.
    ControlOf<TGroupBox>(F(), "GroupBox_Fuehlrad")->SetVisible(true);  // a wheel is connected
    ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(true);
  }
};

TEST_F(HandWheel, TorqueGrowsWithTheForceAndSaturates) {
  struct TCase {
    float limit;
    float force;
    std::uint8_t torque;
  };
  // Torque is |force|/limit·255, rounded and capped at 255: 20 of 40 → 128, 48 of 40 → 255. With a
  // limit of 0 or below, the cases fit a 120 kN scale: 60 → 128, 5 → 11, 0 → 0.
  const TCase cases[] = {{40, 20, 128}, {40, 48, 255}, {40, -20, 128}, {40, 400, 255},
                         {0, 60, 128},  {0, 0, 0},     {-10, 5, 11},   {100, 100, 255}};
  for (const auto& c : cases) {
    ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(c.limit > 0 ? 120.0 : 0.0);
    F().SetForceLimit(c.limit);
    // SetForceLimit with a maximum of 0 would give 0, so a negative limit is written into the
    // machine directly.
    if (c.limit < 0) MachineOf(F()).ForceLimits.ForceLimit = c.limit;
    ReportForce(c.force);
    Tick();
    EXPECT_EQ(LastDrive().HandWheelFeedback, c.torque) << c.limit << "/" << c.force;
  }
}

TEST_F(HandWheel, TurningTowardsClosingDrivesAtTheFilteredSpeed) {
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 255;
  // Each record moves the filtered speed a tenth of the way to 100: 0 → 10, 10 → 19, 19 → 27.1.
  const float expected[] = {10.0f, 19.0f, 27.1f};
  for (float e : expected) {
    Tick();  // one record a tick
    EXPECT_NEAR(MachineOf(F()).HandWheel.HandWheelSpeedFiltered, e, 1e-3);
    EXPECT_NEAR(F().GetSpeed(), e, 0.2f);  // the bar's resolution
    EXPECT_TRUE(LastDrive().Up());
  }
}

TEST_F(HandWheel, ADirectionIsActedUponOnceWhenItChanges) {
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 100;
  // Three ticks let the filtered speed build, so the wheel's drive is running before the direction
  // changes.
  Tick(3);
  EXPECT_TRUE(LastDrive().Up());
  report.HandWheelDir = 0;
  Tick();
  // The change from 1 to 0 stops the drive once.
  EXPECT_FALSE(LastDrive().Moving());
  // Records with 0 after that change nothing: another drive stays.
  F().DriveDown();
  Tick(3);
  EXPECT_TRUE(LastDrive().Down());
  report.HandWheelDir = -1;
  Tick();
  // A change to -1 here still leaves the last command driving down.
  EXPECT_TRUE(LastDrive().Down());
}

TEST_F(HandWheel, NoWheelIsNoTurnAndStopsADrivingWheelOnce) {
  // 127 counts as no wheel, so it does not turn anything.
  report.HandWheelDir = 127;
  Tick(3);
  EXPECT_FALSE(LastDrive().Moving());
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 100;
  Tick(2);
  EXPECT_TRUE(LastDrive().Up());
  report.HandWheelDir = 127;
  Tick();
  // The switch to 127 stops the wheel's own drive, but only this once.
  EXPECT_FALSE(LastDrive().Moving());
  F().DriveDown();  // the operator drives; the absent wheel stops nothing more
  Tick(3);
  EXPECT_TRUE(LastDrive().Down());
}

TEST_F(HandWheel, AControlModeMakesTheWheelInactive) {
  MachineOf(F()).Control.ControlMode = cmVR;
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 255;
  ReportForce(50.0f);
  Tick(3);
  // In a control mode the feedback reads 1, and the filter is reset to 0 instead of building from
  // full speed.
  EXPECT_EQ(LastDrive().HandWheelFeedback, 1);
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_EQ(MachineOf(F()).HandWheel.HandWheelSpeedFiltered, 0.0f);
}

TEST_F(HandWheel, ATestThatDrivesItselfKeepsTheWheelOutButGetsItsTorque) {
  MachineOf(F()).TestSequence.TestRunning = true;
  MachineOf(F()).TestParameters.TestParam.StartDriveMode = tdmClose;
  report.HandWheelDir = -1;
  report.HandWheelSpeed = 255;
  // 50 of 100 kN gives 128, the same torque as without a test.
  ReportForce(50.0f);  // half the limit of 100 kN
  Tick(3);
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_EQ(LastDrive().HandWheelFeedback, 128);
  // The wheel's full-speed turn reaches neither the direction bits nor the speed word.
  EXPECT_EQ(LastDrive().SpeedWord, 0);
}

TEST_F(HandWheel, SwitchingTheWheelOffStopsItsDriveAndDisablesTheTest) {
  report.HandWheelDir = 1;
  report.HandWheelSpeed = 100;
  Tick(2);
  ASSERT_TRUE(LastDrive().Up());
  ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(false);
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
  // With the wheel off, the feedback reads 1, as it does in a control mode.
  EXPECT_EQ(LastDrive().HandWheelFeedback, 1);
  EXPECT_FALSE(ControlOf<TTrackBar>(F(), "TrackBar_Fuehlrad")->Enabled());
  EXPECT_FALSE(ControlOf<TCheckBox>(F(), "CheckBox_FuehlradTest")->Enabled());
  F().DriveUp();  // later drives are the operator's, left alone
  Tick(2);
  EXPECT_TRUE(LastDrive().Up());
}

TEST_F(HandWheel, TestModeTakesTheTorqueFromTheSlider) {
  ControlOf<TTrackBar>(F(), "TrackBar_Fuehlrad")->SetPosition(200);
  ControlOf<TCheckBox>(F(), "CheckBox_FuehlradTest")->SetChecked(true);
  // Checking test mode copies the slider position into the machine at once, before any tick.
  EXPECT_EQ(MachineOf(F()).HandWheel.HandWheelFeedback, 200);
  ReportForce(80.0f);
  Tick();
  EXPECT_EQ(LastDrive().HandWheelFeedback, 200);
  ControlOf<TCheckBox>(F(), "CheckBox_FuehlradTest")->SetChecked(false);
  Tick();
  // 80/100·255 = 204, so turning test mode off brings back the force-based torque.
  EXPECT_EQ(LastDrive().HandWheelFeedback, 204);  // 80 of 100 kN
  // A click on the bad-contact panel also switches the wheel off.
  F().Panel_MsgBadContactClick(nullptr);
  EXPECT_FALSE(ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->Checked());
}

}  // namespace
}  // namespace mainloop_test

// The safety rules at the moments where they used to slip: a refused request
// between a switch hit and the tick, a setting changed while the device is
// briefly silent, a force that passes its limit between two ticks, and a
// switch that stays active under back-offs.

#include <fstream>

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

class SafetyRules : public TMainLoopTest {
 protected:
  // A record reaches the program (one serial poll), no tick runs.
  void RecordArrives() {
    window.DeviceSends(srMeasurement, MeasurementReportBytes(report));
    Collect();
  }
};

TEST_F(SafetyRules, ARefusedWheelTurnChangesNothingAndTheHitStillBacksOff) {
  ControlOf<TGroupBox>(F(), "GroupBox_Fuehlrad")->SetVisible(true);
  ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(true);
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  F().SetSpeed(40.0f);
  F().DriveUp();  // the operator's drive, closing
  report.Status = ds::RefUp;
  RecordArrives();  // the hit is pending until the tick
  report.HandWheelDir = 1;  // the wheel asks for "up" too: refused
  report.HandWheelSpeed = 255;
  RecordArrives();
  EXPECT_TRUE(MachineOf(F()).Drive.RefHit) << "a refused request keeps the pending hit";
  EXPECT_FALSE(MachineOf(F()).HandWheel.HandWheelDriving) << "the wheel does not take over the operator's drive";
  EXPECT_FLOAT_EQ(F().GetSpeed(), 40.0f) << "nor does it set its speed";
  Tick();
  EXPECT_TRUE(LastDrive().Down()) << "the tick backs off the switch";
}

TEST_F(SafetyRules, AnAllowedWheelTurnSetsSpeedAndDirection) {
  ControlOf<TGroupBox>(F(), "GroupBox_Fuehlrad")->SetVisible(true);
  ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(true);
  report.HandWheelDir = -1;
  report.HandWheelSpeed = 255;
  RecordArrives();
  EXPECT_TRUE(MachineOf(F()).HandWheel.HandWheelDriving);
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsDown);
  EXPECT_FLOAT_EQ(F().GetSpeed(), 10.0f);
}

TEST_F(SafetyRules, ASwitchThatBecomesGuardedDuringASilenceStopsTheDriveAtTheTick) {
  report.Status = ds::RefUp;  // the switch is active, but mode "off" ignores it
  Tick();
  F().DriveUp();
  Tick();
  ASSERT_TRUE(LastDrive().Up());
  feeding = false;  // the device goes quiet for a few ticks
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  Tick();
  EXPECT_FALSE(LastDrive().Up()) << "no tick sends a direction into a switch now active";
}

TEST_F(SafetyRules, TheForceLimitStopsTheDriveWhenTheRecordArrivesNotAtTheNextTick) {
  F().SetForceLimit(10.0f);
  F().DriveDown();
  Tick();
  ASSERT_TRUE(LastDrive().Down());
  ReportForce(10.5f);
  RecordArrives();
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte & cb::Directions, 0);
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
}

TEST_F(SafetyRules, TheMaximumForceStopsTheDriveWhenTheRecordArrives) {
  F().SetForceLimit(0.0f);
  MachineOf(F()).ForceLimits.ForceLimit = 0.0f;  // no force limit: only the maximum force guards
  F().DriveUp();
  Tick();
  ReportForce(121.0f);
  RecordArrives();
  EXPECT_TRUE(MachineOf(F()).ForceLimits.ForceOverMax);
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte & cb::Directions, 0);
}

TEST_F(SafetyRules, TheWheelNeverDrivesPastTheForceLimitBetweenTicks) {
  ControlOf<TGroupBox>(F(), "GroupBox_Fuehlrad")->SetVisible(true);
  ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(true);
  F().SetForceLimit(10.0f);
  ReportForce(15.0f);
  report.HandWheelSpeed = 255;
  for (int reversal = 0; reversal < 6; ++reversal) {
    report.HandWheelDir = static_cast<std::int8_t>(reversal % 2 == 0 ? 1 : -1);
    RecordArrives();
    RecordArrives();
  }
  Tick();
  for (const TDriveCommandSeen& c : drives) EXPECT_FALSE(c.Moving()) << "a command drove at 15 kN";
}

TEST_F(SafetyRules, BackOffsFromOneInputKeepTheirDirectionAndStopAfterThree) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpBoth2);  // both switches on one input
  ControlOf<TFloatEdit>(F(), "Edit_RefPointBack")->SetValue(1.0);
  F().DriveUp();
  report.Status = ds::RefUp;  // and it stays active
  std::vector<TDriveStatus> backOffs;
  for (int tick = 0; tick < 200; ++tick) {
    const TDriveStatus before = MachineOf(F()).Drive.DriveStatus;
    const bool wasBackingOff = MachineOf(F()).Drive.RefBackOff;
    // The piston follows the command.
    if (LastDrive().Up()) report.Impulses -= 20;
    if (LastDrive().Down()) report.Impulses += 20;
    Tick();
    if (MachineOf(F()).Drive.RefBackOff && (!wasBackingOff || before == dsStop)) backOffs.push_back(MachineOf(F()).Drive.DriveStatus);
  }
  ASSERT_EQ(backOffs.size(), 3u);
  for (TDriveStatus dir : backOffs) EXPECT_EQ(dir, dsDown) << "away from the drive that ran into the switch";
  EXPECT_FALSE(LastDrive().Moving()) << "the switch is still active: the drive stays stopped";
  F().DriveDown();  // the operator drives again
  Tick();
  EXPECT_TRUE(MachineOf(F()).Drive.RefBackOff) << "a new drive onto the active switch starts a new series";
}

TEST(RejectedSetting, StartUpRunsToItsEndOnTheDefaultAndReportsTheValue) {
  apptest::TMainWindowUnderTest w;
  std::ofstream(w.WorkDir() / "kx.ini") << "[Force]\nMaximumForce=50\n"
                                           "[Displacement]\nRefPointMode=7\n"
                                           "[Setup]\nPistonRelation=1.25\nPump Speed Max=80\n";
  const std::size_t reportedBefore = w.Exceptions.size();
  // A second window in the prepared folder is the start-up under test.
  TForm_Main f(&w.Application(), w.F().Environment());
  EXPECT_FLOAT_EQ(MachineOf(f).ForceLimits.ForceLimit, 10.0f) << "start-up reached its force limit";
  EXPECT_EQ(ControlOf<TRadioGroup>(f, "RadioGroup_RefPointMode")->ItemIndex(), rpBoth1) << "the key's default";
  EXPECT_DOUBLE_EQ(ControlOf<TFloatEdit>(f, "Edit_PistonAreaRelation")->Value(), 1.25);
  EXPECT_DOUBLE_EQ(ControlOf<TFloatEdit>(f, "Edit_PumpSpeedMax")->Value(), 80.0);
  EXPECT_EQ(w.Exceptions.size(), reportedBefore + 1) << "the rejected value is still reported";
}

}  // namespace
}  // namespace mainloop_test

// Drive directions, the reference-switch guard and back-off, stopping, and
// the hold-to-run buttons under real pointer routing of the form.

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

using Drive = TMainLoopTest;

// Tests of the drive logic. They cover which directions each reference-point mode allows and how a
// direction is written into the command byte and the PC's command word. They also cover how close
// and open map to up and down, and how the hold-to-run buttons stop through the form's own pointer
// routing. Each test sets window controls and machine state, calls the form or ticks the main
// loop, then checks the machine state or the last drive frame seen.
struct TGuardCase {
  int mode;
  // In the table, status 1 refuses up under rpUp and rpBoth1 and refuses down under rpDn; status 2
  // refuses down under rpBoth1.
  std::uint16_t status;
  bool backingOff;
  bool upAllowed;
  bool downAllowed;
};

TEST_F(Drive, ReferenceSwitchesGuardTheDirections) {
  // rpOff allows both directions even with status 3. rpBoth1 with status 0 refuses both while
  // backing off. rpBoth2 with status 3 allows both, whether backing off or not.
  const TGuardCase cases[] = {
      {rpOff, 3, false, true, true},    {rpUp, 1, false, false, true},  {rpUp, 2, false, true, true},
      {rpDn, 1, false, true, false},    {rpBoth1, 1, false, false, true}, {rpBoth1, 2, false, true, false},
      {rpBoth1, 0, true, false, false}, {rpBoth2, 3, false, true, true},  {rpBoth2, 3, true, true, true},
  };
  // One fixture serves all cases, so each case sets mode, status and back-off afresh instead of
  // inheriting the previous one.
  for (const auto& c : cases) {
    ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(c.mode);
    MachineOf(F()).Measurement.DeviceStatus = c.status;
    MachineOf(F()).Drive.RefBackOff = c.backingOff;
    EXPECT_EQ(F().DirectionAllowed(dsUp), c.upAllowed) << c.mode << "/" << c.status;
    EXPECT_EQ(F().DirectionAllowed(dsDown), c.downAllowed) << c.mode << "/" << c.status;
  }
}

TEST_F(Drive, ARefusedDirectionChangesNothing) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  report.Status = ds::RefUp;
  // No tick follows the record, so DriveUp's refusal is checked before any tick's guard could stop
  // the drive.
  window.DeviceSends(2, MeasurementReportBytes(report));  // the record is in, the tick not yet
  // RefHit is cleared so the refusal cannot come from a hit already recorded.
  MachineOf(F()).Drive.RefHit = false;
  const std::uint8_t before = MachineOf(F()).Drive.CommandByte;
  F().DriveUp();
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte, before);
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  // Down leads away from the top switch under rpUp, so it is accepted.
  F().DriveDown();
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsDown);
}

TEST_F(Drive, ANewDirectionReplacesTheOldInOneByte) {
  MachineOf(F()).RegisterTable[regCommandWord] = 0x0801;
  F().DriveDown();
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte & 3, 2);
  // This word has bit 16 and the down bit set. DriveUp must leave exactly 0x0801: the up bit
  // replaces the down bit and bit 16 is cleared.
  MachineOf(F()).RegisterTable[regCommandWord] = 0x10802;
  F().DriveUp();
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte & 3, 1);
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regCommandWord], 0x0801);  // bit 16 gone too
  EXPECT_EQ(MachineOf(F()).Drive.LastDirection, dsUp);
}

TEST_F(Drive, CloseAndOpenFollowToolDirectionAndCrossHead) {
  struct TCase {
    bool toolReversed;
    bool crossHeadBox;
    std::uint16_t flag;
    bool close;
    TDriveStatus expected;
  };
  // With the cross-head box unchecked, the flag changes nothing (flag 1, close, still up). The
  // reversed tool and the checked box with a nonzero flag each flip the direction, and together
  // they cancel.
  const TCase cases[] = {
      {false, false, 0, true, dsUp},  {false, false, 0, false, dsDown}, {true, false, 0, true, dsDown},
      {true, true, 1, true, dsUp},    {false, true, 1, true, dsDown},   {false, true, 2, true, dsDown},
      {false, false, 1, true, dsUp},  {true, true, 7, false, dsDown},
  };
  for (const auto& c : cases) {
    ControlOf<TCheckBox>(F(), "CheckBox_ToolDirection")->SetChecked(c.toolReversed);
    ControlOf<TCheckBox>(F(), "CheckBox_CrossHead")->SetChecked(c.crossHeadBox);
    MachineOf(F()).TestParameters.TestParam.HasCrossHead = c.flag;
    F().DriveCloseOpen(c.close);
    EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, c.expected) << c.toolReversed << c.crossHeadBox << c.flag << c.close;
  }
}

TEST_F(Drive, StopClearsDirectionMoveAndThePCsDriveBits) {
  // A distance drive puts positioning in dpsDrive, so StopDrive has a state to clear.
  F().DriveDistance(true, 10.0f);
  ASSERT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsDrive);
  MachineOf(F()).RegisterTable[regCommandWord] = 0x0801;
  F().SetForceRange(2);
  F().StopDrive();
  // Force range 2 sets 0x04 in the command byte; StopDrive clears only the direction bits, so 0x04
  // is all that remains.
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte, 0x04);  // the force range bit stays
  EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsOff);
  EXPECT_FALSE(RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], 1));
  // 0x0801 becomes 0x0800: the up bit goes and the rest stays, while LastDirection still remembers
  // dsUp.
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regCommandWord], 0x0800);
  EXPECT_EQ(MachineOf(F()).Drive.LastDirection, dsUp);
}

TEST_F(Drive, SchaltCapsTheSpeedAndKeepsDriving) {
  struct TCase {
    float speed;
    float after;
  };
  // A speed of 35 ends at 20, while 12 is not raised to 20.
  for (const auto& c : {TCase{35.0f, 20.0f}, TCase{12.0f, 12.0513f}}) {
    // Stopping between cases makes the second press start from standstill.
    F().StopDrive();
    F().SetSpeed(c.speed);
    F().itBtn_CloseSchaltMouseDown(nullptr, mbLeft, 0, 1, 1);
    EXPECT_NEAR(F().GetSpeed(), c.after, 1e-3);
    Tick();
    EXPECT_TRUE(LastDrive().Up());
  }
  F().BitBtn_OpenSchaltMouseDown(nullptr, mbLeft, 0, 1, 1);
  Tick();
  EXPECT_TRUE(LastDrive().Down());
}

// How a finger can leave a hold-to-run button.
enum class TRelease { OnButton, OutsideButton, SecondTouch, PointerLost };

class HoldToRun : public TMainLoopTest, public ::testing::WithParamInterface<TRelease> {};

TEST_P(HoldToRun, DrivesOnlyWhileHeld) {
  for (TBitBtn* button : {ControlOf<TBitBtn>(F(), "BitBtn_Close"), ControlOf<TBitBtn>(F(), "BitBtn_Open")}) {
    TForm* form = button->ParentForm();
    ASSERT_NE(form, nullptr);
    // The press lands at the button's centre in form coordinates, so the form's hit testing has to
    // route it to the button.
    const TPoint at = button->ClientToForm({button->Width() / 2, button->Height() / 2});
    form->HandleMouseDown(mbLeft, ssLeft, at.X, at.Y);
    // Three ticks let the drive frames of the held button go out.
    Tick(3);
    EXPECT_TRUE(LastDrive().Moving());
    switch (GetParam()) {
      case TRelease::OnButton:
        form->HandleMouseUp(mbLeft, 0, at.X, at.Y);
        break;
      case TRelease::OutsideButton:
        form->HandleMouseMove(ssLeft, 5, 5);
        form->HandleMouseUp(mbLeft, 0, 5, 5);
        break;
      case TRelease::SecondTouch:
        form->HandleMouseDown(mbLeft, ssLeft, 5, 5);
        break;
      case TRelease::PointerLost:
        form->ReleaseCapture();
        break;
    }
    Tick();
    EXPECT_FALSE(LastDrive().Moving());
    EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
    // A final release at the corner clears any press still held, as after SecondTouch, before the
    // next button is tried.
    form->HandleMouseUp(mbLeft, 0, 5, 5);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, HoldToRun,
                         ::testing::Values(TRelease::OnButton, TRelease::OutsideButton, TRelease::SecondTouch,
                                           TRelease::PointerLost));

struct TBackOffCase {
  const char* name;
  int mode;
  std::uint16_t status;
  bool closeFirst;  // drive up before the switch reports, else down
  // The direction the back-off is expected to take.
  bool backsOffUp;
};

class BackOff : public TMainLoopTest, public ::testing::WithParamInterface<TBackOffCase> {};

TEST_P(BackOff, MovesAwayFromTheActiveSwitch) {
  const TBackOffCase& c = GetParam();
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(c.mode);
  F().SetSpeed(60.0f);
  if (c.closeFirst) {
    F().DriveUp();
  } else {
    F().DriveDown();
  }
  report.Status = c.status;
  // The switch arrives with this tick's record, while the drive started before it.
  Tick();
  EXPECT_TRUE(MachineOf(F()).Drive.RefBackOff);
  EXPECT_NE(MachineOf(F()).Positioning.DrivePointState, dpsOff);
  EXPECT_EQ(LastDrive().Up(), c.backsOffUp);
  EXPECT_EQ(LastDrive().Down(), !c.backsOffUp);
  // The back-off runs at about 20 regardless of the 60 set before.
  EXPECT_NEAR(F().GetSpeed(), 20.0f, 0.2f);
}

// Under rpDn and rpBoth2 the switch reported is the ds::RefUp bit. Under rpUp the back-off is
// always down and under rpDn always up; under rpBoth2 it goes against the direction of travel.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackOff,
    ::testing::Values(TBackOffCase{"topWhileUp", rpUp, ds::RefUp, true, false},
                      TBackOffCase{"topWhileDown", rpUp, ds::RefUp, false, false},
                      TBackOffCase{"bottomWhileDown", rpDn, ds::RefUp, false, true},
                      TBackOffCase{"bottomWhileUp", rpDn, ds::RefUp, true, true},
                      TBackOffCase{"separateTop", rpBoth1, ds::RefUp, false, false},
                      TBackOffCase{"separateBottom", rpBoth1, ds::RefDown, true, true},
                      TBackOffCase{"oneInputUp", rpBoth2, ds::RefUp, true, false},
                      TBackOffCase{"oneInputDown", rpBoth2, ds::RefUp, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// No reference mode is chosen, so the switch bit in the record must neither start a back-off nor
// stop the drive.
TEST_F(Drive, ASwitchInModeOffIsIgnored) {
  report.Status = ds::RefUp;
  F().DriveUp();
  Tick();
  EXPECT_FALSE(MachineOf(F()).Drive.RefBackOff);
  EXPECT_TRUE(LastDrive().Up());
}

// The back-off from the top switch goes down. When the bottom switch reports, the first tick stops
// the drive and the next one turns it up.
TEST_F(Drive, ABackOffThatMeetsTheOtherSwitchStopsAndTurns) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpBoth1);
  F().DriveUp();
  report.Status = ds::RefUp;
  Tick();
  ASSERT_TRUE(LastDrive().Down());
  report.Status = ds::RefDown;
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
  Tick();
  EXPECT_TRUE(LastDrive().Up());
}

// With both switches reported at once, three ticks leave the drive stopped and positioning off.
TEST_F(Drive, BothSeparateSwitchesActiveMoveNothing) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpBoth1);
  F().DriveUp();
  report.Status = ds::RefUp | ds::RefDown;
  Tick(3);
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsOff);
}

}  // namespace
}  // namespace mainloop_test

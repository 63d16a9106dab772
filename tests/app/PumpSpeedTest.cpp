// The speed bar: speed set points, the bar's pixels, register 3, the action
// timer, dragging, "+" and "-", and the speed word of the drive command.

#include <cmath>
#include <limits>

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

using PumpSpeed = TMainLoopTest;

// The bar's top runs from 0 at 100% to 390 at 0%. For 50, 390 × 0.5 = 195. 33.3 rounds to 260,
// which reads back as 130/390 = 33.333. 12 lands at 343, which reads 47/390 = 12.0513. Register 3
// keeps the asked value clamped to 0..100, and negatives, NaN and infinity all give 0.
TEST_F(PumpSpeed, SetSpeedPlacesTheBarAndMirrorsRegister3) {
  struct TCase {
    float asked;
    int top;
    float reads;
    float register3;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const TCase cases[] = {
      {50.0f, 195, 50.0f, 50.0f},    {33.3f, 260, 33.3333f, 33.3f}, {100.0f, 0, 100.0f, 100.0f},
      {150.0f, 0, 100.0f, 100.0f},   {-5.0f, 390, 0.0f, 0.0f},      {nan, 390, 0.0f, 0.0f},
      {inf, 390, 0.0f, 0.0f},        {12.0f, 343, 12.0513f, 12.0f},
  };
  // Every expected top in the table assumes the box is 390 pixels high.
  ASSERT_EQ(ControlOf<TGroupBox>(F(), "GroupBox_Speed")->Height(), 390);
  for (const auto& c : cases) {
    F().SetSpeed(c.asked);
    EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), c.top) << c.asked;
    EXPECT_NEAR(F().GetSpeed(), c.reads, 1e-3) << c.asked;
    EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regSpeed], c.register3) << c.asked;
  }
}

// With a maximum of 50, 100% is word 500, and the single command sent on the change still carries
// the old 250. The next tick sends 500. Asking again for the same speed sends nothing at all.
TEST_F(PumpSpeed, AChangeSendsOneCommandAtTheOldSpeedFirst) {
  ControlOf<TFloatEdit>(F(), "Edit_PumpSpeedMax")->SetValue(50.0);
  F().SetSpeed(50.0f);
  Collect();
  F().SetSpeed(100.0f);
  auto frames = Collect(DriveFrameBytes);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(DecodeDriveCommand(frames[0])->SpeedWord, 250);
  F().SetSpeed(100.0f);  // already there: nothing
  EXPECT_TRUE(Collect().empty());
  Tick();
  EXPECT_EQ(LastDrive().SpeedWord, 500);
}

TEST_F(PumpSpeed, SpeedWordFollowsTheBarPixel) {
  ControlOf<TFloatEdit>(F(), "Edit_PumpSpeedMax")->SetValue(50.0);
  struct TCase {
    int top;
    std::uint16_t word;
  };
  // The word scales from the bar's top: 195 gives 250 and 1 gives 499. Tops outside 0..390, such
  // as -7 and 500, clamp to 500 and 0.
  const TCase cases[] = {{0, 500}, {195, 250}, {390, 0}, {-7, 500}, {500, 0}, {1, 499}};
  for (const auto& c : cases) {
    MachineOf(F()).PumpSpeed.BarTop = c.top;
    Tick();
    EXPECT_EQ(LastDrive().SpeedWord, c.word) << c.top;
  }
}

TEST_F(PumpSpeed, PlusAndMinusStayWithinTheRangeAndMoveOnlyTheBar) {
  F().SetSpeed(100.0f);
  // Two milliseconds let the action timer finish the SetSpeed, so the check on PendingActions sees
  // only the buttons' effect.
  loop.AdvanceBy(2);
  F().BitBtn_SpeedplusClick(nullptr);
  EXPECT_FLOAT_EQ(F().GetSpeed(), 100.0f);
  F().BitBtn_SpeedMinusClick(nullptr);
  // The bar moves in whole pixels: 4 pixels down reads 386/390, which is 98.97. Register 3 keeps
  // 100 because only the bar moves.
  EXPECT_NEAR(F().GetSpeed(), 98.97f, 0.01f);  // one percent is 3.9 pixels
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regSpeed], 100.0f);
  EXPECT_EQ(MachineOf(F()).PumpSpeed.PendingActions, 0u);
  F().SetSpeed(0.0f);
  F().BitBtn_SpeedMinusClick(nullptr);
  EXPECT_FLOAT_EQ(F().GetSpeed(), 0.0f);
}

TEST_F(PumpSpeed, ThePCsSpeedReachesTheBarRoundedToAPercent) {
  MachineOf(F()).RegisterTable[regSpeed] = 42.6f;
  F().ScheduleAction(1);
  EXPECT_TRUE(ControlOf<TTimer>(F(), "Timer_Action")->Enabled());
  loop.AdvanceBy(1);
  // 42.6 rounds to 43%, and 390 × 0.57 is 222.3, so the top is 222. The register itself keeps
  // 42.6, and the timer turns off after its single run.
  EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), 222);
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regSpeed], 42.6f);
  EXPECT_FALSE(ControlOf<TTimer>(F(), "Timer_Action")->Enabled());
}

TEST_F(PumpSpeed, DraggingIsClampedToTheBoxAndReachesRegister3) {
  MachineOf(F()).HandWheel.HandWheelFeedback = 77;
  // y = -20 clamps to top 0, which is 100%. The timer's run then also copies HandWheelFeedback 77
  // to the trackbar.
  F().GroupBox_SpeedMouseDown(nullptr, mbLeft, 0, 10, -20);
  EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), 0);
  loop.AdvanceBy(1);
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regSpeed], 100.0f);
  EXPECT_EQ(ControlOf<TTrackBar>(F(), "TrackBar_Fuehlrad")->Position(), 77);
  F().GroupBox_SpeedMouseMove(nullptr, 0, 10, 500);
  loop.AdvanceBy(1);
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regSpeed], 0.0f);
  // After the left button is released, moves no longer drag, and a right-button press is ignored.
  F().GroupBox_SpeedMouseUp(nullptr, mbLeft, 0, 10, 500);
  F().GroupBox_SpeedMouseMove(nullptr, 0, 10, 100);
  EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), 390);  // released: no more dragging
  F().GroupBox_SpeedMouseDown(nullptr, mbRight, 0, 10, 100);
  EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), 390);
  EXPECT_FALSE(MachineOf(F()).PumpSpeed.SpeedBarDragging);
}

TEST_F(PumpSpeed, TouchesOnTheBarReachTheBox) {
  TGroupBox* box = ControlOf<TGroupBox>(F(), "GroupBox_Speed");
  TForm* form = box->ParentForm();
  ASSERT_NE(form, nullptr);
  F().SetSpeed(60.0f);
  loop.AdvanceBy(1);
  // A touch on the bar itself (it is disabled in the form) drags it.
  const TPoint onBar = ControlOf<TShape>(F(), "Shape_Speed")->ClientToForm({5, 20});
  const TPoint top = box->ClientToForm({5, 0});
  // The press lands on the shape itself, in form coordinates, so the form must route it to the
  // box. A drag 30 pixels above the box clamps to the top.
  form->HandleMouseDown(mbLeft, ssLeft, onBar.X, onBar.Y);
  form->HandleMouseMove(ssLeft, top.X, top.Y - 30);
  form->HandleMouseUp(mbLeft, 0, top.X, top.Y - 30);
  loop.AdvanceBy(1);
  EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), 0);
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regSpeed], 100.0f);
}

// A finger on the bar lands where it touches: the box's client area starts
// below its caption, and its top is full speed.
TEST_F(PumpSpeed, ATouchOnTheBarSetsTheSpeedUnderTheFinger) {
  ControlOf<TFloatEdit>(F(), "Edit_PumpSpeedMax")->SetValue(50.0);
  TGroupBox* box = ControlOf<TGroupBox>(F(), "GroupBox_Speed");
  TForm* form = box->ParentForm();
  ASSERT_NE(form, nullptr);
  const struct {
    int y;  // in the box's client area; above 0 lies its caption
    int top;
    std::uint16_t word;
  } cases[] = {{0, 0, 500}, {195, 195, 250}, {1, 1, 499}, {-10, 0, 500}, {300, 300, 115}};
  for (const auto& c : cases) {
    const TPoint at = box->ClientToForm({20, c.y});
    form->HandleMouseDown(mbLeft, ssLeft, at.X, at.Y);
    form->HandleMouseUp(mbLeft, 0, at.X, at.Y);
    loop.AdvanceBy(1);
    EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Speed")->Top(), c.top) << c.y;
    Tick();
    EXPECT_EQ(LastDrive().SpeedWord, c.word) << c.y;
  }
}

TEST_F(PumpSpeed, TheBarOfTheFormDescriptionReadsAsFullSpeedNotMore) {
  // A negative top from the form description reads as 100, never above it.
  MachineOf(F()).PumpSpeed.BarTop = -7;
  EXPECT_FLOAT_EQ(F().GetSpeed(), 100.0f);
}

// The machine holds the bar's position; whatever moves it, the bar on the
// screen shows the same place and the speed reads from it.
TEST_F(PumpSpeed, TheBarOnTheScreenShowsTheMachinesPositionAfterEveryWriter) {
  // Checks after each writer that the screen shape's top matches the machine's BarTop, and that
  // the stored height matches the box.
  const auto agree = [this](const char* path) {
    EXPECT_EQ(F().FindControl<TShape>("Shape_Speed")->Top(), MachineOf(F()).PumpSpeed.BarTop) << path;
    EXPECT_EQ(MachineOf(F()).PumpSpeed.BarHeight, F().FindControl<TGroupBox>("GroupBox_Speed")->Height()) << path;
  };
  agree("the form description");
  F().SetSpeed(37.0f);
  agree("SetSpeed");
  F().BitBtn_SpeedplusClick(nullptr);
  agree("+");
  F().BitBtn_SpeedMinusClick(nullptr);
  F().BitBtn_SpeedMinusClick(nullptr);
  agree("-");
  F().GroupBox_SpeedMouseDown(nullptr, mbLeft, 0, 10, 123);
  F().GroupBox_SpeedMouseMove(nullptr, ssLeft, 10, 456);
  F().GroupBox_SpeedMouseUp(nullptr, mbLeft, 0, 10, 456);
  agree("a drag");
  loop.AdvanceBy(2);
  agree("the action timer");
  F().SetSpeedDisplay(81.5f);
  agree("SetSpeedDisplay");
  MachineOf(F()).RegisterTable[regSpeed] = 12.4f;
  // The register value reaches the bar only through the scheduled action, which runs when the loop
  // advances.
  F().ScheduleAction(act::BarFromRegister);
  loop.AdvanceBy(2);
  agree("register 3 from the PC");
  EXPECT_FLOAT_EQ(F().GetSpeed(), SpeedAtBarTop(MachineOf(F()).PumpSpeed.BarTop, MachineOf(F()).PumpSpeed.BarHeight));
}

}  // namespace
}  // namespace mainloop_test

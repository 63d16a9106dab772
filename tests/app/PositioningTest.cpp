// Positioning moves: the slow and stop points, moves that must not start,
// a move run tick by tick against the device, the return move and the
// path bar.

#include <cmath>
#include <limits>

#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

using Positioning = TMainLoopTest;

// With 500 impulses and 10 mm, 400 impulses are to be moved (distance × 40). Up heads towards 100,
// and the rows expect a stop at 104 and a slow point 80 before it at 184. Down heads towards 900,
// where the ramp changes the points by one: 897/817 at 0.075 and 896/816 at 0.1. A distance of
// 1e30 puts both points at the int32 ends.
TEST_F(Positioning, PointsFollowDistanceRampAndSlowStretch) {
  struct TCase {
    bool up;
    double ramp;
    std::int32_t slow, stop;
    float distance = 10.0f;
  };
  const TCase cases[] = {{true, 0.1, 184, 104},
                         {false, 0.075, 817, 897},
                         {false, 0.1, 816, 896},
                         // points beyond the impulse range sit at its ends
                         {false, 0.1, INT32_MAX, INT32_MAX, 1e30f},
                         {true, 0.1, INT32_MIN, INT32_MIN, 1e30f}};
  for (const auto& c : cases) {
    // Each row starts from a stopped drive, so one row's move cannot carry into the next.
    F().StopDrive();
    MachineOf(F()).Measurement.Impulses = 500;
    ControlOf<TFloatEdit>(F(), "Edit_RampDriveLengthUp")->SetValue(c.ramp);
    ControlOf<TFloatEdit>(F(), "Edit_RampDriveLengthDown")->SetValue(c.ramp);
    F().DriveDistance(c.up, c.distance);
    EXPECT_EQ(MachineOf(F()).Positioning.SlowPoint, c.slow) << c.up << c.ramp;
    EXPECT_EQ(MachineOf(F()).Positioning.StopPoint, c.stop) << c.up << c.ramp;
    EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsDrive);
    EXPECT_TRUE(RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], 1));
    EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, c.up ? dsUp : dsDown);
    EXPECT_FLOAT_EQ(MachineOf(F()).Positioning.MoveImpulses, c.distance * 40.0f);
  }
}

TEST_F(Positioning, MovesThatCannotRunDoNotStart) {
  struct TCase {
    const char* name;
    float distance;
    float lengthPerImp;
    bool notSteerable;
    int refMode;
    std::uint16_t status;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Each row holds one reason a move cannot start: too short for the ramp, no drive, an impulse
  // length of zero or infinity, a NaN distance, or an active up switch in rpUp mode. None may
  // leave a direction bit in CommandByte's low two bits.
  const TCase cases[] = {
      {"shorterThanRamp", 0.05f, 25.0f, false, rpOff, 0}, {"noDrive", 10.0f, 25.0f, true, rpOff, 0},
      {"zeroImpulseLength", 10.0f, 0.0f, false, rpOff, 0}, {"infiniteImpulseLength", 10.0f, inf, false, rpOff, 0},
      {"nanDistance", std::nanf(""), 25.0f, false, rpOff, 0}, {"switchRefuses", 10.0f, 25.0f, false, rpUp, ds::RefUp},
  };
  for (const auto& c : cases) {
    F().StopDrive();
    MachineOf(F()).Measurement.LengthPerImp = c.lengthPerImp;
    ControlOf<TCheckBox>(F(), "CheckBox_NotStearable")->SetChecked(c.notSteerable);
    ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(c.refMode);
    MachineOf(F()).Measurement.DeviceStatus = c.status;
    F().DriveDistance(true, c.distance);
    EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsOff) << c.name;
    EXPECT_FALSE(RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], 1)) << c.name;
    EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop) << c.name;
    EXPECT_EQ(MachineOf(F()).Drive.CommandByte & 3, 0) << c.name;
  }
}

TEST_F(Positioning, AMoveSlowsAtTheSlowPointAndStopsAtTheStopPoint) {
  MachineOf(F()).ForceLimits.FLimitSetup = 30.0f;
  report.Impulses = 500;
  Tick();
  F().SetSpeed(40.0f);
  F().Button_Drive10mmUpClick(nullptr);
  std::vector<std::int32_t> slowedAt, stoppedAt;
  // Up counts impulses down, 10 per tick. The 60 ticks cover the 400 impulses, and the loop stops
  // once the state returns to dpsOff.
  for (int i = 0; i < 60 && MachineOf(F()).Positioning.DrivePointState != dpsOff; ++i) {
    report.Impulses -= 10;  // moving up counts down
    Tick();
    if (slowedAt.empty() && MachineOf(F()).Positioning.DrivePointState == dpsFall) slowedAt.push_back(report.Impulses);
    if (MachineOf(F()).Positioning.DrivePointState == dpsOff) stoppedAt.push_back(report.Impulses);
  }
  ASSERT_EQ(slowedAt.size(), 1u);
  ASSERT_EQ(stoppedAt.size(), 1u);
  // The stop must fall within the last two 10-impulse steps at or before 104. The speed must drop
  // from 40 to about 5, and the force limit must equal FLimitSetup.
  EXPECT_LT(slowedAt[0], 184);
  EXPECT_LE(stoppedAt[0], 104);
  EXPECT_GT(stoppedAt[0], 104 - 20);
  EXPECT_NEAR(F().GetSpeed(), 5.0f, 0.2f);
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_FLOAT_EQ(MachineOf(F()).ForceLimits.ForceLimit, 30.0f);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgMove")->Visible());
}

TEST_F(Positioning, AReturnDistanceDrivesBackAtTheEnd) {
  report.Impulses = 0;
  Tick();
  MachineOf(F()).Positioning.ReturnDistance = 1.0f;
  F().DriveDistance(false, 3.0f);
  int reversedAt = -1;
  for (int i = 0; i < 80 && MachineOf(F()).Drive.DriveStatus != dsStop; ++i) {
    // The impulses follow the drive's own direction, 5 per tick, so the reversal is seen as the
    // first Up command.
    report.Impulses += MachineOf(F()).Drive.DriveStatus == dsDown ? 5 : -5;
    Tick();
    if (reversedAt < 0 && LastDrive().Up()) reversedAt = i;
  }
  EXPECT_GT(reversedAt, 0);
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  // The return distance is used up once the move ends, so a later move does not drive back again.
  EXPECT_EQ(MachineOf(F()).Positioning.ReturnDistance, 0.0f);
  EXPECT_FALSE(LastDrive().Moving());
}

TEST_F(Positioning, HaltEndsAMoveAtOnce) {
  F().DriveDistance(true, 10.0f);
  Tick();
  F().BitBtn_HaltClick(nullptr);
  Tick();
  EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsOff);
  EXPECT_FALSE(RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], 1));
  EXPECT_FALSE(LastDrive().Moving());
}

TEST_F(Positioning, PathBarMarkerFollowsTheMove) {
  const int lineTop = ControlOf<TShape>(F(), "Shape_s")->Top();
  const int h = ControlOf<TShape>(F(), "Shape_s")->Height();
  MachineOf(F()).Measurement.Impulses = 500;
  // The marker runs from the bar's bottom (lineTop - 3 + h) at 500 impulses to its top (lineTop -
  // 3) at 100. 300 impulses is halfway, which is (h + 1) / 2 above the bottom, within one pixel.
  F().DriveDistance(true, 10.0f);  // 400 impulses
  ControlOf<TPanel>(F(), "Panel_MsgMove")->SetVisible(true);
  ControlOf<TPanel>(F(), "Panel_LightDown")->SetVisible(false);
  struct TCase {
    std::int32_t impulses;
    int top;
  };
  const TCase cases[] = {{500, lineTop - 3 + h}, {300, lineTop - 3 + h - (h + 1) / 2}, {100, lineTop - 3}};
  for (const auto& c : cases) {
    MachineOf(F()).Measurement.Impulses = c.impulses;
    F().UpdateSBar();
    EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_sBar")->Visible());
    EXPECT_NEAR(ControlOf<TShape>(F(), "Shape_Triangle")->Top(), c.top, 1) << c.impulses;
  }
  // No move yet while the lamp shows a move of the device's own.
  MachineOf(F()).Positioning.MoveImpulses = 0.0f;
  // With no impulses to move, the marker stays at the bottom while the move lamp is lit. Once the
  // lamp goes out, the whole bar hides.
  F().UpdateSBar();
  EXPECT_EQ(ControlOf<TShape>(F(), "Shape_Triangle")->Top(), lineTop - 3 + h);
  ControlOf<TPanel>(F(), "Panel_MsgMove")->SetVisible(false);
  F().UpdateSBar();
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_sBar")->Visible());
}

}  // namespace
}  // namespace mainloop_test

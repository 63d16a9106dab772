/*
 * Checks the motion rules, mostly as pure functions. They map between pixels and percent on the
 * speed and path bars, clamp speeds, and set and clear pending action bits in TPumpSpeedState.
 * They also decide force limits and force range command bits. Positioning is planned as slow and
 * stop points in impulses. PositioningEventAt compares the current impulse count with those points
 * to report when to slow down and when the move is finished.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "app/machine/ForceLimits.h"
#include "app/machine/Positioning.h"
#include "app/machine/PumpSpeed.h"

namespace {

TEST(SpeedBar, TopAndSpeedMapWithinTheBox) {
  struct TCase {
    int top;
    int height;
    float speed;
  };
  // Top 0 is full speed and a top at the box height is standstill, with a linear map in between.
  // Tops outside the box clamp to the nearest end.
  const TCase cases[] = {
      {0, 200, 100.0f}, {200, 200, 0.0f}, {100, 200, 50.0f},
      {-7, 200, 100.0f},  // the form's start position, above the box
      {250, 200, 0.0f},   // below the box
      {10, 0, 0.0f},      // no box
  };
  for (const TCase& c : cases) EXPECT_FLOAT_EQ(SpeedAtBarTop(c.top, c.height), c.speed) << c.top << "/" << c.height;
  EXPECT_EQ(BarTopForSpeed(100.0f, 200), 0);
  EXPECT_EQ(BarTopForSpeed(0.0f, 200), 200);
  // 25 % of 200 px is 50 px up from the bottom, so the top is at 150.
  EXPECT_EQ(BarTopForSpeed(25.0f, 200), 150);
  EXPECT_EQ(BarTopForSpeed(49.75f, 2), 1);  // 1.005 rounds down
}

TEST(SpeedBar, LostArithmeticAsksForStandstill) {
  // Speeds outside 0 to 100, NaN and infinity included, clamp into range; NaN and infinity give 0.
  EXPECT_EQ(SpeedWithinRange(std::nanf("")), 0.0f);
  EXPECT_EQ(SpeedWithinRange(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(SpeedWithinRange(150.0f), 100.0f);
  EXPECT_EQ(SpeedWithinRange(-3.0f), 0.0f);
}

TEST(ActionKinds, ATakenKindIsNoLongerPending) {
  TPumpSpeedState speed;
  // Kinds are bits, so pending becomes 1 | 2 = 3. Taking kind 1 clears its bit, so a second take
  // finds nothing.
  speed.AddActions(1);
  speed.AddActions(2);
  EXPECT_TRUE(speed.TakeActions(1));
  EXPECT_FALSE(speed.TakeActions(1));
  EXPECT_EQ(speed.PendingActions, 2u);
}

TEST(ForceLimit, ARequestBelowTheMaximumSetsItElseTheMaximum) {
  EXPECT_FLOAT_EQ(ForceLimitFor(10.0f, 120.0), 10.0f);
  // A request of 0 or one at the maximum falls back to the maximum. A negative request is below it
  // and is kept.
  EXPECT_FLOAT_EQ(ForceLimitFor(0.0f, 120.0), 120.0f);
  EXPECT_FLOAT_EQ(ForceLimitFor(120.0f, 120.0), 120.0f);
  EXPECT_FLOAT_EQ(ForceLimitFor(-5.0f, 120.0), -5.0f);
  EXPECT_TRUE(ForceLimitExceeded(-10.5f, 10.0f));   // either direction counts
  EXPECT_FALSE(ForceLimitExceeded(10.0f, 10.0f));   // at the limit is not past it
  EXPECT_FALSE(ForceLimitExceeded(500.0f, 0.0f));   // 0 = off
  EXPECT_FALSE(MaximumForceExceeded(500.0f, 0.0));  // no maximum set
  EXPECT_TRUE(MaximumForceExceeded(-121.0f, 120.0));
}

TEST(ForceLimit, StopsADriveOnlyOutsideATestAndOffTheSettingsPage) {
  struct TCase {
    float Force, Limit;
    bool SettingsShown, TestRunning, Stops;
  } const cases[] = {
      {70.0f, 60.0f, false, false, true},   // past the limit
      {-70.0f, 60.0f, false, false, true},  // either direction
      {60.0f, 60.0f, false, false, false},  // at the limit
      {70.0f, 0.0f, false, false, false},   // limit off
      {70.0f, 60.0f, true, false, false},   // calibration on the settings page
      {70.0f, 60.0f, false, true, false},   // a test has its own ends
  };
  // Only the first two rows stop the drive. Being on the settings page or running a test
  // suppresses the stop.
  for (const TCase& c : cases) {
    EXPECT_EQ(ForceLimitStopsDrive(c.Force, c.Limit, c.SettingsShown, c.TestRunning), c.Stops)
        << c.Force << " / " << c.Limit << " settings " << c.SettingsShown << " test " << c.TestRunning;
  }
}

TEST(ForceLimit, GaugeDragAndForceRangeBits) {
  // 100 of 200 px × 120 = 60. A negative x counts as one pixel: 1/200 × 120 = 0.6.
  EXPECT_FLOAT_EQ(GaugeLimitAt(100, 200, 120.0), 60.0f);
  EXPECT_FLOAT_EQ(GaugeLimitAt(-30, 200, 120.0), 0.6f);  // left of the edge: one pixel's worth
  EXPECT_EQ(CommandByteForForceRange(0x0B, 2), 0x07);    // bit 3 cleared, bit 2 set, directions kept
  // 0x07 loses bit 2 and ends as 0x03, so range 1 leaves both range bits clear.
  EXPECT_EQ(CommandByteForForceRange(0x07, 1), 0x03);
}

TEST(PositioningMove, SlowAndStopPointsLieBeforeTheTarget) {
  // 10 mm at 25 µm per impulse = 400 impulses; 2 mm slow stretch, 0.1 mm ramp.
  const TMovePlan down = PlanMove(false, 10.0f, 1000, 0.1f, 2.0, 25.0f);
  // 10 mm is 400 impulses. The 0.1 mm ramp is 4 and the 2 mm slow stretch is 80, giving a stop at
  // 396 and a slow point at 316. Moving up subtracts instead.
  EXPECT_EQ(down.SlowPoint, 1000 + 316);
  EXPECT_EQ(down.StopPoint, 1000 + 396);
  const TMovePlan up = PlanMove(true, 10.0f, 1000, 0.1f, 2.0, 25.0f);
  EXPECT_EQ(up.SlowPoint, 1000 - 316);
  EXPECT_EQ(up.StopPoint, 1000 - 396);
  // Beyond the impulse range the points sit at its end.
  const TMovePlan far = PlanMove(false, 1.0e9f, INT32_MAX - 10, 0.1f, 2.0, 25.0f);
  // The stop point is clamped to the end of the impulse range instead of wrapping.
  EXPECT_EQ(far.StopPoint, INT32_MAX);
  // A move is measurable only with a finite distance and a finite, nonzero length per impulse.
  EXPECT_FALSE(MoveMeasurable(10.0f, 0.0f));
  EXPECT_FALSE(MoveMeasurable(std::nanf(""), 25.0f));
  EXPECT_FALSE(MoveMeasurable(10.0f, std::numeric_limits<float>::infinity()));
}

TEST(PositioningMove, EventsFollowTheDirection) {
  using E = TPositioningEvent;
  // Slowing down fires only once the count is strictly past the slow point (683 < 684 when going
  // up). Finishing fires on reaching the stop point.
  EXPECT_EQ(PositioningEventAt(dsUp, dpsDrive, 683, 684, 604), E::SlowDown);
  EXPECT_EQ(PositioningEventAt(dsUp, dpsDrive, 684, 684, 604), E::None);
  EXPECT_EQ(PositioningEventAt(dsUp, dpsFall, 604, 684, 604), E::Finished);
  EXPECT_EQ(PositioningEventAt(dsDown, dpsDrive, 1317, 1316, 1396), E::SlowDown);
  EXPECT_EQ(PositioningEventAt(dsDown, dpsFall, 1395, 1316, 1396), E::None);
  EXPECT_EQ(PositioningEventAt(dsDown, dpsFall, 1396, 1316, 1396), E::Finished);
}

TEST(PathBar, MarkerFollowsTheMoveOrThePathExitWithinOneBar) {
  // 200 of 400 impulses fills half the bar: 50 of 100.
  EXPECT_EQ(PathBarOffset(true, 1200, 1000, 400.0f, 0.0f, 0.0f, 100), 50);
  EXPECT_EQ(PathBarOffset(true, 1000, 1000, 0.0f, 0.0f, 0.0f, 100), 0);  // empty scale
  EXPECT_EQ(PathBarOffset(true, 9000, 1000, 400.0f, 0.0f, 0.0f, 100), 100);
  // Outside a move, −2.5 of 10 gives 25, so the path's magnitude is used. A scale of 0 gives 0.
  EXPECT_EQ(PathBarOffset(false, 0, 0, 0.0f, -2.5f, 10.0f, 100), 25);
  EXPECT_EQ(PathBarOffset(false, 0, 0, 0.0f, 5.0f, 0.0f, 100), 0);
}

}  // namespace

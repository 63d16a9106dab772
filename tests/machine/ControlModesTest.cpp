/*
 * Tests the control-mode functions one call at a time on a bare TControlState and TPIDControler: a
 * start configures the controller's gains, set point, base output and integral from a start
 * argument, then a step function turns one controller step into a TControlOutput of speed and
 * direction bits, which CommandByteAfterStep merges into a command byte. The fixture's clock moves
 * only through Tick, so each step sees exactly 100 ms since the previous one. Most cases are gtest
 * parameter tables named by their rows, covering starts that switch the control off, bumpless
 * take-over of the running speed, the force floor on the integral, the approach count, undefined
 * inputs and the distance mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/machine/ControlModes.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Gains go in as Kp, Tn, Tv and a base factor; the base output Y0 is that factor times the start
// argument, e.g. 1.5 × 8 = 12 in the Force row.
TControlStartInputs Inputs(double kp, double tn, double tv, double apFak, float processValue, float speed,
                           bool notSteerable = false) {
  TControlStartInputs in;
  in.Gains = {kp, tn, tv, apFak};
  in.ProcessValue = processValue;
  in.Speed = speed;
  in.NotSteerable = notSteerable;
  return in;
}

// A controller on a clock that moves only when the test says so, one
// 100 ms tick at a time.
class ControlFixture : public ::testing::Test {
 protected:
  // Advancing the virtual loop by 100 ms gives each step an interval of 0.1 s, the 0.1 in the
  // integral increments computed below.
  void Tick() { loop.AdvanceBy(100); }

  TVirtualEventLoop loop{50'000};
  TPIDControler c{loop};
  TControlState s;
};

// ---------------------------------------------------------------- starts

struct TStartCase {
  const char* name;
  TControlMode before;
  bool approaching;
  TControlMode mode;
  float argument;
  bool notSteerable;
  // expected
  TControlMode after;
  bool changed;
  bool configured;  // gains, set point and base written
  float setPoint = 0.0f;
  float y0 = 0.0f;
  bool bumpless = false;  // I takes over the running speed
  bool approachingAfter = false;
};

void PrintTo(const TStartCase& c, std::ostream* os) { *os << c.name; }

class ControlStarts : public ControlFixture, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(ControlStarts, ConfigureTheControllerOrSwitchTheControlOff) {
  const TStartCase& k = GetParam();
  s.ControlMode = k.before;
  s.Approaching = k.approaching;
  // Kp 9, I 5 and set point 77 are marker values: a start that only switches the mode must leave
  // all three as they are.
  s.ControlSetpoint = 77.0f;
  c.Kp = 9.0f;
  c.I = 5.0f;
  const float speed = 20.0f;
  const float processValue = 3.0f;
  const bool changed = StartControlMode(s, c, k.mode, k.argument,
                                        Inputs(2.0, 10.0, 0.5, 1.5, processValue, speed, k.notSteerable));
  EXPECT_EQ(s.ControlMode, k.after);
  EXPECT_EQ(changed, k.changed);
  EXPECT_EQ(s.Approaching, k.approachingAfter);
  if (!k.configured) {
    // nothing but the mode: no gains, no set point
    EXPECT_EQ(c.Kp, 9.0f);
    EXPECT_EQ(c.I, 5.0f);
    EXPECT_EQ(s.ControlSetpoint, 77.0f);
    return;
  }
  // The state keeps the unscaled argument; only the controller's set point is scaled, e.g. 0.4 ×
  // 10 = 4 for piston speed.
  EXPECT_EQ(s.ControlSetpoint, k.argument);
  EXPECT_TRUE(c.Auto);
  EXPECT_EQ(c.Kp, 2.0f);
  EXPECT_EQ(c.Tn, 10.0f);
  EXPECT_EQ(c.Tv, 0.5f);
  EXPECT_EQ(c.SetPoint, k.setPoint);
  EXPECT_EQ(c.Y0, k.y0);
  if (k.bumpless) {
    EXPECT_EQ(c.I, (speed - c.Y0) - c.P);
    EXPECT_NE(c.P, 0.0f);
  } else {
    EXPECT_EQ(c.I, 0.0f);  // left reset
    EXPECT_EQ(c.P, 0.0f);
  }
}

// A zero argument or a drive that cannot be steered switches the control off, counting as a change
// only when a mode was on; repeating the current mode reconfigures without a change; a stress-rate
// start while approaching keeps the approach and a reset integral, a piston-speed start ends the
// approach, and a force start leaves it as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlStarts,
    ::testing::Values(
        TStartCase{"ZeroArgumentSwitchesForceOff", cmForce, false, cmVR, 0.0f, false, cmNoControl, true, false},
        TStartCase{"ZeroArgumentWhenOffChangesNothing", cmNoControl, false, cmForce, 0.0f, false, cmNoControl, false,
                   false},
        TStartCase{"NoDriveSwitchesOff", cmVA, false, cmVR, 10.0f, true, cmNoControl, true, false},
        TStartCase{"Force", cmNoControl, false, cmForce, 8.0f, false, cmForce, true, true, 8.0f, 12.0f, true, false},
        TStartCase{"ForceAgainIsNoModeChange", cmForce, false, cmForce, 8.0f, false, cmForce, false, true, 8.0f, 12.0f,
                   true, false},
        // The set point and the process value are scaled, the base is not.
        TStartCase{"PistonSpeedScalesItsSetPoint", cmVR, true, cmVA, 10.0f, false, cmVA, true, true,
                   static_cast<float>(0.4 * 10.0), 15.0f, true, false},
        TStartCase{"StressRateNotApproaching", cmNoControl, false, cmVR, 10.0f, false, cmVR, true, true, 10.0f, 15.0f,
                   true, false},
        TStartCase{"StressRateApproachingStaysReset", cmNoControl, true, cmVR, 10.0f, false, cmVR, true, true, 10.0f,
                   15.0f, false, true},
        TStartCase{"ForceLeavesTheApproachAlone", cmNoControl, true, cmForce, 8.0f, false, cmForce, true, true, 8.0f,
                   12.0f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlFixture, BaseOutputIsTheFeedForwardInDoublePrecision) {
  // 0.1 × 3 in double is not 0.1f × 3.0f in single
  StartControlMode(s, c, cmForce, 3.0f, Inputs(1.0, 10.0, 0.0, 0.1, 3.0f, 0.0f));
  EXPECT_EQ(c.Y0, static_cast<float>(0.1 * 3.0));
}

TEST(ControlProcessValues, PistonSpeedStartAndStepSeeTheSameScaledQuantity) {
  // 0.4 × 25 is formed in double and rounded once to float; the force's process value is its
  // magnitude.
  EXPECT_EQ(ScaledPistonSpeed(25.0f), static_cast<float>(0.4 * 25.0));
  EXPECT_EQ(ForceProcessValue(-7.5f), 7.5f);
}

// ------------------------------------------------------------ bumpless

struct TBumplessCase {
  const char* name;
  TControlMode mode;
  float argument;
  float processValue;  // steady through start and step
  float speed;
};

void PrintTo(const TBumplessCase& c, std::ostream* os) { *os << c.name; }

class BumplessStart : public ControlFixture, public ::testing::WithParamInterface<TBumplessCase> {};

TEST_P(BumplessStart, FirstStepContinuesFromTheRunningSpeed) {
  const TBumplessCase& k = GetParam();
  const double kp = 2.0, tn = 5.0;
  StartControlMode(s, c, k.mode, k.argument, Inputs(kp, tn, 1.0, 1.0, k.processValue, k.speed));
  Tick();
  TControlOutput out;
  if (k.mode == cmForce) {
    // ForceStep takes the force and sets the controller's input itself, while RateStep uses the
    // input the caller wrote just before.
    out = ForceStep(c, k.processValue, dsDown);
  } else {
    c.Input = k.processValue;
    out = RateStep(c, dsDown);
  }
  ASSERT_TRUE(out.SetsSpeed);
  // one integral increment of 100 ms at the start's error, nothing more
  const double error = static_cast<double>(c.SetPoint) - k.processValue;
  // For the Force row the error is 12 - 10 = 2, so one increment is 2 × 0.1 / 5 × 2 = 0.08: the
  // output must lie within 0.08 of 30 without equalling it.
  const double increment = std::fabs(error * 0.1 / tn * kp);
  EXPECT_NEAR(out.Speed, k.speed, increment + 1e-4) << "output " << out.Speed;
  EXPECT_NE(out.Speed, k.speed);  // the controller does act
}

INSTANTIATE_TEST_SUITE_P(Table, BumplessStart,
                         ::testing::Values(TBumplessCase{"Force", cmForce, 12.0f, 10.0f, 30.0f},
                                           TBumplessCase{"StressRate", cmVR, 10.0f, 8.0f, 25.0f},
                                           TBumplessCase{"PistonSpeed", cmVA, 20.0f, static_cast<float>(0.4 * 18.0),
                                                         40.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlFixture, StartWithAnUndefinedProcessValueTakesNoUndefinedIntegral) {
  // An undefined process value still starts the mode, but must not leave an undefined integral
  // behind.
  StartControlMode(s, c, cmVA, 20.0f, Inputs(2.0, 5.0, 0.0, 1.0, kNaN, 30.0f));
  EXPECT_EQ(s.ControlMode, cmVA);
  EXPECT_TRUE(std::isfinite(c.I));
}

// ---------------------------------------------------------- force step

struct TForceStepCase {
  const char* name;
  float force;
  TDriveStatus drive;
  bool integralCleared;  // I before the step is dropped
  std::uint8_t bits;
};

void PrintTo(const TForceStepCase& c, std::ostream* os) { *os << c.name; }

class ForceSteps : public ControlFixture, public ::testing::WithParamInterface<TForceStepCase> {};

TEST_P(ForceSteps, IntegralFloorAndDirection) {
  const TForceStepCase& k = GetParam();
  StartControlMode(s, c, cmForce, 10.0f, Inputs(1.0, 2.0, 0.0, 2.0, std::fabs(k.force), 20.0f));
  // The start's integral is overwritten with 4 so the row can show whether the step keeps or drops
  // it.
  c.I = 4.0f;
  Tick();
  const float input = std::fabs(k.force);
  const float e = 10.0f - input;
  // Computed before ForceStep because c.E still holds the previous error: the mean of old and new
  // error over 0.1 s, divided by Tn 2, times Kp 1.
  const float increment = ((((e + c.E) * 0.5f) * 0.1f) / 2.0f) * 1.0f;
  const TControlOutput out = ForceStep(c, k.force, k.drive);
  EXPECT_EQ(c.Input, input);
  EXPECT_EQ(c.I, (k.integralCleared ? 0.0f : 4.0f) + increment);
  EXPECT_TRUE(out.SetsSpeed);
  EXPECT_EQ(out.Speed, c.Output);
  EXPECT_TRUE(out.SetsDirection);
  EXPECT_EQ(out.DirectionBits, k.bits);
}

// A force magnitude below 3.5 drops the integral and 3.5 keeps it; the direction bits follow the
// drive, 0x01 up and 0x02 down, and a standing drive gets down.
INSTANTIATE_TEST_SUITE_P(Table, ForceSteps,
                         ::testing::Values(TForceStepCase{"BelowFloorUp", 3.4f, dsUp, true, 0x01},
                                           TForceStepCase{"NegativeBelowFloorDown", -3.4f, dsDown, true, 0x02},
                                           TForceStepCase{"AtFloorKeepsIntegral", 3.5f, dsDown, false, 0x02},
                                           TForceStepCase{"AboveFloorStandingDrivesDown", 6.0f, dsStop, false, 0x02},
                                           TForceStepCase{"NegativeAboveFloorUp", -6.0f, dsUp, false, 0x01}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlFixture, ForceStepWithOutputZeroKeepsADirectionBit) {
  StartControlMode(s, c, cmForce, 5.0f, Inputs(10.0, 0.0, 0.0, 0.0, 5.0f, 0.0f));
  Tick();
  // Force 50 against a set point of 5 drives the output to 0, yet the step still carries the up
  // bit 0x01, which replaces the down bit of 0x06 and keeps 0x04.
  const TControlOutput out = ForceStep(c, 50.0f, dsUp);  // far above the set point
  EXPECT_EQ(out.Speed, 0.0f);
  EXPECT_EQ(CommandByteAfterStep(0x06, out), 0x05);
}

// ----------------------------------------------------------- rate step

struct TRateStepCase {
  const char* name;
  float input;  // set point 10
  TDriveStatus drive;
  std::uint8_t before;
  std::uint8_t after;
};

void PrintTo(const TRateStepCase& c, std::ostream* os) { *os << c.name; }

class RateSteps : public ControlFixture, public ::testing::WithParamInterface<TRateStepCase> {};

TEST_P(RateSteps, OutputZeroClearsBothDirectionBitsOtherwiseTheDriveDirection) {
  const TRateStepCase& k = GetParam();
  StartControlMode(s, c, cmVR, 10.0f, Inputs(5.0, 0.0, 0.0, 0.0, k.input, 0.0f));
  Tick();
  c.Input = k.input;
  const TControlOutput out = RateStep(c, k.drive);
  EXPECT_EQ(out.Speed, c.Output);
  EXPECT_EQ(CommandByteAfterStep(k.before, out), k.after);
}

// With Kp 5 and set point 10, input 20 gives an error of -10 and output 0, which clears both bits
// (0x05 to 0x04); input 4 gives an error of 6 and a positive output whose bit follows the drive
// (0x06 to 0x05).
INSTANTIATE_TEST_SUITE_P(Table, RateSteps,
                         ::testing::Values(TRateStepCase{"ZeroOutputClearsUp", 20.0f, dsUp, 0x05, 0x04},
                                           TRateStepCase{"ZeroOutputClearsDown", 20.0f, dsDown, 0x06, 0x04},
                                           TRateStepCase{"OutputDrivesUp", 4.0f, dsUp, 0x06, 0x05},
                                           TRateStepCase{"OutputDrivesDown", 4.0f, dsDown, 0x01, 0x02}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ approach

struct TApproachTick {
  float rate;
  float force;
  std::int32_t count;  // after the tick
  bool approaching;    // after the tick
};

struct TApproachCase {
  const char* name;
  std::vector<TApproachTick> ticks;
};

void PrintTo(const TApproachCase& c, std::ostream* os) { *os << c.name; }

class ApproachCount : public ControlFixture, public ::testing::WithParamInterface<TApproachCase> {};

TEST_P(ApproachCount, EngagesOnTheSixthQualifyingTickWithoutDriving) {
  s.Approaching = true;
  StartControlMode(s, c, cmVR, 10.0f, Inputs(2.0, 5.0, 0.0, 1.0, 0.0f, 0.0f));
  const float speed = 12.0f;
  int tick = 0;
  for (const TApproachTick& t : GetParam().ticks) {
    SCOPED_TRACE("tick " + std::to_string(++tick));
    Tick();
    c.Input = t.rate;  // as the main loop sets it
    const float integralBefore = c.I;
    const TControlOutput out = StressRateStep(s, c, t.rate, t.force, speed, dsDown);
    EXPECT_EQ(s.ApproachCount, t.count);
    EXPECT_EQ(s.Approaching, t.approaching);
    // The engaging tick is the one whose count passed ApproachTicksCounted and ended the approach;
    // like every approaching tick it sets neither speed nor direction.
    const bool engagedNow = !t.approaching && t.count > ApproachTicksCounted;
    if (s.Approaching || engagedNow) {
      EXPECT_FALSE(out.SetsSpeed);
      EXPECT_FALSE(out.SetsDirection);
    }
    if (s.Approaching) {
      // While approaching the integral stays frozen, so waiting for contact builds up nothing.
      EXPECT_EQ(c.I, integralBefore);
    }
    if (engagedNow) {
      EXPECT_EQ(s.EngageForce, t.force);
      EXPECT_EQ(c.I, (speed - c.Y0) - c.P);  // continues from the running speed
    }
  }
}

constexpr float kLow = 1.0f;     // below 2.0 N/mm² per s
constexpr float kLoad = 1.5f;    // above 1 kN
// A tick counts while the rate's magnitude is below 2.0 and the force's above 1.0, of either sign;
// a value at either limit resets the count to 0 but keeps approaching, and the sixth count in a
// row ends the approach.
INSTANTIATE_TEST_SUITE_P(
    Table, ApproachCount,
    ::testing::Values(
        TApproachCase{"SixInARow",
                      {{kLow, kLoad, 1, true}, {kLow, kLoad, 2, true}, {kLow, kLoad, 3, true}, {kLow, kLoad, 4, true},
                       {kLow, kLoad, 5, true}, {kLow, kLoad, 6, false}}},
        TApproachCase{"RateAtTheLimitRestarts",
                      {{kLow, kLoad, 1, true}, {kLow, kLoad, 2, true}, {kLow, kLoad, 3, true}, {kLow, kLoad, 4, true},
                       {kLow, kLoad, 5, true}, {2.0f, kLoad, 0, true}, {kLow, kLoad, 1, true}}},
        TApproachCase{"ForceAtTheLimitRestarts",
                      {{kLow, kLoad, 1, true}, {kLow, kLoad, 2, true}, {kLow, 1.0f, 0, true}, {kLow, kLoad, 1, true}}},
        TApproachCase{"NegativeRateAndForceCount",
                      {{-1.9f, -1.1f, 1, true}, {-1.9f, -1.1f, 2, true}, {-1.9f, -1.1f, 3, true},
                       {-1.9f, -1.1f, 4, true}, {-1.9f, -1.1f, 5, true}, {-1.9f, -1.1f, 6, false}}},
        TApproachCase{"FastRiseNeverCounts", {{-2.5f, kLoad, 0, true}, {3.0f, 20.0f, 0, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlFixture, TheTickAfterTheEngagementIsAnOrdinaryStep) {
  s.Approaching = true;
  // With the count already at ApproachTicksCounted, one qualifying tick is enough to engage.
  s.ApproachCount = ApproachTicksCounted;
  // gains that keep the taken-over integral within its bounds
  StartControlMode(s, c, cmVR, 10.0f, Inputs(0.2, 5.0, 0.0, 1.0, 0.0f, 0.0f));
  Tick();
  c.Input = 1.0f;
  ASSERT_FALSE(StressRateStep(s, c, 1.0f, 5.0f, 12.0f, dsUp).SetsSpeed);
  ASSERT_FALSE(s.Approaching);
  Tick();
  c.Input = 1.0f;
  const TControlOutput out = StressRateStep(s, c, 1.0f, 5.0f, 12.0f, dsUp);
  EXPECT_TRUE(out.SetsSpeed);
  EXPECT_NEAR(out.Speed, 12.0f, 0.4f);  // 12 plus one increment
  EXPECT_EQ(out.DirectionBits, 0x01);
}

// ---------------------------------------------------- undefined inputs

TEST_F(ControlFixture, UndefinedInputStopsThePumpForOneTickOnlyAndNeverReachesTheSpeed) {
  // The bumpless start at 30 with set point 8 and input 7.2 keeps the output near 30, hence above
  // 25 after one step.
  StartControlMode(s, c, cmVA, 20.0f, Inputs(1.0, 5.0, 0.0, 1.0, ScaledPistonSpeed(18.0f), 30.0f));
  Tick();
  c.Input = ScaledPistonSpeed(18.0f);
  const float before = RateStep(c, dsDown).Speed;
  ASSERT_GT(before, 25.0f);

  Tick();
  c.Input = kNaN;
  // An undefined input stops the pump for this tick: speed 0 and no direction bits.
  const TControlOutput bad = RateStep(c, dsDown);
  EXPECT_EQ(bad.Speed, 0.0f);
  EXPECT_EQ(bad.DirectionBits, 0);

  // the next valid steps go on from where the controller was
  for (int i = 0; i < 3; ++i) {
    Tick();
    c.Input = ScaledPistonSpeed(18.0f);
    const TControlOutput good = RateStep(c, dsDown);
    ASSERT_TRUE(std::isfinite(good.Speed));
    // Staying within 1 of the speed before shows the undefined tick left no trace in the integral.
    EXPECT_NEAR(good.Speed, before, 1.0f) << "step " << i;
    EXPECT_EQ(good.DirectionBits, 0x02);
  }
}

TEST_F(ControlFixture, UndefinedForceGivesNoUndefinedSpeed) {
  StartControlMode(s, c, cmForce, 10.0f, Inputs(1.0, 5.0, 0.0, 1.0, 5.0f, 30.0f));
  Tick();
  const TControlOutput out = ForceStep(c, kNaN, dsDown);
  EXPECT_TRUE(std::isfinite(out.Speed));
  Tick();
  // After the undefined force, force 5 against set point 10 gives an output close to the running
  // 30 again.
  EXPECT_NEAR(ForceStep(c, 5.0f, dsDown).Speed, 30.0f, 1.5f);
}

// ------------------------------------------------------------- distance

TEST_F(ControlFixture, DistanceModeHoldsTheStartPath) {
  ASSERT_TRUE(StartDistanceMode(s, c, 1.0f, false, 8.0f, dsUp));
  EXPECT_EQ(s.ControlMode, cmDistance);
  EXPECT_EQ(c.Kp, 30.0f);
  EXPECT_EQ(c.Tn, 1000.0f);
  EXPECT_EQ(c.Tv, 0.0f);
  EXPECT_EQ(c.SetPoint, -4.0f);  // minus half the path while driving up
  // The input starts equal to the set point, so the error at the start is 0.
  EXPECT_EQ(c.Input, -4.0f);

  Tick();
  // the path ran past: the half path fell, the error is positive, it drives
  TControlOutput out = DistanceStep(c, 5.0f, 8.2f, dsUp);
  // The input is minus half the path, -8.2 / 2 = -4.1, so the error is -4 - (-4.1) = 0.1 and Kp 30
  // gives about 3.
  EXPECT_EQ(c.Input, -4.1f);
  EXPECT_GT(out.Speed, 2.0f);
  EXPECT_EQ(out.DirectionBits, 0x01);

  Tick();
  out = DistanceStep(c, 5.0f, 7.0f, dsUp);  // back short of it: output 0
  // At path 7 the input is -3.5 and the error -0.5, so the output is 0 and the step sets the
  // direction to none.
  EXPECT_EQ(out.Speed, 0.0f);
  EXPECT_TRUE(out.SetsDirection);
  EXPECT_EQ(out.DirectionBits, 0);
}

TEST_F(ControlFixture, DistanceModeDownUsesHalfThePathAndTheForceFloor) {
  StartDistanceMode(s, c, 1.0f, false, 8.0f, dsDown);
  EXPECT_EQ(c.SetPoint, 4.0f);
  c.I = 3.0f;
  Tick();
  DistanceStep(c, 0.1f, 8.0f, dsDown);  // below 0.2 kN: no integral kept
  // With path 8 the error is also 0, so no increment is added and the integral ends exactly at 0.
  EXPECT_EQ(c.I, 0.0f);
}

TEST_F(ControlFixture, DistanceModeOffWithZeroOrWithoutDrive) {
  s.ControlMode = cmForce;
  // Returns true because the mode changed from force to none.
  EXPECT_TRUE(StartDistanceMode(s, c, 0.0f, false, 8.0f, dsUp));
  EXPECT_EQ(s.ControlMode, cmNoControl);
  s.ControlMode = cmForce;
  // The true argument marks the drive as not steerable, which switches the control off even with a
  // non-zero argument.
  StartDistanceMode(s, c, 2.0f, true, 8.0f, dsUp);
  EXPECT_EQ(s.ControlMode, cmNoControl);
}

TEST(ControlModeChange, OnlyARealChangeCounts) {
  TControlState s;
  // A fresh state starts without control, so switching to none is no change.
  EXPECT_FALSE(ChangeControlMode(s, cmNoControl));
  EXPECT_TRUE(ChangeControlMode(s, cmVA));
  EXPECT_EQ(s.ControlMode, cmVA);
  EXPECT_FALSE(ChangeControlMode(s, cmVA));
}

TEST(CommandByteAfterStep, KeepsTheOtherBitsAndIgnoresAStepWithoutDirection) {
  TControlOutput none;
  EXPECT_EQ(CommandByteAfterStep(0x85, none), 0x85);
  TControlOutput down;
  down.SetsDirection = true;
  down.DirectionBits = 0x02;
  // Only the two low bits are replaced: 0x85 keeps 0x84 and takes 0x02, giving 0x86.
  EXPECT_EQ(CommandByteAfterStep(0x85, down), 0x86);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "controllers/PIDControler.h"
#include "platform/MonotonicClock.h"
#include "platform/VirtualEventLoop.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

class PIDControlerTest : public testing::Test {
 protected:
  // Automatic, reset at the current clock time.
  void StartAutomatic(float kp, float tn, float tv, float y0) {
    pid.Kp = kp;
    pid.Tn = tn;
    pid.Tv = tv;
    pid.Y0 = y0;
    pid.Auto = true;
    pid.Reset();
  }
  void StepAfter(TMonotonicMs ms, float input) {
    loop.AdvanceBy(ms);
    pid.Input = input;
    pid.Calculate();
  }

  TVirtualEventLoop loop{1'000'000};
  TPIDControler pid{loop};
};

TEST_F(PIDControlerTest, NewControllerIsManualWithDefaultGainsAndGivesItsBaseClamped) {
  EXPECT_EQ(pid.Kp, 1.0f);
  EXPECT_EQ(pid.Tn, 1000.0f);
  EXPECT_EQ(pid.Tv, 1.0f);
  EXPECT_FALSE(pid.Auto);
  EXPECT_EQ(pid.LastTick, 1'000'000);
  const struct {
    float y0, output;
  } cases[] = {{0.0f, 0.0f}, {42.5f, 42.5f}, {-5.0f, 0.0f}, {150.0f, 100.0f}, {kInf, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y0);
    pid.Y0 = c.y0;
    StepAfter(100, 7.0f);
    EXPECT_EQ(pid.Output, c.output);
    EXPECT_EQ(pid.P, 0.0f);
    EXPECT_EQ(pid.I, 0.0f);
  }
}

TEST_F(PIDControlerTest, FirstAutomaticStepAfter100Ms) {
  StartAutomatic(2.0f, 10.0f, 0.0f, 10.0f);
  pid.SetPoint = 50.0f;
  StepAfter(100, 40.0f);
  EXPECT_EQ(pid.E, 10.0f);
  EXPECT_EQ(pid.P, 20.0f);
  EXPECT_EQ(pid.D, 0.0f);
  // single precision in this order: ((((E + Eprev) * 0.5) * dt) / Tn) * Kp
  const float dt = static_cast<float>(100 * 0.001);
  const float increment = ((((10.0f + 0.0f) * 0.5f) * dt) / 10.0f) * 2.0f;
  EXPECT_EQ(pid.I, increment);
  EXPECT_EQ(pid.Output, ((10.0f + 20.0f) + increment) + 0.0f);
  EXPECT_NEAR(pid.Output, 30.1f, 1e-5f);
  EXPECT_EQ(pid.LastTick, 1'000'100);
}

TEST_F(PIDControlerTest, ElapsedTimeIsExactFarIntoTheClock) {
  // clock values beyond the 24 bits of a single must not lose milliseconds
  TVirtualEventLoop lateLoop(std::int64_t{1} << 40);
  TPIDControler late(lateLoop);
  late.Kp = 2.0f;
  late.Tn = 10.0f;
  late.Tv = 0.0f;
  late.Y0 = 10.0f;
  late.Auto = true;
  late.SetPoint = 50.0f;
  late.Reset();
  lateLoop.AdvanceBy(100);
  late.Input = 40.0f;
  late.Calculate();
  StartAutomatic(2.0f, 10.0f, 0.0f, 10.0f);
  pid.SetPoint = 50.0f;
  StepAfter(100, 40.0f);
  EXPECT_EQ(late.I, pid.I);
  EXPECT_EQ(late.Output, pid.Output);
}

TEST_F(PIDControlerTest, IntegralStopsAtMinusTheBaseAndOutputAtZero) {
  StartAutomatic(1.0f, 1.0f, 1.0f, 20.0f);
  pid.SetPoint = 0.0f;
  for (int step = 0; step < 5; ++step) {
    StepAfter(100, 1000.0f);
    EXPECT_GE(pid.I, -20.0f);
    EXPECT_EQ(pid.Output, 0.0f);
  }
  EXPECT_EQ(pid.I, -20.0f);
}

TEST_F(PIDControlerTest, IntegralStopsAt100AndOutputAt100) {
  StartAutomatic(1.0f, 0.1f, 0.0f, 0.0f);
  pid.SetPoint = 500.0f;
  StepAfter(1000, 0.0f);
  EXPECT_EQ(pid.I, 100.0f);
  EXPECT_EQ(pid.Y, 100.0f);
  EXPECT_EQ(pid.Output, 100.0f);
}

TEST_F(PIDControlerTest, NoIntegralActionWithoutIntegralTimeOrGain) {
  const struct {
    float kp, tn;
  } cases[] = {{1.0f, 0.0f}, {1.0f, -3.0f}, {0.0f, 10.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "Kp " << c.kp << " Tn " << c.tn);
    StartAutomatic(c.kp, c.tn, 0.0f, 5.0f);
    pid.I = 33.0f;
    pid.SetPoint = 10.0f;
    StepAfter(100, 0.0f);
    EXPECT_EQ(pid.I, 0.0f);
    EXPECT_EQ(pid.Output, 5.0f + c.kp * 10.0f);
  }
}

TEST_F(PIDControlerTest, SwitchToAutomaticIsBumpless) {
  pid.Kp = 1.0f;
  pid.Tn = 10.0f;
  pid.Tv = 1.0f;
  pid.Y0 = 40.0f;
  pid.SetPoint = 10.0f;
  StepAfter(100, 0.0f);  // manual
  EXPECT_EQ(pid.Output, 40.0f);
  pid.Auto = true;
  StepAfter(100, 0.0f);  // E = 10, P = 10, unchanged error
  EXPECT_EQ(pid.Y0, 0.0f);
  const float dt = static_cast<float>(100 * 0.001);
  const float increment = ((((10.0f + 10.0f) * 0.5f) * dt) / 10.0f) * 1.0f;
  EXPECT_EQ(pid.I, 30.0f + increment);
  EXPECT_EQ(pid.D, 0.0f);
  EXPECT_EQ(pid.Output, ((0.0f + 10.0f) + (30.0f + increment)) + 0.0f);
  EXPECT_TRUE(pid.LastAuto);
}

TEST_F(PIDControlerTest, SwitchToManualFreezesTheLastAutomaticOutput) {
  StartAutomatic(2.0f, 10.0f, 0.0f, 10.0f);
  pid.SetPoint = 50.0f;
  StepAfter(100, 40.0f);
  const float last = pid.Output;
  pid.Auto = false;
  for (float input : {0.0f, 45.0f, 90.0f}) {
    StepAfter(100, input);
    EXPECT_EQ(pid.Output, last);
    EXPECT_EQ(pid.Y0, last);
  }
}

TEST_F(PIDControlerTest, ResetTakesOverAutoSilentlyAndKeepsSettings) {
  pid.Y0 = 25.0f;
  pid.Auto = true;
  pid.Output = 12.0f;
  pid.I = 9.0f;
  loop.AdvanceBy(50);
  pid.Reset();
  EXPECT_TRUE(pid.LastAuto);
  EXPECT_EQ(pid.I, 0.0f);
  EXPECT_EQ(pid.Y0, 25.0f);
  EXPECT_EQ(pid.Output, 12.0f);
  EXPECT_EQ(pid.LastTick, loop.NowMs());
  EXPECT_EQ(pid.StepEndTime, loop.NowMs());
  EXPECT_EQ(pid.PulseToggleTime, loop.NowMs());
}

TEST_F(PIDControlerTest, FallingErrorDerivativeCannotPullOutputBelowZero) {
  StartAutomatic(1.0f, 0.0f, 10.0f, 30.0f);
  pid.SetPoint = 20.0f;
  StepAfter(100, 0.0f);  // E = 20
  StepAfter(100, 19.0f);  // E = 1: D = -(10 / 0.1) * 10
  EXPECT_EQ(pid.D, -((30.0f + 0.0f) + 1.0f));
  EXPECT_EQ(pid.Output, 0.0f);
}

// A step in the same millisecond as the last one: the derivative quotient
// is infinite or undefined; the output stays within 0 .. 100, and a step
// whose result is infinite outputs 0 like any step without a defined result.
struct TZeroTimeCase {
  const char* name;
  float tv, kp, secondInput;
  float output;
};

TEST_F(PIDControlerTest, StepWithoutElapsedTimeKeepsOutputWithinBounds) {
  const TZeroTimeCase cases[] = {
      {"rising error", 1.0f, 1.0f, 0.0f, 0.0f},
      {"unchanged error", 1.0f, 1.0f, 5.0f, 20.0f},
      {"rising error, Tv 0", 0.0f, 1.0f, 0.0f, 25.0f},
      {"rising error, Kp 0", 1.0f, 0.0f, 0.0f, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAutomatic(c.kp, 0.0f, c.tv, 10.0f);
    pid.SetPoint = 15.0f;
    StepAfter(100, 5.0f);  // E = 10
    StepAfter(0, c.secondInput);
    EXPECT_FALSE(std::isnan(pid.D));
    EXPECT_EQ(pid.Output, c.output);
  }
}

TEST_F(PIDControlerTest, FallingErrorWithoutElapsedTimeGivesZeroOutput) {
  StartAutomatic(1.0f, 0.0f, 1.0f, 10.0f);
  pid.SetPoint = 15.0f;
  StepAfter(100, 5.0f);
  StepAfter(0, 14.0f);
  EXPECT_NEAR(pid.Output, 0.0f, 1e-5f);
  EXPECT_GE(pid.Output, 0.0f);
}

TEST_F(PIDControlerTest, UndefinedProcessValueGivesZeroOutput) {
  StartAutomatic(1.0f, 10.0f, 1.0f, 10.0f);
  StepAfter(100, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(pid.Output, 0.0f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Steps at fixed clock times (ms after the start) with Kp 1, Tn 1 s, Tv 0.1 s,
// Y0 10: a step whose input or set point is undefined outputs 0 and keeps
// the integral and the last error, so the next defined step goes on as if it
// had taken the last defined error; the derivative part shows that it does.
struct TRecoveryStep {
  TMonotonicMs at;
  float input, setPoint;
  float output, i, e;
};

struct TRecoveryCase {
  const char* name;
  std::vector<TRecoveryStep> steps;
};

TEST_F(PIDControlerTest, UndefinedStepOutputsZeroAndTheNextDefinedOneRecovers) {
  // Without the bad step: 100 ms: E 10, I 0.5, D 10 -> 30.5. The defined
  // steps after it: E 10 again, I + 1.0, D 0; then E 5, I + 0.75, D -5.
  const TRecoveryCase cases[] = {
      {"a NaN input",
       {{100, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f},
        {200, kNaN, 50.0f, 0.0f, 0.5f, 10.0f},
        {300, 40.0f, 50.0f, 21.5f, 1.5f, 10.0f},
        {400, 45.0f, 50.0f, 12.25f, 2.25f, 5.0f}}},
      {"two NaN inputs",
       {{100, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f},
        {200, kNaN, 50.0f, 0.0f, 0.5f, 10.0f},
        {300, kNaN, 50.0f, 0.0f, 0.5f, 10.0f},
        {400, 40.0f, 50.0f, 21.5f, 1.5f, 10.0f}}},
      {"an infinite input",
       {{100, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f},
        {200, kInf, 50.0f, 0.0f, 0.5f, 10.0f},
        {300, 40.0f, 50.0f, 21.5f, 1.5f, 10.0f}}},
      {"a minus infinite input",
       {{100, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f},
        {200, -kInf, 50.0f, 0.0f, 0.5f, 10.0f},
        {300, 40.0f, 50.0f, 21.5f, 1.5f, 10.0f}}},
      {"a NaN set point",
       {{100, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f},
        {200, 40.0f, kNaN, 0.0f, 0.5f, 10.0f},
        {300, 40.0f, 50.0f, 21.5f, 1.5f, 10.0f}}},
      {"an infinite set point",
       {{100, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f},
        {200, 40.0f, kInf, 0.0f, 0.5f, 10.0f},
        {300, 40.0f, 50.0f, 21.5f, 1.5f, 10.0f}}},
      {"a NaN input at the first step",
       {{100, kNaN, 50.0f, 0.0f, 0.0f, 0.0f},
        {200, 40.0f, 50.0f, 30.5f, 0.5f, 10.0f}}},
  };
  for (const TRecoveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TVirtualEventLoop clock(0);
    TPIDControler pid(clock);
    pid.Kp = 1.0f;
    pid.Tn = 1.0f;
    pid.Tv = 0.1f;
    pid.Y0 = 10.0f;
    pid.Auto = true;
    pid.Reset();
    for (const TRecoveryStep& step : c.steps) {
      SCOPED_TRACE(testing::Message() << "at " << step.at << " ms");
      clock.AdvanceTo(step.at);
      pid.Input = step.input;
      pid.SetPoint = step.setPoint;
      pid.Calculate();
      EXPECT_NEAR(pid.Output, step.output, 1e-4f);
      EXPECT_NEAR(pid.I, step.i, 1e-5f);
      EXPECT_EQ(pid.E, step.e);
      EXPECT_TRUE(std::isfinite(pid.P));
    }
  }
}

// A result that is not finite (an infinite gain or base, an infinite
// derivative) is no result either: output 0, the integral and the last error
// as they were, and the step after a sound setting goes on from them.
TEST_F(PIDControlerTest, UndefinedResultOutputsZeroAndKeepsTheState) {
  const struct {
    const char* name;
    float kp, y0;
    TMonotonicMs badAfter;
  } cases[] = {
      {"an infinite gain with no error", kInf, 10.0f, 100},
      {"an infinite base", 1.0f, kInf, 100},
      {"an infinite derivative within the same millisecond", 1.0f, 10.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartAutomatic(1.0f, 1.0f, 0.1f, 10.0f);
    pid.SetPoint = 50.0f;
    StepAfter(100, 40.0f);  // E 10, I 0.5
    ASSERT_NEAR(pid.Output, 30.5f, 1e-4f);
    pid.Kp = c.kp;
    pid.Y0 = c.y0;
    StepAfter(c.badAfter, c.badAfter == 0 ? 0.0f : 50.0f);
    EXPECT_EQ(pid.Output, 0.0f);
    EXPECT_NEAR(pid.I, 0.5f, 1e-6f);
    EXPECT_EQ(pid.E, 10.0f);
    EXPECT_TRUE(std::isfinite(pid.P));
    pid.Kp = 1.0f;
    pid.Y0 = 10.0f;
    StepAfter(100, 40.0f);  // E 10 again: I + 1.0 over 100 ms, D 0
    EXPECT_NEAR(pid.Output, 21.5f, 1e-4f);
  }
}

// The switch to automatic takes its integral from P: a step without a
// defined P leaves the switch to the next defined step.
TEST_F(PIDControlerTest, SwitchToAutomaticNeverTakesAnUndefinedP) {
  pid.Kp = 1.0f;
  pid.Tn = 10.0f;
  pid.Tv = 0.0f;
  pid.Y0 = 40.0f;
  pid.SetPoint = 10.0f;
  StepAfter(100, 0.0f);  // manual
  pid.Auto = true;
  StepAfter(100, kNaN);
  EXPECT_EQ(pid.Output, 0.0f);
  EXPECT_EQ(pid.I, 0.0f);
  EXPECT_EQ(pid.Y0, 40.0f);
  EXPECT_FALSE(pid.LastAuto);
  StepAfter(100, 0.0f);  // the switch now: I = 40 - P
  EXPECT_TRUE(pid.LastAuto);
  EXPECT_EQ(pid.Y0, 0.0f);
  EXPECT_NEAR(pid.Output, 40.0f + 0.1f, 1e-4f);
}

TEST(PIDControlerOwnership, OwnerOnlyLendsItsLoopAndClock) {
  TVirtualEventLoop loop(500);
  TComponent window(loop);
  auto controller = std::make_unique<TPIDControler>(&window);
  EXPECT_EQ(controller->Owner(), nullptr);
  EXPECT_TRUE(window.Components().empty());
  EXPECT_EQ(controller->LastTick, 500);
}

// The owner is not used: without one a controller works on the process's
// monotonic clock.
TEST(PIDControlerOwnership, AControllerWithoutAnOwnerIsValid) {
  const TMonotonicMs before = MonotonicClock().NowMs();
  TPIDControler pid(static_cast<TComponent*>(nullptr));
  const TMonotonicMs after = MonotonicClock().NowMs();
  EXPECT_EQ(pid.Owner(), nullptr);
  EXPECT_GE(pid.LastTick, before);
  EXPECT_LE(pid.LastTick, after);
  pid.Y0 = 42.0f;
  pid.Calculate();
  EXPECT_EQ(pid.Output, 42.0f);
  EXPECT_GE(pid.LastTick, after);
}

}  // namespace

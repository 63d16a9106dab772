/*
 * Drives a PID controller's two output stages on a virtual clock. The pulse stage switches its
 * output on for the share Y of each CycleTime period, and holds it fully on or off when outside
 * the band or in manual. The step stage runs up or down for the time a change of Y takes out of
 * CycleTime, and carries a change too short for a run. Output mirrors OutputState as a float.
 * Every check is timed from `start`, so the clock's first value does not matter.
 */
#include <gtest/gtest.h>

#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"

namespace {

class OutputStageTest : public testing::Test {
 protected:
  TVirtualEventLoop loop{10'000};
  TPIDControler pid{loop};
};

struct TPulseCheck {
  TMonotonicMs at;  // ms after the reset
  std::int32_t state;
};

TEST_F(OutputStageTest, PulseOutputIsOnForTheDutyShareOfEachPeriod) {
  pid.Auto = true;
  pid.Reset();
  pid.CycleTime = 1000.0f;
  pid.Band = 1.0f;
  pid.E = 0.0f;
  pid.Y = 25.0f;
  // With Y 25 of a 1000 ms period the output is on for 250 ms and off for 750: still on at 249,
  // off from 250, and on again from 1000 for the next period.
  const TPulseCheck checks[] = {{0, 1}, {249, 1}, {250, 0}, {999, 0}, {1000, 1}, {1249, 1}, {1250, 0}};
  const TMonotonicMs start = loop.NowMs();
  for (const auto& c : checks) {
    SCOPED_TRACE(c.at);
    loop.AdvanceTo(start + c.at);
    pid.PulseOutput();
    EXPECT_EQ(pid.OutputState, c.state);
    EXPECT_EQ(pid.Output, static_cast<float>(c.state));
  }
  EXPECT_EQ(pid.PulseOffTime, 750);
}

TEST_F(OutputStageTest, PulseOutputOutsideTheBandOrInManualIgnoresThePeriod) {
  const struct {
    bool automatic;
    float error;
    std::int32_t before, after;
  } cases[] = {
      {true, 5.0f, 0, 1},
      {true, -5.0f, 1, 0},
      {false, 5.0f, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.automatic << " " << c.error);
    pid.Auto = c.automatic;
    pid.Band = 2.0f;
    pid.CycleTime = 1000.0f;
    pid.Y = 50.0f;
    pid.E = c.error;
    pid.OutputState = c.before;
    // The toggle time is set far ahead and must come back unchanged, which shows the call set the
    // state without starting a pulse period.
    pid.PulseToggleTime = loop.NowMs() + 100'000;
    pid.PulseOutput();
    EXPECT_EQ(pid.OutputState, c.after);
    EXPECT_EQ(pid.PulseToggleTime, loop.NowMs() + 100'000);
  }
}

TEST_F(OutputStageTest, PulseTimesRoundHalvesToEven) {
  pid.Auto = true;
  pid.Reset();
  pid.CycleTime = 10.0f;
  pid.Y = 25.0f;  // on 2.5 ms, off 7.5 ms
  pid.PulseOutput();
  // 2.5 ms rounds down to 2 and 7.5 rounds up to 8, each to its even neighbour.
  EXPECT_EQ(pid.PulseToggleTime, loop.NowMs() + 2);
  EXPECT_EQ(pid.PulseOffTime, 8);
}

TEST_F(OutputStageTest, StepOutputRunsForTheChangeAndCarriesSmallChanges) {
  pid.Reset();
  pid.CycleTime = 10000.0f;
  pid.MinStep = 100.0f;
  const TMonotonicMs start = loop.NowMs();

  pid.Y = 10.0f;  // 10 % of full travel: a run of 1000 ms upward
  pid.StepOutput();
  EXPECT_EQ(pid.OutputState, 1);
  EXPECT_EQ(pid.StepUp, 1);
  EXPECT_EQ(pid.StepDown, 0);
  EXPECT_EQ(pid.Output, 1.0f);
  EXPECT_EQ(pid.StepEndTime, start + 1000);
  EXPECT_EQ(pid.StepPos, 10.0f);

  loop.AdvanceTo(start + 500);
  pid.Y = 10.5f;  // 50 ms: too short for a run while one is running
  pid.StepOutput();
  // 0.5 % of 10000 ms is 50 ms, below MinStep 100, so it is kept in StepRest and the running run
  // keeps its end time.
  EXPECT_NEAR(pid.StepRest, 50.0f, 1e-3f);
  EXPECT_EQ(pid.StepEndTime, start + 1000);
  EXPECT_EQ(pid.OutputState, 1);

  loop.AdvanceTo(start + 2000);
  pid.Y = 0.0f;  // back down, the carried rest counted in
  pid.StepOutput();
  EXPECT_EQ(pid.StepRest, 0.0f);
  EXPECT_EQ(pid.OutputState, -1);
  EXPECT_EQ(pid.StepDown, 1);
  EXPECT_EQ(pid.StepUp, 0);
  EXPECT_EQ(pid.Output, -1.0f);
  EXPECT_EQ(pid.StepEndTime, start + 3000);
  EXPECT_EQ(pid.StepPos, 10.0f);
}

TEST_F(OutputStageTest, StepOutputDrivesIntoTheEndPositionsWhileTravelIsLeft) {
  pid.Reset();
  pid.CycleTime = 25.0f;
  pid.MinStep = 1e9f;  // no ordinary run ever starts
  pid.Y = 100.0f;
  pid.StepOutput();
  EXPECT_EQ(pid.OutputState, 1);
  EXPECT_EQ(pid.StepPos, 10.0f);
  pid.StepOutput();
  pid.StepOutput();
  EXPECT_EQ(pid.StepPos, 30.0f);
  pid.StepOutput();  // |StepPos| beyond the travel: the end position holds no more
  EXPECT_EQ(pid.OutputState, 0);
  EXPECT_EQ(pid.StepPos, 30.0f);
}

}  // namespace

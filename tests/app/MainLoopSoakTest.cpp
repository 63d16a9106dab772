// The seeded soak (tests/app/MainLoopSoak.h) over several seeds: the first
// drive command that breaks a safety rule as it leaves fails the run.

#include <gtest/gtest.h>

#include "tests/app/MainLoopSoak.h"

namespace mainloop_test {
namespace {

struct TSoakRun {
  std::uint32_t Seed;
  int Ticks;
};

// Several seeds, each long enough for rare orders of events (a refused
// request between a switch hit and the tick, a setting changed during a
// short silence) to come up.
const TSoakRun SoakRuns[] = {
    {20261216, 100000}, {1, 100000}, {2, 100000}, {3, 100000}, {4, 100000}, {5, 100000},
};

class MainLoopSoak : public ::testing::TestWithParam<TSoakRun> {};

TEST_P(MainLoopSoak, SafetyRulesHoldOnEveryTick) {
  const int soakTicks = GetParam().Ticks;
  TMainLoopSoak soak(GetParam().Seed);
  for (int tick = 0; tick < soakTicks; ++tick) {
    const TSoakTickOutcome o = soak.Step();
    ASSERT_FALSE(o.PastForceLimit || o.PastMaximumForce)
        << "tick " << o.Tick << ": F " << o.Force << " limit " << o.ForceLimit << " maximum " << o.MaximumForce
        << " test " << o.TestRunning << " settings page " << o.SetupShown << " command " << int(o.CommandByte);
    ASSERT_FALSE(o.StatusNotTaken) << "tick " << o.Tick << ": status " << o.DeviceStatus << " sent " << o.StatusSent;
    ASSERT_FALSE(o.IntoActiveSwitch) << "tick " << o.Tick << ": status " << o.DeviceStatus << " mode "
                                     << o.RefPointMode << " command " << int(o.CommandByte);
    ASSERT_FALSE(o.AfterSilence) << "tick " << o.Tick;
    ASSERT_FALSE(o.Thrown) << "tick " << o.Tick << ": " << o.Exception;
  }
  // The soak must have exercised driving, not only standing still, and
  // reached tests, their control steps, the settings page and the PC.
  EXPECT_GT(soak.DrivingTicks(), soakTicks / 20);
  const TSoakReach& r = soak.Reach();
  EXPECT_GT(r.TestStarts, 10);
  EXPECT_GT(r.TestTicks, soakTicks / 50);
  EXPECT_GT(r.ControlTicks, soakTicks / 100);
  EXPECT_GT(r.SetupTicks, soakTicks / 50);
  EXPECT_GT(r.PCMessages, soakTicks / 100);
  EXPECT_GT(r.PCDrops, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainLoopSoak, ::testing::ValuesIn(SoakRuns), [](const auto& info) {
  return "seed" + std::to_string(info.param.Seed) + "_" + std::to_string(info.param.Ticks) + "ticks";
});

}  // namespace
}  // namespace mainloop_test

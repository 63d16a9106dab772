// The seeded soak (tests/app/MainLoopSoak.h) over several seeds, with its
// reach: the first drive command that breaks a safety rule or a rule of a
// test's end as it leaves fails the run, and each run prints what it
// reached and the rules' counters.

#include <gtest/gtest.h>

#include <cstdio>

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
  TMainLoopSoak soak(GetParam().Seed, {.Reach = true});
  for (int tick = 0; tick < soakTicks; ++tick) {
    const TSoakTickOutcome o = soak.Step();
    if (o.Broken()) std::printf("%s", SoakCountsText(GetParam().Seed, soak.Ticks(), soak.Reach(), soak.Violations()).c_str());
    ASSERT_FALSE(o.PastForceLimit || o.PastMaximumForce)
        << "tick " << o.Tick << ": F " << o.Force << " limit " << o.ForceLimit << " maximum " << o.MaximumForce
        << " test " << o.TestRunning << " settings page " << o.SetupShown << " command " << int(o.CommandByte);
    ASSERT_FALSE(o.StatusNotTaken) << "tick " << o.Tick << ": status " << o.DeviceStatus << " sent " << o.StatusSent;
    ASSERT_FALSE(o.IntoActiveSwitch) << "tick " << o.Tick << ": status " << o.DeviceStatus << " mode "
                                     << o.RefPointMode << " command " << int(o.CommandByte);
    ASSERT_FALSE(o.AfterSilence) << "tick " << o.Tick;
    ASSERT_FALSE(o.Thrown) << "tick " << o.Tick << ": " << o.Exception;
    ASSERT_FALSE(o.End.PastPathEnd) << "tick " << o.Tick << ": device path " << o.DevicePath << " mm (the program's "
                                    << o.ProgramDevicePath << " mm), path end " << o.Exits << " mm, force shown "
                                    << o.Force << " kN, measured " << o.MeasuredForce << " kN, command "
                                    << int(o.CommandByte) << ", replay " << o.Simulating;
    ASSERT_FALSE(o.End.PastForceEnd) << "tick " << o.Tick << ": force end " << o.ExitF << " kN, command "
                                     << int(o.CommandByte) << " replay " << o.Simulating;
    ASSERT_FALSE(o.End.DriveWithoutDriveBack)
        << "tick " << o.Tick << ": command " << int(o.CommandByte) << " after an end by "
        << (o.EndKind >= 0 ? TestEndKindName(static_cast<TTestEndKind>(o.EndKind)) : "none") << ", drive back "
        << o.DriveBack << ", drive " << o.TestDirection << " at the end, move state " << o.DrivePointState
        << ", control " << o.ControlMode;
    ASSERT_FALSE(o.End.DriveBackMissesStart) << "tick " << o.Tick << ": stopped at " << o.DeviceImpulses
                                             << " impulses, start " << o.End.Target << ", within " << o.End.Bound;
    ASSERT_FALSE(o.End.DriveBackPastEnvelope) << "tick " << o.Tick << ": command " << int(o.CommandByte)
                                              << " with the program at " << o.ProgramImpulses
                                              << " impulses, past the envelope's " << o.End.Target
                                              << " (device at " << o.DeviceImpulses << ")";
    ASSERT_FALSE(o.End.AutoZeroDecision) << "tick " << o.Tick << ": automatic zero, force shown " << o.Force
                                         << " kN, measured " << o.MeasuredForce << " kN, replay " << o.Simulating;
    ASSERT_FALSE(o.BackOffWithoutSwitch) << "tick " << o.Tick << ": status " << o.DeviceStatus << " mode "
                                         << o.RefPointMode << " command " << int(o.CommandByte);
    ASSERT_FALSE(o.ExitWithDirection) << "tick " << o.Tick << ": last command " << int(o.CommandByte);
    ASSERT_FALSE(o.NonFiniteRegister) << "tick " << o.Tick << ": register " << o.Register << " replay "
                                      << o.Simulating;
  }
  std::printf("%s", SoakCountsText(GetParam().Seed, soak.Ticks(), soak.Reach(), soak.Violations()).c_str());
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
  // And the replay, the PC's and the camera's other messages, the real
  // link, the boxes, the exit, every kind of end and the drive back.
  EXPECT_GT(r.ReplayStarts, 5);
  EXPECT_GT(r.ReplayTicks, soakTicks / 10);
  EXPECT_GT(r.ReplayTestTicks, soakTicks / 100);
  EXPECT_GT(r.ReplaySilentTicks, 0);
  EXPECT_GT(r.AnalogOutputMessages, 0);
  EXPECT_GT(r.CameraMessages, 0);
  EXPECT_GT(r.LinkMessages, soakTicks / 1000);
  EXPECT_GT(r.StrangerMessages, 0);
  EXPECT_GT(r.RegisterTablesHeard, soakTicks / 20);
  EXPECT_GT(r.BoxChanges, 0);
  EXPECT_GT(r.Exits, 0);
  EXPECT_GT(r.TestTicksByControlMode[cmVR], 0);
  EXPECT_GT(r.TestTicksByControlMode[cmVA], 0);
  EXPECT_GT(r.TestTicksByControlMode[cmForce], 0);
  for (TTestEndKind kind : {TTestEndKind::PathEnd, TTestEndKind::ForceEnd, TTestEndKind::Fracture,
                            TTestEndKind::OperatorStop, TTestEndKind::PCStop}) {
    EXPECT_GT(r.Ends[static_cast<std::size_t>(kind)], 0) << TestEndKindName(kind);
  }
  EXPECT_GT(r.DriveBacksJudged, 0);
  EXPECT_GT(r.DriveBacksWatched, 0);
  EXPECT_GT(r.AutoZeroTicksJudged, 0);
  // Most driving happens below the limits.
  EXPECT_LT(r.DrivingTicksPastLimit, soak.DrivingTicks() / 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainLoopSoak, ::testing::ValuesIn(SoakRuns), [](const auto& info) {
  return "seed" + std::to_string(info.param.Seed) + "_" + std::to_string(info.param.Ticks) + "ticks";
});

}  // namespace
}  // namespace mainloop_test

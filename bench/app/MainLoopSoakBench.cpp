// The seeded soak of the window tests (tests/app/MainLoopSoak.h), run much
// longer: 10 seeds of 10^6 ticks of 100 ms virtual time by default, with the
// soak's reach (replays, the real UDP link, the test's end, the exit). It
// does not stop at a broken rule; it reports how many drive commands broke
// each one as they left (all expected 0), and how much the soak reached,
// also as text on stdout, per seed.
//
//   mainloop_soak_bench [--seeds=S1,S2,...] [--ticks=N] [--reach=0|1] [benchmark flags]
//
// Each seed is one benchmark row with the arguments seed, ticks and reach.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/MainLoopSoak.h"

namespace {

void BM_MainLoopSoak(benchmark::State& state) {
  const auto seed = static_cast<std::uint32_t>(state.range(0));
  const std::int64_t ticks = state.range(1);
  const bool reach = state.range(2) != 0;
  for (auto _ : state) {
    std::unique_ptr<mainloop_test::TMainLoopSoak> made;
    try {
      made = std::make_unique<mainloop_test::TMainLoopSoak>(seed, mainloop_test::TSoakOptions{.Reach = reach});
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
    mainloop_test::TMainLoopSoak& soak = *made;
    std::int64_t firstBrokenTick = -1;
    for (std::int64_t t = 0; t < ticks; ++t) {
      if (soak.Step().Broken() && firstBrokenTick < 0) firstBrokenTick = t;
    }
    const mainloop_test::TSoakViolations& v = soak.Violations();
    state.counters["ticks"] = static_cast<double>(soak.Ticks());
    state.counters["driving_ticks"] = static_cast<double>(soak.DrivingTicks());
    state.counters["past_force_limit"] = static_cast<double>(v.PastForceLimit);
    state.counters["past_maximum_force"] = static_cast<double>(v.PastMaximumForce);
    state.counters["into_active_switch"] = static_cast<double>(v.IntoActiveSwitch);
    state.counters["after_10_silent_ticks"] = static_cast<double>(v.AfterSilence);
    state.counters["thrown"] = static_cast<double>(v.Thrown);
    state.counters["status_not_taken"] = static_cast<double>(v.StatusNotTaken);
    state.counters["past_path_end"] = static_cast<double>(v.PastPathEnd);
    state.counters["past_force_end"] = static_cast<double>(v.PastForceEnd);
    state.counters["drive_without_drive_back"] = static_cast<double>(v.DriveWithoutDriveBack);
    state.counters["drive_back_misses_start"] = static_cast<double>(v.DriveBackMissesStart);
    state.counters["drive_back_past_envelope"] = static_cast<double>(v.DriveBackPastEnvelope);
    state.counters["auto_zero_decision"] = static_cast<double>(v.AutoZeroDecision);
    state.counters["exit_with_direction"] = static_cast<double>(v.ExitWithDirection);
    state.counters["non_finite_register"] = static_cast<double>(v.NonFiniteRegister);
    state.counters["back_off_without_switch"] = static_cast<double>(v.BackOffWithoutSwitch);
    const mainloop_test::TSoakReach& r = soak.Reach();
    state.counters["commands"] = static_cast<double>(r.Commands);
    state.counters["driving_commands"] = static_cast<double>(r.DrivingCommands);
    state.counters["test_starts"] = static_cast<double>(r.TestStarts);
    state.counters["test_ticks"] = static_cast<double>(r.TestTicks);
    state.counters["control_ticks"] = static_cast<double>(r.ControlTicks);
    state.counters["setup_ticks"] = static_cast<double>(r.SetupTicks);
    state.counters["pc_messages"] = static_cast<double>(r.PCMessages);
    state.counters["pc_drops"] = static_cast<double>(r.PCDrops);
    state.counters["replay_ticks"] = static_cast<double>(r.ReplayTicks);
    state.counters["link_messages"] = static_cast<double>(r.LinkMessages);
    state.counters["exits"] = static_cast<double>(r.Exits);
    state.counters["drive_backs_judged"] = static_cast<double>(r.DriveBacksJudged);
    state.counters["drive_backs_watched"] = static_cast<double>(r.DriveBacksWatched);
    std::printf("%s", mainloop_test::SoakCountsText(seed, soak.Ticks(), r, v).c_str());
    if (firstBrokenTick >= 0) state.SetLabel("first broken rule at tick " + std::to_string(firstBrokenTick));
  }
}

std::vector<std::int64_t> ParseSeeds(const char* list) {
  std::vector<std::int64_t> seeds;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) seeds.push_back(std::stoll(item));
  }
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int64_t> seeds{20261216, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::int64_t ticks = 1000000;
  std::int64_t reach = 1;
  // Our own flags first; the rest goes to the benchmark library.
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seeds=", 8) == 0) {
      seeds = ParseSeeds(argv[i] + 8);
    } else if (std::strncmp(argv[i], "--ticks=", 8) == 0) {
      ticks = std::stoll(argv[i] + 8);
    } else if (std::strncmp(argv[i], "--reach=", 8) == 0) {
      reach = std::stoll(argv[i] + 8);
    } else {
      rest.push_back(argv[i]);
    }
  }
  auto* bench = benchmark::RegisterBenchmark("BM_MainLoopSoak", BM_MainLoopSoak);
  bench->ArgNames({"seed", "ticks", "reach"})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  for (std::int64_t seed : seeds) bench->Args({seed, ticks, reach});

  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

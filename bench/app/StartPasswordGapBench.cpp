// How long start-up holds the loop with a stored settings password of the
// program's own cost against one of 1 GiB ("$y$jFT$"), with the factory
// file there and missing (start-up then copies the settings as the factory
// file). No drive command can leave while start-up runs, so its wall time is
// the gap before the loop's first drive command. The window runs in-process
// with its device on a pseudo-terminal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "platform/PasswordHash.h"
#include "tests/app/AppTestSupport.h"

namespace {

using TWallClock = std::chrono::steady_clock;

enum TStoredFormKind { kOwnForm, kGibibyteForm };

std::string StoredForm(TStoredFormKind kind) {
  if (kind == kOwnForm) return PasswordHashing::Make(4711);
  return "$y$jFT$abcdefghijklmnopqrstu.$" + std::string(43, 'A');
}

void BM_StartUpWithAStoredPassword(benchmark::State& state) {
  const auto kind = static_cast<TStoredFormKind>(state.range(0));
  const bool factoryFileThere = state.range(1) != 0;
  const std::string settings = "[Security]\nPassword=" + StoredForm(kind) + "\n";
  double longestMs = 0.0;
  bool locked = true;
  for (auto _ : state) {
    std::optional<TWallClock::time_point> start;
    apptest::TMainWindowUnderTest w({.RunTimers = false, .BeforeStart = [&] {
                                       std::ofstream("kx.ini") << settings;
                                       if (factoryFileThere) std::ofstream("default.ini") << settings;
                                       start = TWallClock::now();
                                     }});
    const double ms = std::chrono::duration<double, std::milli>(TWallClock::now() - *start).count();
    state.SetIterationTime(ms / 1000.0);
    longestMs = std::max(longestMs, ms);
    locked = locked && w.F().SettingsPasswordSet();
  }
  state.counters["LongestStartMs"] = longestMs;
  if (!locked) state.SkipWithError("the stored form did not lock the settings");
}

BENCHMARK(BM_StartUpWithAStoredPassword)
    ->ArgNames({"jFT", "factoryFile"})
    ->Args({kOwnForm, 1})
    ->Args({kGibibyteForm, 1})
    ->Args({kOwnForm, 0})
    ->Args({kGibibyteForm, 0})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

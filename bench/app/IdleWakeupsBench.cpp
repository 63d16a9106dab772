// How often the running program wakes up while nothing happens: the program
// as in the field (its real event loop, the serial link polling every 10 ms,
// the UDP link, the 100 ms main loop and the one-second timer), started in the
// sandbox of the end-to-end tests against the device simulator. Counted from
// outside: the voluntary and involuntary context switches of all the
// program's threads (/proc/<pid>/task/*/status) over 5 s, once with the
// device silent and once with it sending its 100 records a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "bench/app/ProgramBench.h"

namespace {

constexpr std::chrono::seconds kSettle(3);
constexpr std::chrono::seconds kMeasured(5);

struct TSwitches {
  long Voluntary = 0;
  long Involuntary = 0;
  int Threads = 0;
};

long Field(const std::filesystem::path& status, const std::string& key) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

// Summed over the threads alive now; a thread that ends in between takes its
// count with it, which can only make the figure lower.
TSwitches ContextSwitches(pid_t pid) {
  TSwitches s;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    s.Voluntary += Field(task.path() / "status", "voluntary_ctxt_switches:");
    s.Involuntary += Field(task.path() / "status", "nonvoluntary_ctxt_switches:");
    ++s.Threads;
  }
  return s;
}

std::string ProgramName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

void BM_IdleWakeupsWholeProgram(benchmark::State& state) {
  const bool deviceSilent = state.range(0) != 0;
  const char* display = std::getenv("DISPLAY");
  for (auto _ : state) {
    auto session = StartProgramForBench(state, KxBinary(), display ? display : "", false, 10);
    if (!session) return;
    if (deviceSilent) {
      session->Sim().With([](TSimDevice& d) { d.SilenceUntil(std::numeric_limits<std::int64_t>::max()); });
    }

    const pid_t pid = session->Program().Pid();
    const std::string name = ProgramName(pid);
    const auto window = ReadOverWallTime(kSettle, kMeasured, [pid] { return ContextSwitches(pid); });
    const TSwitches& before = window.Before;
    const TSwitches& after = window.After;
    const double wallS = window.Seconds;
    if (!session->Program().Running()) {
      state.SkipWithError("the program ended while measured");
      return;
    }

    const double voluntary = (after.Voluntary - before.Voluntary) / wallS;
    const double involuntary = (after.Involuntary - before.Involuntary) / wallS;
    state.counters["wakeups_per_s"] = voluntary + involuntary;
    state.counters["voluntary_per_s"] = voluntary;
    state.counters["involuntary_per_s"] = involuntary;
    state.counters["threads"] = after.Threads;
    state.SetLabel(name + (display ? std::string(" on ") + display : std::string(" headless")) +
                   (deviceSilent ? ", device silent" : ", 100 records/s"));
  }
}

BENCHMARK(BM_IdleWakeupsWholeProgram)
    ->ArgName("device_silent")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

// CPU time of the running program while the device simulator sends 100
// measurement records a second: the program runs as in the field (its real
// event loop, serial polling every 10 ms, UDP polling every 1 ms, the 100 ms
// main loop), inside the sandbox of the end-to-end tests. Reported as percent
// of one core; the program must stay below 5 %.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/app/ProgramBench.h"

namespace {

constexpr double kLimitPercent = 5.0;
constexpr std::chrono::seconds kSettle(3);
constexpr std::chrono::seconds kMeasured(20);

// What the program has used and the line has carried so far.
struct TUsage {
  double CpuMs = 0.0;
  std::size_t Records = 0;
  std::size_t Drives = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

void BM_ProgramCpuAt100RecordsPerSecond(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  for (auto _ : state) {
    auto session = StartProgramForBench(state, KxBinary(), display ? display : "", false, 10);
    if (!session) return;
    const auto window = ReadOverWallTime(kSettle, kMeasured, [&] {
      return TUsage{session->Program().CpuMsSoFar(),
                    session->Sim().With([](TSimDevice& d) { return d.SentMeasurements(); }),
                    session->DriveCommands().size()};
    });
    const double wallS = window.Seconds;
    const std::size_t records = window.After.Records - window.Before.Records;
    const std::size_t drives = window.After.Drives - window.Before.Drives;

    session->Program().Stop();
    const rusage& whole = session->Program().Usage();
    const double wholeCpuS = Seconds(whole.ru_utime) + Seconds(whole.ru_stime);

    const double steadyPercent = (window.After.CpuMs - window.Before.CpuMs) / 10.0 / wallS;
    state.counters["cpu_percent_of_core"] = steadyPercent;
    state.counters["records_per_s"] = records / wallS;
    state.counters["drive_commands_per_s"] = drives / wallS;
    state.counters["cpu_s_whole_run"] = wholeCpuS;
    state.counters["max_rss_MiB"] = whole.ru_maxrss / 1024.0;
    if (steadyPercent >= kLimitPercent) state.SkipWithError("the program uses 5 % of a core or more");
  }
}

BENCHMARK(BM_ProgramCpuAt100RecordsPerSecond)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

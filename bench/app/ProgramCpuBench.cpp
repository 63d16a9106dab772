// CPU time of the running program while the device simulator sends 100
// measurement records a second: the program runs as in the field (its real
// event loop, serial polling every 10 ms, UDP polling every 1 ms, the 100 ms
// main loop), inside the sandbox of the end-to-end tests. Reported as percent
// of one core; the program must stay below 5 %.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr double kLimitPercent = 5.0;
constexpr int kSettleSeconds = 3;
constexpr int kMeasureSeconds = 20;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

void BM_ProgramCpuAt100RecordsPerSecond(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  for (auto _ : state) {
    std::string whyNot;
    auto session = TE2ESession::Start({KxBinary()}, display ? display : "", false, whyNot);
    if (!session) {
      state.SkipWithError(whyNot.c_str());
      return;
    }
    if (!session->WaitForDriveCommandCount(10, 20000)) {
      state.SkipWithError("the program did not come up");
      return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));  // start-up is not the steady cost

    const double cpuBeforeMs = session->Program().CpuMsSoFar();
    const std::size_t recordsBefore = session->Sim().With([](TSimDevice& d) { return d.SentMeasurements(); });
    const std::size_t drivesBefore = session->DriveCommands().size();
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
    const double cpuAfterMs = session->Program().CpuMsSoFar();
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const std::size_t records = session->Sim().With([](TSimDevice& d) { return d.SentMeasurements(); }) - recordsBefore;
    const std::size_t drives = session->DriveCommands().size() - drivesBefore;

    session->Program().Stop();
    const rusage& whole = session->Program().Usage();
    const double wholeCpuS = Seconds(whole.ru_utime) + Seconds(whole.ru_stime);

    const double steadyPercent = (cpuAfterMs - cpuBeforeMs) / 10.0 / wallS;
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

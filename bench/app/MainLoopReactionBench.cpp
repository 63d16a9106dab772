// How fast the running program takes a silent device's drive away: the real
// program (through its entry seam, without a screen) drives up against the
// device simulator, the simulator falls silent, and the time until the first
// drive command without a direction bit is measured. The rule asks for a
// stop once no record has come for ten ticks, so about one second plus at
// most one tick.
#include <benchmark/benchmark.h>

#include "bench/app/ProgramBench.h"

namespace {

constexpr std::int64_t kStartTimeoutMs = 20000;
constexpr std::int64_t kWaitMs = 5000;

bool Driving(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) != 0; }

void BM_StopAfterTheDeviceFallsSilent(benchmark::State& state) {
  auto session = StartProgramForBench(state, ExitProbeBinary(), "", /*pipeStdin=*/true, 3, kStartTimeoutMs);
  if (!session) return;
  TReactionTimes reactions;
  for (auto _ : state) {
    const std::int64_t upAt = session->Sim().NowMs();
    session->Program().WriteInput("up\n");
    if (!session->WaitForDriveCommand(upAt, Driving, kWaitMs)) {
      state.SkipWithError("the program did not drive");
      return;
    }
    const std::int64_t silentFrom = session->Sim().NowMs();
    session->Sim().With([&](TSimDevice& d) {
      d.SilenceUntil(silentFrom + 2500);
      return 0;
    });
    const auto stopped = session->WaitForDriveCommand(
        silentFrom, [](const TDriveCommandSeen& d) { return !Driving(d); }, kWaitMs);
    if (!stopped) {
      state.SkipWithError("the drive was not stopped");
      return;
    }
    reactions.Add(state, static_cast<double>(stopped->timeMs - silentFrom));
    // Records flow again before the next round.
    session->Sim().WaitFor([&](TSimDevice&) { return session->Sim().NowMs() > silentFrom + 2700; }, kWaitMs);
  }
  state.counters["worst_reaction_ms"] = reactions.Worst();
}

BENCHMARK(BM_StopAfterTheDeviceFallsSilent)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

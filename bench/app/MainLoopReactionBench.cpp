// How fast the running program takes a silent device's drive away: the real
// program (through its entry seam, without a screen) drives up against the
// device simulator, the simulator falls silent, and the time until the first
// drive command without a direction bit is measured. The rule asks for a
// stop once no record has come for ten ticks, so about one second plus at
// most one tick.
#include <benchmark/benchmark.h>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr std::int64_t kStartTimeoutMs = 20000;
constexpr std::int64_t kWaitMs = 5000;

bool Driving(const TSimDriveInput& d) { return (d.commandByte & 0x03) != 0; }

void BM_StopAfterTheDeviceFallsSilent(benchmark::State& state) {
  std::string whyNot;
  auto session = TE2ESession::Start({ExitProbeBinary()}, "", /*pipeStdin=*/true, whyNot);
  if (!session) {
    state.SkipWithError(whyNot.c_str());
    return;
  }
  if (!session->WaitForDriveCommandCount(3, kStartTimeoutMs)) {
    state.SkipWithError("the program did not come up");
    return;
  }
  double worstMs = 0.0;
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
        silentFrom, [](const TSimDriveInput& d) { return !Driving(d); }, kWaitMs);
    if (!stopped) {
      state.SkipWithError("the drive was not stopped");
      return;
    }
    const double reactionMs = static_cast<double>(stopped->timeMs - silentFrom);
    state.SetIterationTime(reactionMs / 1000.0);
    worstMs = std::max(worstMs, reactionMs);
    // Records flow again before the next round.
    session->Sim().WaitFor([&](TSimDevice&) { return session->Sim().NowMs() > silentFrom + 2700; }, kWaitMs);
  }
  state.counters["worst_reaction_ms"] = worstMs;
}

BENCHMARK(BM_StopAfterTheDeviceFallsSilent)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// How fast the running program stops a drive once the force passes its
// limit: the real program (through its entry seam, without a screen) drives
// up against the device simulator, the simulator's force steps past the
// 10 kN the program sets as its limit at start-up, and the time from the
// first measurement record that carries such a force to the first drive
// command without a direction bit is taken, a few hundred times, at phases
// spread over the main loop's period. The force is checked as each record
// is read, and the line is read every 10 ms: a stop takes about one serial
// poll, and none may take longer than two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/ProgramBench.h"

namespace {

constexpr int kCrossings = 300;
constexpr double kAllowedMs = 2 * 10.0;  // two serial polls
constexpr double kForceLimitKn = 10.0;       // what the program sets at start-up
constexpr double kForceFactor = 1.0;         // the factory force factor: kN per raw unit in the program
constexpr std::int16_t kScriptedRawForce = 30;  // past the limit, well below the maximum force
constexpr std::int64_t kStartTimeoutMs = 20000;
constexpr std::int64_t kWaitMs = 1000;
constexpr int kDriveAttempts = 3;
constexpr std::int64_t kDriveWaitMs = 300;  // a few main-loop ticks
constexpr auto kLineSettle = std::chrono::milliseconds(30);  // a few serial polls of the program

bool Driving(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) != 0; }
bool Stopped(const TDriveCommandSeen& d) { return !Driving(d); }
bool PastLimit(const TSimMeasurement& m) { return std::fabs(m.RawForce * kForceFactor) > kForceLimitKn; }
bool BelowLimit(const TSimMeasurement& m) { return !PastLimit(m); }

// One crossing: the drive runs at no force, the force steps past the limit,
// the program stops the drive.
class TCrossingRound {
 public:
  TCrossingRound(TE2ESession& session, double restMm) : s_(session), restMm_(restMm) {}

  // The reaction in ms, or a negative value with the reason in whyNot.
  double Run(std::chrono::milliseconds phase, std::string& whyNot) {
    if (!Rest(whyNot)) return -1.0;
    const auto driving = StartDrive(whyNot);
    if (!driving) return -1.0;
    std::this_thread::sleep_for(phase);
    const std::int64_t scriptedAt = ScriptForcePastLimit();
    const auto crossing = s_.WaitForMeasurement(scriptedAt, PastLimit, kWaitMs);
    if (!crossing) {
      whyNot = "the simulator sent no record past the force limit";
      return -1.0;
    }
    if (StoppedBetween(driving->timeMs, crossing->timeMs)) {
      whyNot = "the drive stopped before the force passed the limit";
      return -1.0;
    }
    const auto stopped = s_.WaitForDriveCommand(crossing->timeMs, Stopped, kWaitMs);
    if (!stopped) {
      whyNot = "the drive was not stopped at the force limit";
      return -1.0;
    }
    return static_cast<double>(stopped->timeMs - crossing->timeMs);
  }

 private:
  // No specimen, so no force; the program has read it before it drives.
  bool Rest(std::string& whyNot) {
    const std::int64_t restAt = s_.Sim().With([&](TSimDevice& d) {
      d.Machine().RemoveSpecimen();
      d.Machine().SetPositionMm(restMm_);
      return s_.Sim().NowMs();
    });
    if (!s_.WaitForMeasurement(restAt, BelowLimit, kWaitMs)) {
      whyNot = "the force did not fall below the limit";
      return false;
    }
    std::this_thread::sleep_for(kLineSettle);
    return true;
  }

  // A tick may still have judged the old force and stopped again: then
  // press once more.
  std::optional<TDriveSeen> StartDrive(std::string& whyNot) {
    for (int attempt = 0; attempt < kDriveAttempts; ++attempt) {
      const std::int64_t upAt = s_.Sim().NowMs();
      s_.Program().WriteInput("up\n");
      if (auto driving = s_.WaitForDriveCommand(upAt, Driving, kDriveWaitMs)) return driving;
    }
    whyNot = "the program did not drive";
    return std::nullopt;
  }

  // A specimen clamped where the piston stands, stretched just enough for
  // the scripted force; the drive itself stands at speed 0.
  std::int64_t ScriptForcePastLimit() {
    return s_.Sim().With([&](TSimDevice& d) {
      TSimMachine& m = d.Machine();
      const double stretchMm = kScriptedRawForce * m.Config().kNPerRawUnit / m.Config().stiffnessKnPerMm;
      m.MountSpecimen();
      m.SetPositionMm(m.PositionMm() - stretchMm);
      return s_.Sim().NowMs();
    });
  }

  bool StoppedBetween(std::int64_t fromMs, std::int64_t toMs) {
    for (const auto& c : s_.DriveCommands()) {
      if (c.timeMs > fromMs && c.timeMs < toMs && Stopped(c.drive)) return true;
    }
    return false;
  }

  TE2ESession& s_;
  double restMm_;
};

void BM_StopAtTheForceLimit(benchmark::State& state) {
  auto session = StartProgramForBench(state, ExitProbeBinary(), "", /*pipeStdin=*/true, 10, kStartTimeoutMs);
  if (!session) return;
  const double restMm = session->Sim().With([](TSimDevice& d) { return d.Machine().Config().startMm; });
  TCrossingRound round(*session, restMm);
  std::mt19937 random(20261216);  // the same phases every run
  std::uniform_int_distribution<int> phaseMs(0, 99);
  TReactionTimes reactions;
  std::string whyNot;
  for (auto _ : state) {
    const double reactionMs = round.Run(std::chrono::milliseconds(phaseMs(random)), whyNot);
    if (reactionMs < 0.0) {
      if (!session->Program().Running()) whyNot += "; the program has ended";
      state.SkipWithError(whyNot.c_str());
      return;
    }
    reactions.Add(state, reactionMs);
  }
  const double worstMs = reactions.Worst();
  const auto over =
      std::count_if(reactions.All().begin(), reactions.All().end(), [](double r) { return r > kAllowedMs; });
  state.counters["median_reaction_ms"] = reactions.Median();
  state.counters["p99_reaction_ms"] = reactions.Percentile99();
  state.counters["worst_reaction_ms"] = worstMs;
  state.counters["allowed_ms"] = kAllowedMs;
  state.counters["crossings"] = static_cast<double>(reactions.Count());
  state.counters["over_allowed"] = static_cast<double>(over);
  if (worstMs > kAllowedMs) {
    // A skipped run prints no counters: the message carries them.
    char message[200];
    std::snprintf(message, sizeof message,
                  "the worst stop took %.0f ms, more than the allowed %.0f ms (%td of %zu over; median %.1f ms, "
                  "99th percentile %.1f ms)",
                  worstMs, kAllowedMs, over, reactions.Count(), reactions.Median(), reactions.Percentile99());
    state.SkipWithError(message);
  }
}

BENCHMARK(BM_StopAtTheForceLimit)->Iterations(kCrossings)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

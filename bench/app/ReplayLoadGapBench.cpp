// While the largest replay file the program admits loads, the loop goes on:
// the longest wall-clock gap between two drive commands that reach the
// device, from the last one before the tap on the replay panel (so a load
// inside the tap's handler lies within a measured gap) until the replay
// runs, against the same loop idle just before. The taps come at phases
// spread over the 100 ms tick, one phase an iteration. The window runs
// in-process with its device on a pseudo-terminal; its loop's time is held
// to the wall clock (the loop catches up after whatever held it), so a
// drive command waits as it would in the running program.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "app/machine/Simulation.h"
#include "devicelink/FrameBuilder.h"
#include "tests/app/MainLoopHarness.h"

namespace {

using TWallClock = std::chrono::steady_clock;

// A million lines (the header and 999,999 recorded ones) in just below 16 MiB.
std::string LargestAdmittedFile() {
  std::string text = "s [mm]\tF [kN]\t\n";
  text.reserve(16u * static_cast<std::size_t>(SimulationFileMaxLines));
  for (std::int64_t line = 1; line < SimulationFileMaxLines; ++line) text += "12,345\t45,678\t\n";
  return text;
}

// Runs the window's loop in step with the wall clock, the device reporting
// every 100 ms, and keeps the longest gap between two drive commands.
class TPacedLoop {
 public:
  explicit TPacedLoop(mainloop_test::TMainLoopHarness& h) : h_(h) {}

  // Runs until `done` says so or `limitMs` of wall time have passed.
  template <typename TDone>
  void RunFor(int limitMs, TDone done) {
    const TWallClock::time_point start = TWallClock::now();
    const TMonotonicMs virtualStart = h_.loop.NowMs();
    for (int step = 1; step <= limitMs && !done(); ++step) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(step));
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(TWallClock::now() - start);
      const TMonotonicMs target = virtualStart + std::max<TMonotonicMs>(step, elapsed.count());
      if (target >= nextRecordMs_) {
        h_.window.DeviceWrites(BuildAdvancedFrame(0, 0, srMeasurement, MeasurementReportBytes(h_.report)));
        nextRecordMs_ = target + 100;
      }
      h_.loop.AdvanceTo(target);
      TakeDriveCommands();
    }
  }
  void RestartGaps() {
    longestMs_ = 0.0;
    lastDrive_.reset();
  }
  // The gap running now still counts: it is the one a tap falls into.
  void RestartLongestGap() { longestMs_ = 0.0; }
  double LongestGapMs() const { return longestMs_; }
  std::size_t DriveCommands() const { return driveCommands_; }

 private:
  void TakeDriveCommands() {
    for (const auto& frame : h_.window.FramesAtDevice()) {
      if (!mainloop_test::DecodeDriveCommand(frame)) continue;
      const TWallClock::time_point now = TWallClock::now();
      if (lastDrive_) longestMs_ = std::max(longestMs_, std::chrono::duration<double, std::milli>(now - *lastDrive_).count());
      lastDrive_ = now;
      ++driveCommands_;
    }
  }

  mainloop_test::TMainLoopHarness& h_;
  TMonotonicMs nextRecordMs_ = 0;
  std::optional<TWallClock::time_point> lastDrive_;
  double longestMs_ = 0.0;
  std::size_t driveCommands_ = 0;
};

// The taps' offsets after a drive command left, over the tick's 100 ms.
constexpr int kTapPhases = 5;
constexpr int kTickMs = 100;

void BM_DriveCommandGapWhileTheLargestReplayFileLoads(benchmark::State& state) {
  mainloop_test::TMainLoopHarness h;
  TForm_Main& f = h.F();
  {
    std::ofstream out(h.window.ProgramFolder() / "largest.tab", std::ios::binary);
    out << LargestAdmittedFile();
  }
  ControlOf<TEdit>(f, "Edit_SimFilename")->SetText("largest.tab");
  TPanel* panel = f.FindControl<TPanel>("Panel_MsgSimulate");
  TPacedLoop paced(h);
  const auto never = [] { return false; };
  const auto replaying = [&f] { return MachineOf(f).Simulation.Simulating; };
  double idleMs = 0.0;
  double loadingMs = 0.0;
  double loadMs = 0.0;
  int phase = 0;
  for (auto _ : state) {
    paced.RunFor(100, never);
    paced.RestartGaps();
    paced.RunFor(1500, never);
    idleMs = std::max(idleMs, paced.LongestGapMs());

    const std::size_t drivesBefore = paced.DriveCommands();
    paced.RunFor(2 * kTickMs, [&] { return paced.DriveCommands() > drivesBefore; });
    paced.RunFor(phase * kTickMs / kTapPhases, never);
    phase = (phase + 1) % kTapPhases;
    paced.RestartLongestGap();
    const TWallClock::time_point tap = TWallClock::now();
    f.Panel_MsgSimulateClick(panel);  // between two ticks, as a tap comes
    paced.RunFor(5000, replaying);
    loadMs = std::max(loadMs, std::chrono::duration<double, std::milli>(TWallClock::now() - tap).count());
    paced.RunFor(300, never);  // the replay's first ticks
    loadingMs = std::max(loadingMs, paced.LongestGapMs());
    if (!replaying()) {
      state.SkipWithError("the replay did not start");
      break;
    }
    f.Panel_MsgSimulateClick(panel);  // within the first three lines: it stops
  }
  state.counters["IdleLongestGapMs"] = idleMs;
  state.counters["LoadingLongestGapMs"] = loadingMs;
  state.counters["OverIdleMs"] = loadingMs - idleMs;
  state.counters["LoadMs"] = loadMs;
  state.SetLabel(loadingMs - idleMs <= 20.0 ? "within 20 ms of idle" : "MORE than 20 ms over idle");
}

BENCHMARK(BM_DriveCommandGapWhileTheLargestReplayFileLoads)->Unit(benchmark::kMillisecond)->Iterations(kTapPhases);

}  // namespace

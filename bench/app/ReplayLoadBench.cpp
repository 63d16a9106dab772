// Loading a replay file of 16 MiB whole, slice after slice without the
// loop's turns between them: what the whole load costs (the window spreads
// the slices over the loop, replay_load_gap_bench shows what the loop
// feels). Also the most heap the load holds at once above what was there
// before it. Three files: empty lines (refused, over 1,000,000 lines),
// recorded-looking lines of four fields, and exactly 1,000,000 short lines,
// the most the guard admits.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "app/machine/Simulation.h"
#include "tests/support/TempFolder.h"

namespace {

std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void Allocated(void* p) {
  const std::int64_t live = liveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
  std::int64_t peak = peakBytes.load();
  while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
  }
}

void* Allocate(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Allocated(p);
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  liveBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

constexpr std::size_t FileBytes = 16 * 1024 * 1024;

std::string Repeated(const std::string& line, std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() + line.size() <= bytes) text += line;
  return text;
}

struct TReplayFiles {
  TTempFolder folder{"kx-replay-bench"};
  std::string programDir = folder.Path() + "/";
  TReplayFiles() {
    folder.Write("empty.tab", std::string(FileBytes, '\n'));
    folder.Write("recorded.tab", "s\tF\tt\tsigma\t\n" + Repeated("12,345\t45,678\t0,52\t123,4\t\n", FileBytes - 14));
    folder.Write("million.tab", Repeated("1,234\t56,789\t0\t\n", SimulationFileMaxLines * 16));
  }
};

TReplayFiles& Files() {
  static TReplayFiles files;
  return files;
}

void LoadReplay(benchmark::State& state, const char* fileName) {
  const TReplayFiles& files = Files();
  double wholeLoadMs = 0;
  std::int64_t mostHeld = 0;
  std::int64_t lines = 0;
  bool admitted = false;
  for (auto _ : state) {
    TSimulationState replay;
    const std::int64_t before = liveBytes.load();
    peakBytes = before;
    const auto start = std::chrono::steady_clock::now();
    TSimFileLoad file = LoadSimulationFile(files.programDir, fileName);
    admitted = file.Ok();
    StartReplay(replay, std::move(file));
    const auto end = std::chrono::steady_clock::now();
    wholeLoadMs = std::max(wholeLoadMs, std::chrono::duration<double, std::milli>(end - start).count());
    mostHeld = std::max(mostHeld, peakBytes.load() - before);
    lines = replay.SimLines.Count();
    benchmark::DoNotOptimize(replay);
  }
  state.counters["WholeLoadMs"] = wholeLoadMs;
  state.counters["PeakMiB"] = static_cast<double>(mostHeld) / (1024.0 * 1024.0);
  state.counters["Lines"] = static_cast<double>(lines);
  state.SetLabel(admitted ? "loaded" : "refused");
}

void BM_ReplayLoadEmptyLines(benchmark::State& state) { LoadReplay(state, "empty.tab"); }
void BM_ReplayLoadRecordedLines(benchmark::State& state) { LoadReplay(state, "recorded.tab"); }
void BM_ReplayLoadMillionLines(benchmark::State& state) { LoadReplay(state, "million.tab"); }

BENCHMARK(BM_ReplayLoadEmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayLoadRecordedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayLoadMillionLines)->Unit(benchmark::kMillisecond);

}  // namespace

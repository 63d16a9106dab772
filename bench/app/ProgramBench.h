#pragma once

// What the benchmarks of the running program share: the program started
// and come up, a reading taken over a stretch of wall time, and the reaction
// times of rounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2ESession.h"

// The program in the sandbox against the device simulator, come up once
// `drives` drive commands have reached the device; nothing, with the
// benchmark skipped, where that fails.
inline std::unique_ptr<TE2ESession> StartProgramForBench(benchmark::State& state, const std::string& program,
                                                         const std::string& display, bool pipeStdin,
                                                         std::size_t drives, std::int64_t timeoutMs = 20000) {
  std::string whyNot;
  auto session = TE2ESession::Start({program}, display, pipeStdin, whyNot);
  if (!session) {
    state.SkipWithError(whyNot.c_str());
    return nullptr;
  }
  if (!session->WaitForDriveCommandCount(drives, timeoutMs)) {
    state.SkipWithError("the program did not come up");
    return nullptr;
  }
  return session;
}

template <typename TReading>
struct TWallTimeWindow {
  TReading Before;
  TReading After;
  double Seconds = 0.0;
};

// After `settle` (start-up is not the steady cost), read() at the start and
// the end of `measured` wall time.
template <typename TRead>
auto ReadOverWallTime(std::chrono::seconds settle, std::chrono::seconds measured, TRead read) {
  std::this_thread::sleep_for(settle);
  TWallTimeWindow<decltype(read())> window;
  window.Before = read();
  const auto wallBefore = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(measured);
  window.After = read();
  window.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  return window;
}

// The reaction of each round in ms, taken as that iteration's manual time.
class TReactionTimes {
 public:
  void Add(benchmark::State& state, double ms) {
    state.SetIterationTime(ms / 1000.0);
    ms_.push_back(ms);
  }
  std::size_t Count() const { return ms_.size(); }
  const std::vector<double>& All() const { return ms_; }
  double Worst() const { return ms_.empty() ? 0.0 : *std::max_element(ms_.begin(), ms_.end()); }
  double Median() const {
    std::vector<double> v = Sorted();
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
  }
  // The value that 99 % of the reactions do not exceed.
  double Percentile99() const {
    std::vector<double> v = Sorted();
    const std::size_t rank = (v.size() * 99 + 99) / 100;  // ceil(0.99 n), at least 1
    return v[std::min(rank, v.size()) - 1];
  }

 private:
  std::vector<double> Sorted() const {
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    return v;
  }

  std::vector<double> ms_;
};

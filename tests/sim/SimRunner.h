#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/sim/SimDevice.h"

// Runs a TSimDevice on its own thread against the wall clock, the way the
// real electronics run beside the program. Tests reach the device only
// through With/WaitFor, which hold the device's lock.
class TSimRunner {
 public:
  explicit TSimRunner(const TSimDeviceConfig& config = {});
  ~TSimRunner();
  TSimRunner(const TSimRunner&) = delete;
  TSimRunner& operator=(const TSimRunner&) = delete;

  const std::string& SlavePath() const { return device_.SlavePath(); }
  // Milliseconds since the runner started; the time stamps of the frames.
  std::int64_t NowMs() const;

  template <typename F>
  auto With(F&& f) {
    std::lock_guard lock(mutex_);
    return f(device_);
  }

  // Waits until pred(device) holds or timeoutMs pass; true when it held.
  bool WaitFor(const std::function<bool(TSimDevice&)>& pred, std::int64_t timeoutMs);

  void Stop();

 private:
  void Loop();

  std::chrono::steady_clock::time_point start_;
  TSimDevice device_;
  std::mutex mutex_;
  std::condition_variable serviced_;
  bool stop_ = false;
  std::thread thread_;
};

/*
 * Keeps the simulated device serviced on a background thread. Each service call runs under the
 * lock, and WaitFor callers are woken after it. The thread then sleeps in poll on the line's
 * descriptor for at most 5 ms, or until input arrives.
 */
#include "tests/sim/SimRunner.h"

#include <poll.h>

#include <algorithm>

TSimRunner::TSimRunner(const TSimDeviceConfig& config)
    : start_(std::chrono::steady_clock::now()), device_(config), thread_([this] { Loop(); }) {}

TSimRunner::~TSimRunner() { Stop(); }

std::int64_t TSimRunner::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
      .count();
}

void TSimRunner::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // A second Stop, as from the destructor, finds the thread already joined.
  if (thread_.joinable()) thread_.join();
}

void TSimRunner::Loop() {
  for (;;) {
    std::int64_t waitMs = 0;
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
      device_.Service(NowMs());
      waitMs = std::clamp<std::int64_t>(device_.NextDueMs() - NowMs(), 0, 5);
    }
    serviced_.notify_all();
    pollfd p{device_.LineFd(), POLLIN, 0};
    // A wait of 0 when the device is already due makes poll return at once.
    poll(&p, 1, static_cast<int>(waitMs));
  }
}

bool TSimRunner::WaitFor(const std::function<bool(TSimDevice&)>& pred, std::int64_t timeoutMs) {
  std::unique_lock lock(mutex_);
  return serviced_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(device_); });
}

#pragma once

#include <deque>
#include <map>
#include <vector>

#include "platform/EventLoop.h"

// Event loop for tests: time stands still until the test advances it, then
// due timers fire in time order (ties in order of registration). Queued
// asynchronous calls and readable file descriptors are served after every
// callback and at the end of every advance, so a 10 s timeout takes
// microseconds and nothing ever sleeps.
class TVirtualEventLoop : public TEventLoop {
 public:
  explicit TVirtualEventLoop(TMonotonicMs startMs = 0) : now_(startMs) {}

  TMonotonicMs NowMs() const override { return now_; }

  THandle AddPeriodic(TMonotonicMs intervalMs, TCallback callback) override;
  void CancelPeriodic(THandle handle) override;
  void QueueAsyncCall(TCallback callback) override;
  THandle WatchReadable(int fd, TCallback onReadable) override;
  void Unwatch(THandle handle) override;

  // Runs timers until Quit, jumping from one due time to the next.
  void Run() override;
  void Quit() override { quit_ = true; }

  void AdvanceBy(TMonotonicMs ms) { AdvanceTo(now_ + ms); }
  void AdvanceTo(TMonotonicMs targetMs);
  // Serves queued calls and readable descriptors without moving time.
  void RunPending();

  std::size_t ActiveTimerCount() const { return timers_.size(); }

 private:
  struct TPeriodic {
    TMonotonicMs interval;
    TMonotonicMs due;
    TCallback callback;
  };
  struct TWatch {
    int fd;
    TCallback callback;
  };

  bool FireNextDueUpTo(TMonotonicMs limitMs);
  void ServeAsyncCalls();
  void ServeWatches();

  TMonotonicMs now_;
  THandle nextHandle_ = 1;
  std::map<THandle, TPeriodic> timers_;
  std::map<THandle, TWatch> watches_;
  std::deque<TCallback> asyncCalls_;
  bool quit_ = false;
};

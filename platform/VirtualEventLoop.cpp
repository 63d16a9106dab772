/*
 * Simulates time for tests. Timers and watches sit in maps keyed by handles from one shared
 * counter. Time moves only in AdvanceTo and Run, which fire due timers one at a time, earliest
 * first, and set the clock to each due time before its callback. Between firings, RunPending
 * drains queued calls and serves readable descriptors.
 */
#include "platform/VirtualEventLoop.h"

#include <poll.h>

TEventLoop::THandle TVirtualEventLoop::AddPeriodic(TMonotonicMs intervalMs, TCallback callback) {
  // With an interval of zero the due time would never move on, and AdvanceTo would fire the same
  // timer forever.
  if (intervalMs < 1) intervalMs = 1;
  const THandle handle = nextHandle_++;
  timers_.emplace(handle, TPeriodic{intervalMs, now_ + intervalMs, std::move(callback)});
  return handle;
}

void TVirtualEventLoop::CancelPeriodic(THandle handle) { timers_.erase(handle); }

void TVirtualEventLoop::QueueAsyncCall(TCallback callback) { asyncCalls_.push_back(std::move(callback)); }

TEventLoop::THandle TVirtualEventLoop::WatchReadable(int fd, TCallback onReadable) {
  const THandle handle = nextHandle_++;
  watches_.emplace(handle, TWatch{fd, std::move(onReadable)});
  return handle;
}

void TVirtualEventLoop::Unwatch(THandle handle) { watches_.erase(handle); }

void TVirtualEventLoop::AdvanceTo(TMonotonicMs targetMs) {
  RunPending();
  while (FireNextDueUpTo(targetMs)) RunPending();
  if (targetMs > now_) now_ = targetMs;
  RunPending();
}

void TVirtualEventLoop::Run() {
  quit_ = false;
  RunPending();
  // Only timers keep Run going; with none left it returns even while descriptors are watched.
  while (!quit_ && !timers_.empty()) {
    TMonotonicMs earliest = timers_.begin()->second.due;
    for (const auto& [handle, timer] : timers_) earliest = std::min(earliest, timer.due);
    FireNextDueUpTo(earliest);
    RunPending();
  }
}

void TVirtualEventLoop::RunPending() {
  ServeAsyncCalls();
  ServeWatches();
  ServeAsyncCalls();
}

bool TVirtualEventLoop::FireNextDueUpTo(TMonotonicMs limitMs) {
  auto next = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due > limitMs) continue;
    // Strict less-than keeps the lowest handle on a tie, which is the earliest registered.
    if (next == timers_.end() || it->second.due < next->second.due) next = it;
  }
  if (next == timers_.end()) return false;
  now_ = next->second.due;
  next->second.due += next->second.interval;
  const TCallback callback = next->second.callback;  // the timer may cancel itself
  Dispatch(callback);
  return true;
}

void TVirtualEventLoop::ServeAsyncCalls() {
  while (!asyncCalls_.empty()) {
    TCallback call = std::move(asyncCalls_.front());
    asyncCalls_.pop_front();
    Dispatch(call);
  }
}

void TVirtualEventLoop::ServeWatches() {
  // Handles are copied first because a callback may Unwatch entries during the pass; the find
  // skips the removed ones.
  std::vector<THandle> handles;
  for (const auto& [handle, watch] : watches_) handles.push_back(handle);
  for (THandle handle : handles) {
    auto it = watches_.find(handle);
    if (it == watches_.end()) continue;
    pollfd probe{it->second.fd, POLLIN, 0};
    // Hang-up and error count as well, so the owner sees a closed or failing descriptor.
    if (::poll(&probe, 1, 0) <= 0 || (probe.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const TCallback callback = it->second.callback;
    Dispatch(callback);
  }
}

#include "platform/Timer.h"

// Runs OnTimer periodically through the event loop. Start registers a callback and keeps its
// handle, and Stop cancels it and resets the handle to 0, so repeated calls do nothing. Changing
// the interval while the timer is enabled restarts it.
TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) { Start(); }

// Stop cancels the callback, which captures this, before the timer goes away.
TTimer::~TTimer() { Stop(); }

void TTimer::SetInterval(TMonotonicMs intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  if (enabled_) {
    Stop();
    Start();
  }
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (enabled_) Start(); else Stop();
}

void TTimer::Start() {
  if (handle_ != 0 || interval_ <= 0) return;
  handle_ = EventLoop().AddPeriodic(interval_, [this] {
    if (OnTimer) OnTimer(this);
  });
}

void TTimer::Stop() {
  if (handle_ == 0) return;
  EventLoop().CancelPeriodic(handle_);
  handle_ = 0;
}

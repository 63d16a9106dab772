#pragma once

#include "platform/Component.h"

// Periodic timer. Switching on a running timer does not restart it; off and
// on again does, and so does a new Interval while it runs.
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  TMonotonicMs Interval() const { return interval_; }
  void SetInterval(TMonotonicMs intervalMs);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);

  TNotifyEvent OnTimer;

 private:
  void Start();
  void Stop();

  TMonotonicMs interval_ = 1000;
  bool enabled_ = true;
  TEventLoop::THandle handle_ = 0;
};

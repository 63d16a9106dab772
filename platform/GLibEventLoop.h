#pragma once

#include <memory>

#include "platform/EventLoop.h"

// The real driver: timers, queued calls and descriptor watches as sources of
// the GLib default main context, the one the widget toolkit runs on. Run and
// Quit drive a main loop over that context. GLib stays out of this header so
// that the floors above the platform never see it.
class TGLibEventLoop : public TEventLoop {
 public:
  TGLibEventLoop();
  ~TGLibEventLoop() override;

  TGLibEventLoop(const TGLibEventLoop&) = delete;
  TGLibEventLoop& operator=(const TGLibEventLoop&) = delete;

  TMonotonicMs NowMs() const override;

  THandle AddPeriodic(TMonotonicMs intervalMs, TCallback callback) override;
  void CancelPeriodic(THandle handle) override;
  void QueueAsyncCall(TCallback callback) override;
  THandle WatchReadable(int fd, TCallback onReadable) override;
  void Unwatch(THandle handle) override;

  // A Quit before Run is not remembered: the next Run runs until the next Quit.
  void Run() override;
  void Quit() override;

 private:
  struct TImpl;
  struct TSourceData;

  static int OnRepeatingSource(void* data);
  static int OnOneShotSource(void* data);
  static void FreeSourceData(void* data);

  THandle Register(unsigned int sourceId, TSourceData* data);
  void Remove(THandle handle);

  std::unique_ptr<TImpl> impl_;
};

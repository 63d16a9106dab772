#pragma once

#include <cstdint>
#include <exception>
#include <functional>

// Milliseconds of a monotonic clock. Kept as a full 64-bit value everywhere.
using TMonotonicMs = std::int64_t;

class TClock {
 public:
  virtual ~TClock() = default;
  virtual TMonotonicMs NowMs() const = 0;
};

// The one-thread event loop that drives the whole program: periodic timers,
// the application's asynchronous-call queue and file-descriptor watches.
// Two drivers exist: TGLibEventLoop (real, on the GLib main loop) and
// TVirtualEventLoop (tests; time moves only when the test advances it).
class TEventLoop : public TClock {
 public:
  using TCallback = std::function<void()>;
  using THandle = std::uint64_t;  // 0 never names a registration
  using TExceptionHandler = std::function<void(std::exception_ptr)>;

  // Calls `callback` every `intervalMs` (first call one interval from now)
  // until cancelled.
  virtual THandle AddPeriodic(TMonotonicMs intervalMs, TCallback callback) = 0;
  virtual void CancelPeriodic(THandle handle) = 0;

  // Runs `callback` once, soon, from the loop (never from inside this call).
  virtual void QueueAsyncCall(TCallback callback) = 0;

  // Calls `onReadable` whenever `fd` has data waiting.
  virtual THandle WatchReadable(int fd, TCallback onReadable) = 0;
  virtual void Unwatch(THandle handle) = 0;

  virtual void Run() = 0;
  virtual void Quit() = 0;

  // What happens to an exception that leaves a callback: the widget layer
  // installs its exception dialog here. Without a handler the text goes to
  // stderr and the loop goes on.
  void SetExceptionHandler(TExceptionHandler handler) { exceptionHandler_ = std::move(handler); }

 protected:
  // Every driver calls its callbacks through here.
  void Dispatch(const TCallback& callback) noexcept;

 private:
  TExceptionHandler exceptionHandler_;
};

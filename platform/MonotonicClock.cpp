/*
 * One process-wide TClock that reads CLOCK_MONOTONIC and reports whole milliseconds.
 */
#include "platform/MonotonicClock.h"

#include <time.h>

namespace {
class TSystemMonotonicClock final : public TClock {
 public:
  TMonotonicMs NowMs() const override {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Sub-millisecond nanoseconds are dropped: 2 s and 999999 ns give 2000.
    return static_cast<TMonotonicMs>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  }
};
}  // namespace

const TClock& MonotonicClock() {
  static const TSystemMonotonicClock clock;
  return clock;
}

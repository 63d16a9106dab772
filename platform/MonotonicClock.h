#pragma once

#include "platform/EventLoop.h"

// The process's monotonic millisecond clock, for what keeps time without an
// event loop; it reads the same clock as the real event loop.
const TClock& MonotonicClock();

/*
 * Runs a callback so that no exception escapes it: the exception goes to the installed handler, or
 * else its text goes to stderr, and a handler that throws is only reported.
 */
#include "platform/EventLoop.h"

#include <cstdio>
#include <stdexcept>

void TEventLoop::Dispatch(const TCallback& callback) noexcept {
  try {
    callback();
  } catch (...) {
    if (exceptionHandler_) {
      try {
        exceptionHandler_(std::current_exception());
      } catch (...) {
        std::fputs("exception handler failed\n", stderr);
      }
      return;
    }
    try {
      throw;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "unhandled exception: %s\n", e.what());
    } catch (...) {
      std::fputs("unhandled exception\n", stderr);
    }
  }
}

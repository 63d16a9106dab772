/*
 * Drives a real TGLibEventLoop in real time. The fixture arms a 5-second guard timer in SetUp, and
 * each test arranges its own Quit before calling RunToQuit, which fails the test if the guard
 * ended Run instead. The tests cover periodic timers that cancel themselves, the order of queued
 * async calls, readable-descriptor watches, the exception handler, a TTimer driven through a
 * TComponent, and sources dropped when a loop is destroyed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/GLibEventLoop.h"
#include "platform/Timer.h"

namespace {

// The real loop has no virtual time: every test ends itself with Quit, and a
// guard timer ends a test that would otherwise hang.
struct GLibLoopFixture : ::testing::Test {
  TGLibEventLoop loop;
  bool guardFired = false;

  void SetUp() override {
    loop.AddPeriodic(5000, [this] {
      guardFired = true;
      loop.Quit();
    });
  }
  void RunToQuit() {
    loop.Run();
    ASSERT_FALSE(guardFired) << "the loop did not end by itself";
  }
};

TEST_F(GLibLoopFixture, PeriodicTimerRepeatsUntilCancelled) {
  int calls = 0;
  TEventLoop::THandle handle = 0;
  // handle is captured by reference, so the callback sees the value stored once AddPeriodic has
  // returned, before the first tick can run.
  handle = loop.AddPeriodic(1, [&] {
    if (++calls == 3) {
      loop.CancelPeriodic(handle);  // a timer may cancel itself
      // The 20 ms wait gives the cancelled 1 ms timer room to tick again; calls staying at 3 shows
      // that it did not.
      loop.AddPeriodic(20, [&] { loop.Quit(); });
    }
  });
  RunToQuit();
  EXPECT_EQ(calls, 3);
}

TEST_F(GLibLoopFixture, AsyncCallsRunInOrderAfterTheCurrentCallback) {
  std::vector<int> order;
  loop.QueueAsyncCall([&] {
    loop.QueueAsyncCall([&] {
      order.push_back(3);
      loop.Quit();
    });
    order.push_back(1);
  });
  // It is queued after the first call but before the nested one, so it runs second.
  loop.QueueAsyncCall([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  RunToQuit();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(GLibLoopFixture, WatchFiresWhileDataWaitsAndStopsOnUnwatch) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // Two bytes are waiting, so a watch that fires while data is readable reads one byte on each
  // call.
  ASSERT_EQ(::write(fds[1], "ab", 2), 2);
  std::string read;
  TEventLoop::THandle watch = 0;
  watch = loop.WatchReadable(fds[0], [&] {
    char c;
    if (::read(fds[0], &c, 1) == 1) read += c;
    if (read.size() == 2) {
      loop.Unwatch(watch);
      ASSERT_EQ(::write(fds[1], "c", 1), 1);  // must no longer be seen
      loop.AddPeriodic(20, [&] { loop.Quit(); });
    }
  });
  RunToQuit();
  EXPECT_EQ(read, "ab");
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(GLibLoopFixture, ExceptionsReachTheHandlerAndTheLoopGoesOn) {
  std::vector<std::string> seen;
  loop.SetExceptionHandler([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      seen.push_back(ex.what());
    }
  });
  int calls = 0;
  loop.AddPeriodic(1, [&] {
    // Quit does not stop this call, so the throw still happens and two ticks reach the handler.
    if (++calls == 2) loop.Quit();
    throw std::runtime_error("tick");
  });
  loop.QueueAsyncCall([] { throw std::runtime_error("queued"); });
  RunToQuit();
  std::sort(seen.begin(), seen.end());  // which comes first depends on the real clock
  EXPECT_EQ(seen, (std::vector<std::string>{"queued", "tick", "tick"}));
}

TEST_F(GLibLoopFixture, ClockIsMonotonicAndTimersDriveComponents) {
  const TMonotonicMs start = loop.NowMs();
  TComponent root(loop);
  auto* timer = new TTimer(&root);
  timer->SetInterval(2);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    if (++ticks == 2) {
      timer->SetEnabled(false);
      loop.Quit();
    }
  };
  RunToQuit();
  EXPECT_EQ(ticks, 2);
  EXPECT_GE(loop.NowMs(), start);
}

TEST(GLibEventLoop, DestroyingTheLoopDetachesItsSources) {
  bool fired = false;
  {
    TGLibEventLoop loop;
    loop.AddPeriodic(1, [&] { fired = true; });
    loop.QueueAsyncCall([&] { fired = true; });
  }
  // Running a second loop for 10 ms gives any 1 ms timer or queued call left behind by the
  // destroyed loop a chance to fire.
  TGLibEventLoop next;
  next.AddPeriodic(10, [&] { next.Quit(); });
  next.Run();
  EXPECT_FALSE(fired);
}

}  // namespace

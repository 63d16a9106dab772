/*
 * Checks a virtual event loop whose clock moves only through AdvanceBy, so every timer firing can
 * be matched to an exact millisecond. The fixture builds timers that start disabled, are owned by
 * a component on that loop, and log "name@time" when they fire. The tests then enable the timers
 * and advance the clock. The last two tests use the loop directly: a periodic callback whose
 * exceptions go to a handler, and a call queued during a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Timer.h"
#include "platform/VirtualEventLoop.h"

namespace {

struct TimerFixture : ::testing::Test {
  // Declared before owner, so it exists when owner is built from it and is destroyed after owner.
  TVirtualEventLoop loop;
  TComponent owner{loop};
  std::vector<std::string> fired;

  // The timer starts disabled so that the interval is in place before it runs; a later
  // SetEnabled(true) starts the count from that moment.
  TTimer* MakeTimer(const std::string& name, TMonotonicMs interval) {
    auto* timer = new TTimer(&owner);
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->OnTimer = [this, name, timer](TObject*) { fired.push_back(name + "@" + std::to_string(loop.NowMs())); (void)timer; };
    return timer;
  }
};

TEST_F(TimerFixture, DueTimersFireInTimeOrder) {
  MakeTimer("slow", 30)->SetEnabled(true);
  MakeTimer("fast", 20)->SetEnabled(true);
  loop.AdvanceBy(60);
  // In 60 ms, fast is due at 20, 40 and 60, and slow at 30 and 60. At the tie at 60 the expected
  // order puts slow first, the timer that was enabled first.
  EXPECT_EQ(fired, (std::vector<std::string>{"fast@20", "slow@30", "fast@40", "slow@60", "fast@60"}));
  EXPECT_EQ(loop.NowMs(), 60);
}

TEST_F(TimerFixture, EnablingARunningTimerDoesNotRestartIt) {
  TTimer* timer = MakeTimer("t", 10);
  timer->SetEnabled(true);
  loop.AdvanceBy(7);
  // Enabling again at 7 keeps the due time at 10, so 3 more ms are enough to fire.
  timer->SetEnabled(true);
  loop.AdvanceBy(3);
  EXPECT_EQ(fired, (std::vector<std::string>{"t@10"}));
}

TEST_F(TimerFixture, OffAndOnRestartsTheInterval) {
  TTimer* timer = MakeTimer("t", 10);
  timer->SetEnabled(true);
  loop.AdvanceBy(7);
  timer->SetEnabled(false);
  // Turning the timer off and on at 7 restarts the count: it is due at 17, so nothing fires by 16
  // and it fires at 17.
  timer->SetEnabled(true);
  loop.AdvanceBy(9);
  EXPECT_TRUE(fired.empty());
  loop.AdvanceBy(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"t@17"}));
}

TEST_F(TimerFixture, ATimerCanStopItselfAndOwnerFreesIt) {
  TTimer* timer = MakeTimer("t", 5);
  // Replaces the fixture's callback. The first firing at 5 disables the timer, so 100 ms give one
  // entry and no active timer remains.
  timer->OnTimer = [&](TObject*) { timer->SetEnabled(false); fired.push_back("once"); };
  timer->SetEnabled(true);
  loop.AdvanceBy(100);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(loop.ActiveTimerCount(), 0u);
}

TEST(VirtualEventLoop, ExceptionsReachTheHandlerAndTheLoopGoesOn) {
  TVirtualEventLoop loop;
  std::string seen;
  loop.SetExceptionHandler([&](std::exception_ptr e) {
    try { std::rethrow_exception(e); } catch (const std::exception& ex) { seen = ex.what(); }
  });
  int calls = 0;
  // Throws on each run at 10, 20 and 30. Each exception goes to the handler, which rethrows it
  // only to read the message, and the loop keeps the timer running.
  loop.AddPeriodic(10, [&] { ++calls; throw std::runtime_error("boom"); });
  loop.AdvanceBy(30);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(seen, "boom");
}

TEST(VirtualEventLoop, AsyncCallsRunAfterTheCurrentCallback) {
  TVirtualEventLoop loop;
  std::vector<int> order;
  loop.AddPeriodic(10, [&] {
    // Queued from inside the callback. It runs only after the callback returns but within the same
    // AdvanceBy, so 1 comes before 2.
    loop.QueueAsyncCall([&] { order.push_back(2); });
    order.push_back(1);
  });
  loop.AdvanceBy(10);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace

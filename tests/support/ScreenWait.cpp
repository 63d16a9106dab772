/*
 * Waits on the main loop or on xdotool for events made by other processes, each wait bounded to
 * about five seconds.
 */
#include "tests/support/ScreenWait.h"

#include <cstdlib>

#include "platform/EventLoop.h"

bool ServeUntil(TEventLoop& loop, const std::function<bool()>& done) {
  bool result = false;
  int ticks = 0;
  const auto handle = loop.AddPeriodic(20, [&] {
    if (done()) {
      result = true;
      loop.Quit();
    } else if (++ticks > 250) {
      loop.Quit();
    }
  });
  loop.Run();
  loop.CancelPeriodic(handle);
  return result;
}

bool WaitForVisibleWindow(const std::string& title) {
  // The timeout of 5 bounds xdotool's --sync wait, and the title is anchored at both ends.
  const std::string command = "timeout 5 xdotool search --sync --onlyvisible --name '^" + title + "$' >/dev/null";
  return std::system(command.c_str()) == 0;
}

#pragma once

// Waits of tests on the real X display: the events they look for come from
// another process (the X server, xdotool), so the test serves the main loop
// until they have arrived, a few seconds at most.

#include <functional>
#include <string>

class TEventLoop;

// Serves the loop until `done` holds, or gives up after a few seconds of
// main-loop ticks. Returns whether `done` held.
bool ServeUntil(TEventLoop& loop, const std::function<bool()>& done);

// Whether a window titled exactly `title` is shown on the screen within a
// few seconds.
bool WaitForVisibleWindow(const std::string& title);

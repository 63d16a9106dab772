/*
 * Drives the X pointer through xdotool. Run starts xdotool with popen on the given display, each
 * call bounded to 5 s by timeout, gathers its output and counts exit status 0 as success.
 * WaitForWindow searches for visible windows whose name matches exactly, reads each window's
 * geometry from KEY=value lines and keeps the largest one. It retries every 100 ms until the
 * deadline, and makes at least one attempt even with a zero timeout. Click and Press move with
 * --sync, so the button acts only after the pointer has arrived.
 */
#include "tests/e2e/ScreenPointer.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

bool TScreenPointer::Run(const std::string& args, std::string* output) const {
  // args goes into the shell command unquoted, so callers quote anything with spaces; when timeout
  // kills xdotool the status is nonzero.
  const std::string command = "DISPLAY='" + display_ + "' timeout 5 xdotool " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string text;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) text += buf;
  const int status = pclose(pipe);
  if (output) *output = text;
  return status == 0;
}

std::optional<TWindowGeometry> TScreenPointer::WaitForWindow(const std::string& name, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::string ids;
    // The name is part of a regular expression anchored at both ends, so characters special to
    // regular expressions in it still have their special meaning.
    if (Run("search --onlyvisible --name '^" + name + "$'", &ids)) {
      std::optional<TWindowGeometry> best;
      std::istringstream list(ids);
      for (std::string id; list >> id;) {
        std::string shell;
        if (!Run("getwindowgeometry --shell " + id, &shell)) continue;
        TWindowGeometry g;
        g.id = id;
        std::istringstream lines(shell);
        for (std::string line; std::getline(lines, line);) {
          const auto eq = line.find('=');
          if (eq == std::string::npos) continue;
          const std::string key = line.substr(0, eq);
          // atoi gives 0 for a value that is not a number.
          const int value = std::atoi(line.c_str() + eq + 1);
          if (key == "X") g.x = value;
          else if (key == "Y") g.y = value;
          else if (key == "WIDTH") g.width = value;
          else if (key == "HEIGHT") g.height = value;
        }
        // The largest area wins, for example 800x480 over a 1x1 window; on a tie the first one
        // found stays.
        if (!best || g.width * g.height > best->width * best->height) best = g;
      }
      // If the search succeeds but no geometry can be read, the loop keeps polling.
      if (best) return best;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the window is not mapped yet: look again
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

bool TScreenPointer::Raise(const TWindowGeometry& window) const { return Run("windowraise " + window.id); }

bool TScreenPointer::Click(int x, int y) const {
  return Run("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool TScreenPointer::Press(int x, int y) const {
  return Run("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1");
}

bool TScreenPointer::Release() const { return Run("mouseup 1"); }

bool PointerAvailable(const std::string& display, std::string& whyNot) {
  if (display.empty()) {
    whyNot = "no DISPLAY for the pointer tests";
    return false;
  }
  const std::string probe = "DISPLAY='" + display + "' timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1";
  // A busy server may refuse one connection; three tries tell.
  bool reached = false;
  // The loop stops at the first answer that succeeds.
  for (int i = 0; i < 3 && !reached; ++i) reached = std::system(probe.c_str()) == 0;
  if (!reached) {
    whyNot = "xdotool cannot reach the display " + display;
    return false;
  }
  return true;
}

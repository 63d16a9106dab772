#pragma once

#include <optional>
#include <string>

// The real pointer on the test's X display, moved and clicked with xdotool,
// so that the program gets the same events a finger on the touch screen
// gives it. Every call is bounded in time.
struct TWindowGeometry {
  std::string id;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class TScreenPointer {
 public:
  explicit TScreenPointer(std::string display) : display_(std::move(display)) {}

  // The largest mapped window with this exact name, once it shows (at most
  // timeoutMs).
  std::optional<TWindowGeometry> WaitForWindow(const std::string& name, int timeoutMs) const;

  // Brings the window to the top, so that a press lands on it.
  bool Raise(const TWindowGeometry& window) const;
  bool Click(int x, int y) const;
  bool Press(int x, int y) const;
  bool Release() const;

 private:
  bool Run(const std::string& args, std::string* output = nullptr) const;

  std::string display_;
};

// Whether xdotool is there and the display answers.
bool PointerAvailable(const std::string& display, std::string& whyNot);

// "Schließen" drives only while the finger holds it: pressed and released
// on the real screen with real pointer events, once on the button and once
// after sliding off it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/ProgramOnScreen.h"

namespace {

constexpr std::int64_t kWaitMs = 5000;

// Slides the held pointer, as a finger leaving the button does.
bool SlidePointer(const std::string& display, int x, int y) {
  const std::string command = "DISPLAY='" + display + "' timeout 5 xdotool mousemove --sync " + std::to_string(x) +
                              " " + std::to_string(y) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool Driving(const TDriveCommandSeen& d) { return (d.CommandByte & 0x03) != 0; }

class DriveHoldToRun : public TProgramOnScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(DriveHoldToRun, CloseDrivesWhileHeldAndStopsOnRelease) {
  const bool slideOff = GetParam();

  // The right-hand column, 79 wide: "Schalt" 50 high, then "Schließen" 136.
  const int columnX = window->x + window->width - 40;
  const int closeY = window->y + 50 + 68;

  pointer.Raise(*window);
  const std::int64_t pressedAt = session->Sim().NowMs();
  ASSERT_TRUE(pointer.Press(columnX, closeY));
  const auto first = session->WaitForDriveCommand(pressedAt, Driving, kWaitMs);
  ASSERT_TRUE(first) << "pressing Schließen did not drive";
  // Held for five more commands: every one of them drives.
  int held = 0;
  const auto fifth = session->WaitForDriveCommand(
      first->timeMs + 1, [&held](const TDriveCommandSeen&) { return ++held >= 5; }, kWaitMs);
  ASSERT_TRUE(fifth);
  for (const auto& d : session->DriveCommands()) {
    if (d.timeMs >= first->timeMs && d.timeMs <= fifth->timeMs) {
      EXPECT_TRUE(Driving(d.drive)) << "at " << d.timeMs;
    }
  }

  if (slideOff) {
    ASSERT_TRUE(SlidePointer(Display(), window->x + 300, window->y + 300));
  }
  const std::int64_t releasedAt = session->Sim().NowMs();
  ASSERT_TRUE(pointer.Release());
  const auto stopped = session->WaitForDriveCommand(
      releasedAt, [](const TDriveCommandSeen& d) { return !Driving(d); }, kWaitMs);
  ASSERT_TRUE(stopped) << "no stop after the release";
  int after = 0;
  ASSERT_TRUE(session->WaitForDriveCommand(
      stopped->timeMs + 1, [&after](const TDriveCommandSeen&) { return ++after >= 3; }, kWaitMs));
  for (const auto& d : session->DriveCommands()) {
    if (d.timeMs > stopped->timeMs) {
      EXPECT_FALSE(Driving(d.drive)) << "at " << d.timeMs;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Release, DriveHoldToRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SlidOffTheButton" : "OnTheButton"; });

}  // namespace

// The speed bar touched with the real pointer: the speed word that reaches
// the device is the one under the finger, counted from the top of the bar's
// client area (below the caption row of its group box).

#include <gtest/gtest.h>

#include "tests/e2e/ProgramOnScreen.h"

namespace {

constexpr std::int64_t kWaitMs = 5000;

// The bar's group box lies at (0, 40) of the right-hand panel, 128 wide at
// the window's right edge; its client area starts below a caption row of
// the window font's 13 pixels and 2 of frame.
constexpr int kPanelWidth = 128;
constexpr int kBoxTop = 40;
constexpr int kCaptionRow = 13 + 2;

struct TTouch {
  const char* name;
  int clientY;
  std::uint16_t speedWord;  // with the default "Pump Speed Max" of 50
};

void PrintTo(const TTouch& touch, std::ostream* os) { *os << touch.name; }

class SpeedBarTouch : public TProgramOnScreen, public ::testing::WithParamInterface<TTouch> {};

TEST_P(SpeedBarTouch, SendsTheSpeedUnderTheFinger) {
  const TTouch touch = GetParam();

  const int x = window->x + window->width - kPanelWidth + 23;
  const int y = window->y + kBoxTop + kCaptionRow + touch.clientY;
  const auto before = session->DriveCommands();
  ASSERT_FALSE(before.empty());
  ASSERT_NE(before.back().drive.SpeedWord, touch.speedWord) << "the touch has to change the speed";
  pointer.Raise(*window);
  const std::int64_t touchedAt = session->Sim().NowMs();
  ASSERT_TRUE(pointer.Click(x, y));
  std::uint16_t last = 0;
  const auto sent = session->WaitForDriveCommand(
      touchedAt,
      [&](const TDriveCommandSeen& d) {
        last = d.SpeedWord;
        return d.SpeedWord == touch.speedWord;
      },
      kWaitMs);
  EXPECT_TRUE(sent) << "the last speed word was " << last;
}

INSTANTIATE_TEST_SUITE_P(Bar, SpeedBarTouch,
                         ::testing::Values(TTouch{"Top", 0, 500}, TTouch{"Middle", 195, 250}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

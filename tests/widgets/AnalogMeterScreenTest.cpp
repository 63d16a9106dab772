// The needle gauge in a real window on the X display: it shows its picture
// there, and pointer events from outside the process (xdotool) reach its
// mouse events in the gauge's own pixels, as the force-limit drag uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "tests/support/ScreenWait.h"
#include "widgets/AnalogMeter.h"

namespace {

#ifndef KX_ARTEFACT_DIR
// Without a configured artefact folder the screenshot goes to the working directory.
#define KX_ARTEFACT_DIR "."
#endif

// The form's screen position; the screenshot crop and the xdotool pointer coordinates are both
// computed from it.
constexpr int kFormLeft = 40, kFormTop = 30;

class AnalogMeterScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipped without an X display; the screen is only created after this check.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    screen = std::make_unique<TScreen>(app);
    form->SetBounds(kFormLeft, kFormTop, 300, 260);
    form->SetColor(clBtnFace);
    meter->SetParent(form);
    // The gauge sits at the form's origin, so its pixels start at (kFormLeft, kFormTop) on the
    // screen.
    meter->SetBounds(0, 0, 248, 224);
    screen->Attach(*form);
    form->Show();
    // Handles pending display events once so the window can come up before the tests poll it.
    screen->ProcessEvents();
  }

  // Keeps serving the test's own event loop until done is true, and returns whether that happened.
  bool ServeUntil(const std::function<bool()>& done) { return ::ServeUntil(loop, done); }

  // The gauge's area of the screen as a picture.
  bool GrabGauge(TBitmap& picture) {
    const std::string file = std::string(KX_ARTEFACT_DIR) + "/analogmeter_screen.png";
    // ImageMagick's import crops the root window to the gauge's area; +repage drops the crop
    // offset so the file's pixel (0, 0) is the gauge's.
    const std::string command = "import -window root -crop 248x224+" + std::to_string(kFormLeft) + "+" +
                                std::to_string(kFormTop) + " +repage " + file;
    // A failed grab returns false, so the poll in ServeUntil tries again.
    if (std::system(command.c_str()) != 0) return false;
    picture.LoadFromFile(file);
    return true;
  }

  TGLibEventLoop loop;
  TApplication app{loop};
  std::unique_ptr<TScreen> screen;
  TForm* form = new TForm(&app);
  TAnalogMeter* meter = new TAnalogMeter(form);
};

TEST_F(AnalogMeterScreenTest, TheWindowShowsTheGaugesPicture) {
  // Mid-range points the needle straight up from the centre (124, 173), so (125, 100) on the
  // screen must turn black.
  meter->SetValue((meter->Min() + meter->Max()) / 2);  // the needle straight up
  TBitmap shown;
  const bool needleShown = ServeUntil([&] {
    return GrabGauge(shown) && shown.Pixel(125, 100) == ColorToRGB(clBlack);
  });
  ASSERT_TRUE(needleShown);
  for (auto [x, y] : {std::pair{125, 100}, {124, 173}, {124, 20}, {0, 100}, {247, 100}, {60, 60}})
    EXPECT_EQ(shown.Pixel(x, y), meter->Picture().Pixel(x, y)) << x << "," << y;

  // Value 0 moves the needle off the top, so polling waits until that pixel changes.
  meter->SetValue(0);  // the needle leaves the top at once
  EXPECT_TRUE(ServeUntil([&] { return GrabGauge(shown) && shown.Pixel(125, 100) != ColorToRGB(clBlack); }));
}

TEST_F(AnalogMeterScreenTest, ADragReachesTheGaugesMouseEventsInItsOwnPixels) {
  std::vector<std::string> seen;
  meter->OnMouseDown = [&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
    EXPECT_EQ(sender, meter);
    seen.push_back("down " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y));
  };
  meter->OnMouseMove = [&](TObject*, TShiftState shift, int x, int) {
    if (shift & ssLeft) seen.push_back("drag " + std::to_string(x));
  };
  meter->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int) {
    seen.push_back("up " + std::to_string(x));
  };
  const int y = kFormTop + 100;
  // The press at form x 62 and the release at x 124 on row kFormTop + 100 must arrive as gauge
  // coordinates 62 and 124 with y 100, because the gauge sits at the form's origin.
  const std::string command = "xdotool mousemove " + std::to_string(kFormLeft + 62) + " " + std::to_string(y) +
                              " mousedown 1 mousemove " + std::to_string(kFormLeft + 124) + " " +
                              std::to_string(y) + " mouseup 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // rfind with position 0 checks that the last entry starts with "up", which means the release has
  // arrived.
  ASSERT_TRUE(ServeUntil([&] { return !seen.empty() && seen.back().rfind("up", 0) == 0; }));
  // The left button is the first TMouseButton value, so it prints as 0.
  EXPECT_EQ(seen.front(), "down 0 62 100");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "drag 124"), seen.end());
  EXPECT_EQ(seen.back(), "up 124");
}

}  // namespace

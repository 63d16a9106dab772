// A press held on a real window: when the screen takes the pointer away
// (another window grabs it), the pressed control still gets its release.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "tests/support/ScreenWait.h"

namespace {

// Shows a borderless form at screen position 400,300 with a button at 20,20, 120x60, and counts
// the button's downs, ups and clicks. It skips when no X display is set.
class PointerGrabScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    screen = std::make_unique<TScreen>(app);
    form->SetBorderStyle(bsNone);
    form->SetBounds(400, 300, 200, 120);
    button->SetParent(form);
    button->SetBounds(20, 20, 120, 60);
    button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    button->OnClick = [this](TObject*) { ++clicks; };
    form->SetCaption("kx grab");
    screen->Attach(*form);
    form->Show();
    screen->ProcessEvents();
    // Waits until the window with this caption is visible before any test moves the real pointer.
    ASSERT_TRUE(WaitForVisibleWindow("kx grab"));
  }

  void TearDown() override {
    // Releases button 1 in case a test left it held down.
    if (std::getenv("DISPLAY") != nullptr) std::system("xdotool mouseup 1");
  }

  bool ServeUntil(const std::function<bool()>& done) { return ::ServeUntil(loop, done); }

  TGLibEventLoop loop;
  TApplication app{loop};
  std::unique_ptr<TScreen> screen;
  TForm* form = new TForm(&app);
  TButton* button = new TButton(form);
  int downs = 0, ups = 0, clicks = 0;
};

TEST_F(PointerGrabScreenTest, AGrabTakenByAnotherWindowEndsThePressWithARelease) {
  // Screen point 480,350 is form point 80,50, which lies inside the button at 20..140 by 20..80.
  ASSERT_EQ(std::system("xdotool mousemove 480 350 mousedown 1"), 0);
  ASSERT_TRUE(ServeUntil([&] { return downs == 1; }));
  EXPECT_EQ(ups, 0) << "held";

  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_move(GTK_WINDOW(other), 0, 0);
  gtk_widget_show(other);
  screen->ProcessEvents();
  const auto mask = static_cast<GdkEventMask>(GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  // Another window grabs the pointer while button 1 is still down. The press must then end with
  // exactly one up, no click and no capture left behind.
  EXPECT_EQ(gdk_pointer_grab(gtk_widget_get_window(other), FALSE, mask, nullptr, nullptr, GDK_CURRENT_TIME),
            GDK_GRAB_SUCCESS);
  EXPECT_TRUE(ServeUntil([&] { return ups == 1; }));
  gdk_pointer_ungrab(GDK_CURRENT_TIME);
  gtk_widget_destroy(other);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(form->CaptureControl(), nullptr);
}

}  // namespace

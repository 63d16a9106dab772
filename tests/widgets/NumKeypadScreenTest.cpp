// The pad and a target window as real windows on the X display, touched with
// real pointer events from outside the process (xdotool).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Screen.h"
#include "tests/support/ScreenWait.h"
#include "widgets/TouchEdits.h"
#include "widgets/numkeypad2.h"

namespace {

class NumKeypadScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
    screen = std::make_unique<TScreen>(app);
    target->SetCaption("kx target");
    target->SetBounds(320, 40, 300, 140);
    target->SetColor(clBtnFace);
    panel->SetParent(target);
    panel->SetBounds(0, 0, 300, 140);
    floatEdit->SetParent(panel);
    floatEdit->SetBounds(20, 20, 200, 30);
    floatEdit->Precision = 2;
    intEdit->SetParent(panel);
    intEdit->SetBounds(20, 70, 200, 30);
    screen->Attach(*target);
    screen->Attach(*pad);
    target->Show();
    floatEdit->SetFocus();
    pad->TargetForm = target;
    pad->SetBounds(1, 1, pad->Width(), pad->Height());
    pad->Show();
    screen->ProcessEvents();
    // Both windows on the screen before the first touch, no button held
    // from elsewhere.
    ASSERT_TRUE(WaitForVisibleWindow("Keyboard"));
    ASSERT_TRUE(WaitForVisibleWindow("kx target"));
    std::system("xdotool mouseup 1");
    screen->ProcessEvents();
  }

  void TearDown() override {
    if (std::getenv("DISPLAY") != nullptr) std::system("xdotool mouseup 1");
  }

  // Centre of a key on the screen (the pad has no frame).
  std::string At(const TControl& key) const {
    return std::to_string(pad->Left() + key.Left() + key.Width() / 2) + " " +
           std::to_string(pad->Top() + key.Top() + key.Height() / 2);
  }

  void Touch(std::initializer_list<TControl*> keys) {
    std::string command = "xdotool";
    for (TControl* key : keys) command += " mousemove " + At(*key) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  bool ServeUntil(const std::function<bool()>& done) { return ::ServeUntil(loop, done); }

  TGLibEventLoop loop;
  TApplication app{loop};
  std::unique_ptr<TScreen> screen;
  TForm* target = new TForm(&app);
  TPanel* panel = new TPanel(target);
  TFloatEdit* floatEdit = new TFloatEdit(target);
  TIntEdit* intEdit = new TIntEdit(target);
  TForm_NumKeypad* pad = new TForm_NumKeypad(&app);
};

TEST_F(NumKeypadScreenTest, TouchedKeysEditTheFocusedEditOfTheTargetWindow) {
  Touch({pad->Button6, pad->Button5, pad->Button_point, pad->Button7});
  EXPECT_TRUE(ServeUntil([&] { return floatEdit->Text() == "12.5"; })) << floatEdit->Text();
  EXPECT_EQ(floatEdit->Value(), 12.5);

  Touch({pad->Button14, pad->Button13, pad->Button12});
  EXPECT_TRUE(ServeUntil([&] { return intEdit->Text() == "7"; })) << intEdit->Text();
  EXPECT_EQ(floatEdit->Value(), 12.0);
  EXPECT_EQ(target->ActiveControl(), intEdit);
  EXPECT_EQ(intEdit->Value(), 7);
  EXPECT_FALSE(pad->Button_point->Enabled());
  EXPECT_EQ(pad->ActiveControl(), nullptr) << "the pad never takes the focus";

  // Let the windows repaint, then keep a picture of the screen.
  int frames = 0;
  ServeUntil([&] { return ++frames > 10; });
  const std::string picture = std::string(KX_ARTEFACT_DIR) + "/numkeypad_screen.png";
  EXPECT_EQ(std::system(("import -window root " + picture).c_str()), 0);
}

// The target window lies under the pad, as the main window does; each key
// gives the target the focus, which raises its window. Without a window
// manager the pad must come back on top, or the next touch lands on the
// target.
TEST_F(NumKeypadScreenTest, ThePadStaysAboveTheTargetWindowThatEachKeyActivates) {
  int touchesOnTarget = 0;
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++touchesOnTarget; };
  target->SetBounds(0, 0, 640, 400);
  panel->SetBounds(0, 0, 640, 400);
  target->SetFocus();
  screen->ProcessEvents();
  int frames = 0;
  ServeUntil([&] { return ++frames > 5; });
  for (TControl* key : {pad->Button6, pad->Button5, pad->Button7, pad->Button5}) {
    const std::size_t before = floatEdit->Text().size();
    Touch({key});
    EXPECT_TRUE(ServeUntil([&] { return floatEdit->Text().size() == before + 1 || touchesOnTarget > 0; }));
  }
  EXPECT_EQ(floatEdit->Text(), "1252");
  EXPECT_EQ(touchesOnTarget, 0) << "a key touch reached the window under the pad";
}

TEST_F(NumKeypadScreenTest, AReleaseOutsideTheKeyStillEndsThePressWithoutAKey) {
  int ups = 0;
  pad->Button6->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  const std::string command = "xdotool mousemove " + At(*pad->Button6) + " mousedown 1 mousemove 700 500 mouseup 1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(ServeUntil([&] { return ups == 1; }));
  int frames = 0;
  ServeUntil([&] { return ++frames > 5; });
  EXPECT_EQ(floatEdit->Text(), "");
  EXPECT_EQ(pad->CaptureControl(), nullptr);
}

TEST_F(NumKeypadScreenTest, KeysTypedOnTheKeyboardReachTheFocusedEdit) {
  // The pointer over the target window gives it the keyboard without a
  // window manager.
  ASSERT_EQ(std::system("xdotool mousemove 500 150 type --delay 20 '3,5'"), 0);
  ASSERT_EQ(std::system("xdotool key BackSpace key Tab type 9"), 0);
  EXPECT_TRUE(ServeUntil([&] { return intEdit->Text() == "9"; })) << floatEdit->Text() << " / " << intEdit->Text();
  EXPECT_EQ(floatEdit->Text(), "3,");
  EXPECT_EQ(floatEdit->Value(), 3.0);
}

}  // namespace

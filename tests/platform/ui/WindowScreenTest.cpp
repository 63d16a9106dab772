// Real top-level windows: a maximised borderless form fills the screen and
// its aligned controls follow the new size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "tests/support/ScreenWait.h"

namespace {

TEST(WindowScreenTest, MaximisedFormFillsTheScreenAndRealignsItsControls) {
  // Skipped rather than failed without an X display, since the real loop, screen and window need
  // one.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  TGLibEventLoop loop;
  TApplication app(loop);
  TScreen screen(app);
  auto* form = new TForm(&app);
  form->SetBorderStyle(bsNone);
  form->SetCursor(crNone);
  form->SetBounds(0, 0, 805, 478);
  auto* right = new TPanel(form);
  right->SetParent(form);
  // Flush with the right edge of the 805-wide form (677 + 128 = 805) before alRight takes over its
  // placement.
  right->SetBounds(677, 0, 128, 478);
  right->SetAlign(alRight);
  screen.Attach(*form);
  form->SetWindowState(wsMaximized);
  form->Show();

  // Serves the real loop until the form's width matches the screen's, since the maximised size
  // arrives through the loop and not at once.
  ServeUntil(loop, [&] { return form->Width() == screen.Width(); });

  EXPECT_EQ(form->Width(), screen.Width());
  EXPECT_EQ(form->Height(), screen.Height());
  // alRight keeps the panel's width of 128, moves its left edge and makes its height follow the
  // form's.
  EXPECT_EQ(right->Left(), screen.Width() - 128);
  EXPECT_EQ(right->Height(), screen.Height());
}

}  // namespace

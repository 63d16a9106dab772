// With a display open, the clipboard routines offer their picture to other
// programs through the display's clipboard.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Screen.h"
#include "utilities/ToolsCanvas.h"

namespace {

TEST(ToolsClipboardScreenTest, ARectangleGoesToTheDisplaysClipboardAsAPicture) {
  // Without an X display the test is skipped rather than failed.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  TGLibEventLoop loop;
  TApplication app{loop};
  TScreen screen(app);

  TBitmap source(200, 100);
  source.Canvas().SetPixel(10, 20, clNavy);
  CopyRectToClipboard(source.Canvas(), 10, 20, 110, 70);

  // Waits for the clipboard owner to answer and returns a new reference that the test must release
  // with g_object_unref.
  GdkPixbuf* offered = gtk_clipboard_wait_for_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  ASSERT_NE(offered, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(offered), 100);
  EXPECT_EQ(gdk_pixbuf_get_height(offered), 50);
  // Pixbuf bytes start with the red channel of the top-left pixel, which came from source (10,
  // 20), so byte 0 is red and byte 2 is blue.
  const guchar* first = gdk_pixbuf_get_pixels(offered);
  EXPECT_EQ(first[0], Red(ColorToRGB(clNavy)));
  EXPECT_EQ(first[2], Blue(ColorToRGB(clNavy)));
  g_object_unref(offered);
  EXPECT_TRUE(Clipboard().HasPicture());
}

}  // namespace

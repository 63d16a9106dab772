/*
 * Keeps a private copy of each picture assigned and, when GTK has a default display and the
 * picture is not empty, also converts it to an 8-bit RGB pixbuf for the display's clipboard.
 * Assign copies first, offers the copy, and only then replaces the kept picture. Clipboard()
 * returns one function-local static instance, created on first use.
 */
#include "platform/ui/Clipboard.h"

#include <gtk/gtk.h>

namespace {

// Offers the picture on the display's clipboard when there is a display.
void OfferToDisplay(const TBitmap& picture) {
  if (gdk_display_get_default() == nullptr || picture.Empty()) return;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, picture.Width(), picture.Height());
  if (pixbuf == nullptr) return;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < picture.Height(); ++y) {
    // Rows are addressed by the pixbuf's rowstride, which can exceed three bytes per pixel times
    // the width.
    guchar* row = pixels + y * stride;
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor c = picture.Pixel(x, y);
      row[3 * x] = Red(c);
      row[3 * x + 1] = Green(c);
      row[3 * x + 2] = Blue(c);
    }
  }
  gtk_clipboard_set_image(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Assign(const TBitmap& picture) {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(picture);
  OfferToDisplay(*copy);
  picture_ = std::move(copy);
}

void TClipboard::Clear() { picture_.reset(); }

TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

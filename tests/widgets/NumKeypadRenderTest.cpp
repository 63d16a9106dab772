/*
 * Paints the numeric keypad into an off-screen bitmap and checks chosen pixels: key faces, the
 * gaps between keys, bevel edges and caption ink. The point key's caption must be grey while an
 * integer edit has the focus. A pressed key must show a sunken bevel and a released one a raised
 * bevel. The first picture is also saved to the artefact directory for inspection.
 */
#include <string>

#include "tests/widgets/NumKeypadFixture.h"

namespace {

using NumKeypadRenderTest = NumKeypadFixture;

// Pixels of the key area that are darker than the face: the caption's ink.
int InkPixels(const TBitmap& image, const TControl& key, TColor& darkest) {
  int count = 0;
  darkest = clWhite;
  // Scans the key rectangle inset by 8 pixels on each side to skip the bevel. It counts pixels
  // whose red channel is under 200 and keeps the one with the lowest red in darkest.
  for (int y = key.Top() + 8; y < key.Top() + key.Height() - 8; ++y)
    for (int x = key.Left() + 8; x < key.Left() + key.Width() - 8; ++x) {
      const TColor c = image.Pixel(x, y);
      if (Red(c) < 200) {
        ++count;
        if (Red(c) < Red(darkest)) darkest = c;
      }
    }
  return count;
}

TEST_F(NumKeypadRenderTest, PadRendersOffScreenWithItsKeysAndADisabledPointKey) {
  // Showing the pad again after the focus moves is what refreshes the point key's state.
  pad->Hide();
  intEdit->SetFocus();
  pad->Show();  // the point key goes grey for the integer edit
  TBitmap image(pad->Width(), pad->Height());
  pad->PaintForm(image.Canvas());
  image.SaveToFile(std::string(KX_ARTEFACT_DIR) + "/numkeypad.png");

  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(image.Pixel(10, 10), face) << "key face";
  EXPECT_EQ(image.Pixel(66, 30), face) << "gap between keys shows the form";
  EXPECT_EQ(image.Pixel(0, 30), ColorToRGB(cl3DDkShadow)) << "outer frame of key 7";
  EXPECT_EQ(image.Pixel(1, 30), ColorToRGB(clBtnHighlight)) << "raised bevel";
  EXPECT_EQ(image.Pixel(204 + 32, 200), face) << "Ret spans the lower three rows";

  TColor darkest;
  EXPECT_GT(InkPixels(image, *pad->Button12, darkest), 20) << "caption 7 is drawn";
  EXPECT_LT(Red(darkest), 60) << "enabled captions are black";
  EXPECT_GT(InkPixels(image, *pad->Button_point, darkest), 0);
  EXPECT_GT(Red(darkest), 60) << "the disabled point key is grey";
}

TEST_F(NumKeypadRenderTest, PressedKeyLooksSunken) {
  ui.Press(*pad->Button12, 30, 30);
  TBitmap image(pad->Width(), pad->Height());
  pad->PaintForm(image.Canvas());
  // While the key is held, the bevel's top-left edge takes the shadow colour instead of the
  // highlight.
  EXPECT_EQ(image.Pixel(1, 30), ColorToRGB(clBtnShadow));
  ui.Release(*pad->Button12, 30, 30);
  pad->PaintForm(image.Canvas());
  EXPECT_EQ(image.Pixel(1, 30), ColorToRGB(clBtnHighlight));
}

}  // namespace

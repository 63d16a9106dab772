/*
 * Renders a 248 x 224 gauge on the recording fixture's form and checks its picture pixel by pixel:
 * the sunken frame, PaintTo copying the picture, a background image taking the place of the fill,
 * and the smaller dial drawn at the size a gauge has after construction. Some renders are also
 * saved as pictures for a person to look at.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/PictureSaver.h"
#include "tests/support/TempFolder.h"
#include "tests/widgets/AnalogMeterFixture.h"

namespace {

// Renderings to look at, next to the test executable.
void SaveRender(const TBitmap& picture, const std::string& name) {
  SavePicture(picture, std::filesystem::path(KX_ARTEFACT_DIR) / "AnalogMeterRenders", name);
}

// A gauge of its own size; the drawing of the main window's gauge is
// tested on the window's own one (tests/app/ForceGaugeTest.cpp).
class AnalogMeterDrawingTest : public ::testing::Test, protected TAnalogMeterFixture {
 protected:
  // The main window's gauge size, whose dial fits kMainWindowGaugeLayout.
  AnalogMeterDrawingTest() { meter->SetBounds(0, 0, 248, 224); }

  TColor At(int x, int y) const { return meter->Picture().Pixel(x, y); }

  const TColor face = ColorToRGB(clBtnFace);
  const TColor black = ColorToRGB(clBlack);
};

TEST_F(AnalogMeterDrawingTest, FrameIsSunken) {
  // The shadow lies on the left and top edges and the highlight on the right and bottom edges,
  // which makes the frame look sunken.
  EXPECT_EQ(At(0, 100), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(100, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(247, 100), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(At(100, 223), ColorToRGB(clBtnHighlight));
  // Turning the frame off shows at once in the picture, without a Redraw call.
  meter->SetShowFrame(false);
  EXPECT_EQ(At(0, 100), face);
}

TEST_F(AnalogMeterDrawingTest, PaintCopiesThePictureToTheControl) {
  meter->SetValue(65);
  TBitmap screen(248, 224);
  meter->PaintTo(screen.Canvas(), 0, 0);
  // The samples include the dial centre (124, 173) and a frame pixel.
  for (auto [x, y] : {std::pair{123, 32}, {124, 173}, {0, 100}, {124, 20}, {60, 60}})
    EXPECT_EQ(screen.Pixel(x, y), At(x, y)) << x << "," << y;
}

TEST_F(AnalogMeterDrawingTest, ABackgroundPictureReplacesTheFillAndAMissingOneIsIgnored) {
  const TTempFolder dir("kx-meter-background");
  const std::string file = dir / "dial.png";
  TBitmap picture(60, 50);
  picture.Canvas().Brush.Color = clNavy;
  picture.Canvas().FillRect(Rect(0, 0, 60, 50));
  picture.SaveToFile(file);

  // A file that does not exist leaves the plain face-coloured fill.
  meter->SetBackGroundFilename(dir / "missing.png");
  meter->Redraw();
  EXPECT_EQ(At(5, 5), face);

  // An existing file replaces the fill and gives the picture the image's size, 60 x 50.
  meter->SetBackGroundFilename(file);
  meter->Redraw();
  EXPECT_EQ(meter->Picture().Width(), 60);
  EXPECT_EQ(meter->Picture().Height(), 50);
  EXPECT_EQ(At(5, 5), ColorToRGB(clNavy));
}

TEST_F(AnalogMeterDrawingTest, TheSizeAfterConstructionDrawsItsSmallerDial) {
  // Built at the constructed gauge's size, so its dial follows kConstructedGaugeLayout.
  TAnalogMeter* small = new TAnalogMeter(form);
  small->SetBounds(0, 0, 120, 117);
  small->SetBounds(0, 0, 121, 117);
  small->SetValue(50);
  // Saved under AnalogMeterRenders next to the test executable, for a person to look at.
  SaveRender(small->Picture(), "construction-size");
  // Straight up from (60, 62) to the needle ellipse's top, 48 - 3 = 45
  // above; column 61 (column 60 also carries the tick for 50).
  EXPECT_EQ(small->Picture().Pixel(61, 18), black);
  EXPECT_EQ(small->Picture().Pixel(61, 16), face);
  EXPECT_EQ(small->Picture().Pixel(60, 62), ColorToRGB(cl3DLight));
}

}  // namespace

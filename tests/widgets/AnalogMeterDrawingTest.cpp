#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/widgets/AnalogMeterFixture.h"
#include "tests/widgets/MainWindowGauge.h"

namespace {

#ifndef KX_ARTEFACT_DIR
#define KX_ARTEFACT_DIR "."
#endif

// Renderings to look at, next to the test executable.
void SaveRender(const TBitmap& picture, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KX_ARTEFACT_DIR) / "AnalogMeterRenders";
  std::filesystem::create_directories(dir);
  picture.SaveToFile((dir / (name + ".png")).string());
}

// The main window's gauge as its form description sets it.
class AnalogMeterDrawingTest : public ::testing::Test, protected TAnalogMeterFixture {
 protected:
  AnalogMeterDrawingTest() {
    ShapeAsMainWindowGauge(*meter);
    meter->SetMin(0);
    meter->SetValue(0);
    meter->SetPrecision(10);
    meter->SetEnableZoneEvents(false);
  }

  TColor At(int x, int y) const { return meter->Picture().Pixel(x, y); }
  TColor AtAngle(float angle) const {
    // Halfway between the outer and the inner ellipse: the zone ring.
    const TAnalogMeterLayout l = meter->Layout();
    const int a = (l.RadiusX + l.InnerRadiusX) / 2, b = (l.RadiusY + l.InnerRadiusY) / 2;
    return At(l.CenterX + EllipseX(a, b, angle), l.CenterY + EllipseY(a, b, angle));
  }
  void Save(const std::string& name) const { SaveRender(meter->Picture(), name); }

  // Most of a pixel covered by a black stroke.
  static bool IsDark(TColor c) { return Red(c) < 128 && Green(c) < 128 && Blue(c) < 128; }

  const TColor face = ColorToRGB(clBtnFace);
  const TColor black = ColorToRGB(clBlack);
};

TEST_F(AnalogMeterDrawingTest, NeedleEndsWhereTheGeometryPutsIt) {
  meter->SetValue(65);
  Save("value-65");
  // Straight up from (124, 173) to (124, 32), two pixels wide: columns 124
  // and 125 (column 124 also carries the tick for 65). The layer may leave
  // out the end pixel, so row 32 is not looked at.
  EXPECT_EQ(At(125, 33), black);
  EXPECT_EQ(At(125, 31), face);
  EXPECT_EQ(At(125, 150), black);
  EXPECT_EQ(At(123, 150), face);
  EXPECT_EQ(At(126, 150), face);
}

TEST_F(AnalogMeterDrawingTest, TicksRunInwardsFromTheInnerEllipse) {
  meter->SetValue(0);
  Save("value-0");
  // The tick for 65 runs from (124, 29) to (124, 42), one pixel wide.
  for (int y : {31, 35, 41}) EXPECT_EQ(At(124, y), black) << y;
  EXPECT_EQ(At(125, 35), face);
  EXPECT_EQ(At(124, 45), face);
}

TEST_F(AnalogMeterDrawingTest, ZonesShowAsRingSegmentsAndTheKnobTakesTheValuesZone) {
  meter->SetHighZone(80);  // high zone from 104 to 130
  struct Case {
    float value;
    TColor knob;
  };
  for (const Case& c : {Case{0, clYellow}, Case{2.6f, clYellow}, Case{65, cl3DLight}, Case{104, clRed},
                        Case{130, clRed}}) {
    SCOPED_TRACE(c.value);
    meter->SetValue(c.value);
    EXPECT_EQ(At(124, 173), ColorToRGB(c.knob));
  }
  Save("zones");
  EXPECT_EQ(AtAngle(77), ColorToRGB(clYellow));   // 0 .. 2.6
  EXPECT_EQ(AtAngle(180), ColorToRGB(cl3DLight));  // 2.6 .. 104
  EXPECT_EQ(AtAngle(270), ColorToRGB(clRed));      // 104 .. 130
  EXPECT_EQ(AtAngle(70), face);                    // the gap at the bottom

  meter->SetShowRegions(false);
  EXPECT_EQ(AtAngle(270), face);
}

TEST_F(AnalogMeterDrawingTest, ASectorWithoutWidthIsNotDrawn) {
  meter->SetLowZone(0);    // LowValue = Min
  meter->SetHighZone(100);  // HighValue = Max
  EXPECT_EQ(AtAngle(78), ColorToRGB(cl3DLight));
  EXPECT_EQ(AtAngle(282), ColorToRGB(cl3DLight));
}

TEST_F(AnalogMeterDrawingTest, ANegativeValueShowsItsMagnitudeAndTheLowZonesKnob) {
  meter->SetAllowNegative(true);
  meter->SetValue(-65);
  Save("value-minus-65");
  EXPECT_EQ(At(125, 33), black);
  EXPECT_EQ(At(125, 31), face);
  EXPECT_EQ(At(124, 173), ColorToRGB(clYellow));
}

TEST_F(AnalogMeterDrawingTest, AValueAboveTheScalePointsIntoTheGap) {
  meter->SetAllowNegative(true);
  meter->SetValue(130.0f * 225.0f / 210.0f);  // 15 degrees past the scale's end at 285
  Save("value-above-max");
  const TAnalogMeterLayout l = meter->Layout();
  const int reach = meter->NeedleWidth() + 1;
  const int x = l.CenterX + EllipseX(l.InnerRadiusX - reach, l.InnerRadiusY - reach, 300.0f);
  const int y = l.CenterY + EllipseY(l.InnerRadiusX - reach, l.InnerRadiusY - reach, 300.0f);
  EXPECT_GT(x, l.CenterX);
  EXPECT_GT(y, l.CenterY);  // below the centre, where the scale has no ticks
  EXPECT_TRUE(IsDark(At((3 * x + l.CenterX) / 4, (3 * y + l.CenterY) / 4)));
}

TEST_F(AnalogMeterDrawingTest, FrameIsSunken) {
  EXPECT_EQ(At(0, 100), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(100, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(247, 100), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(At(100, 223), ColorToRGB(clBtnHighlight));
  meter->SetShowFrame(false);
  EXPECT_EQ(At(0, 100), face);
}

TEST_F(AnalogMeterDrawingTest, CaptionAndValueTextLieWhereTheLayoutLeavesRoomForThem) {
  meter->SetShowValue(true);
  meter->SetValue(10);  // the needle keeps away from the caption
  Save("caption-and-value");
  auto inkIn = [&](int left, int top, int right, int bottom) {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) ink += At(x, y) != face;
    return ink;
  };
  // The caption's top is at y = 95, the value text's top at y = 204.
  EXPECT_GT(inkIn(104, 95, 144, 110), 0);
  EXPECT_EQ(inkIn(104, 80, 144, 95), 0);
  EXPECT_GT(inkIn(104, 204, 144, 222), 0);
}

TEST_F(AnalogMeterDrawingTest, PaintCopiesThePictureToTheControl) {
  meter->SetValue(65);
  TBitmap screen(248, 224);
  meter->PaintTo(screen.Canvas(), 0, 0);
  for (auto [x, y] : {std::pair{123, 32}, {124, 173}, {0, 100}, {124, 20}, {60, 60}})
    EXPECT_EQ(screen.Pixel(x, y), At(x, y)) << x << "," << y;
}

TEST_F(AnalogMeterDrawingTest, ABackgroundPictureReplacesTheFillAndAMissingOneIsIgnored) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kx-meter-background";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "dial.png").string();
  TBitmap picture(60, 50);
  picture.Canvas().Brush.Color = clNavy;
  picture.Canvas().FillRect(Rect(0, 0, 60, 50));
  picture.SaveToFile(file);

  meter->SetBackGroundFilename((dir / "missing.png").string());
  meter->Redraw();
  EXPECT_EQ(At(5, 5), face);

  meter->SetBackGroundFilename(file);
  meter->Redraw();
  EXPECT_EQ(meter->Picture().Width(), 60);
  EXPECT_EQ(meter->Picture().Height(), 50);
  EXPECT_EQ(At(5, 5), ColorToRGB(clNavy));
  std::filesystem::remove_all(dir);
}

TEST_F(AnalogMeterDrawingTest, TheSizeAfterConstructionDrawsItsSmallerDial) {
  TAnalogMeter* small = new TAnalogMeter(form);
  small->SetBounds(0, 0, 120, 117);
  small->SetBounds(0, 0, 121, 117);
  small->SetValue(50);
  SaveRender(small->Picture(), "construction-size");
  // Straight up from (60, 62) to the needle ellipse's top, 48 - 3 = 45
  // above; column 61 (column 60 also carries the tick for 50).
  EXPECT_EQ(small->Picture().Pixel(61, 18), black);
  EXPECT_EQ(small->Picture().Pixel(61, 16), face);
  EXPECT_EQ(small->Picture().Pixel(60, 62), ColorToRGB(cl3DLight));
}

}  // namespace

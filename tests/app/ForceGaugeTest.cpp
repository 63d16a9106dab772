// The main window's force gauge as the window builds it and start-up sets
// it (scale up to the maximum force of the settings): its dial and the
// pixels it draws. Renderings to look at land next to the test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/window/main_Controls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/support/PictureSaver.h"
#include "tests/widgets/AnalogMeterFixture.h"

namespace {

void SaveRender(const TBitmap& picture, const std::string& name) {
  SavePicture(picture, std::filesystem::path(KX_ARTEFACT_DIR) / "ForceGaugeRenders", name);
}

class ForceGauge : public ::testing::Test {
 protected:
  TColor At(int x, int y) const { return meter->Picture().Pixel(x, y); }
  TColor AtAngle(float angle) const {
    // Halfway between the outer and the inner ellipse: the zone ring.
    const TAnalogMeterLayout l = meter->Layout();
    const int a = (l.RadiusX + l.InnerRadiusX) / 2, b = (l.RadiusY + l.InnerRadiusY) / 2;
    return At(l.CenterX + EllipseX(a, b, angle), l.CenterY + EllipseY(a, b, angle));
  }
  void Save(const std::string& name) const { SaveRender(meter->Picture(), name); }
  // The share `fraction` of the scale, which starts at 0.
  float OfScale(float fraction) const { return meter->Max() * fraction; }

  // Most of a pixel covered by a black stroke.
  static bool IsDark(TColor c) { return Red(c) < 128 && Green(c) < 128 && Blue(c) < 128; }

  apptest::TMainWindowUnderTest w{{.RunTimers = false}};
  TAnalogMeter* meter = ControlOf<TAnalogMeter>(w.F(), "AnalogMeter_F");
  const TColor face = ColorToRGB(clBtnFace);
  const TColor black = ColorToRGB(clBlack);
};

TEST_F(ForceGauge, ItsScaleReachesTheMaximumForceWithATickEveryTenth) {
  EXPECT_EQ(meter->Min(), 0.0f);
  EXPECT_EQ(meter->Max(), static_cast<float>(ControlOf<TFloatEdit>(w.F(), "Edit_MaximumForce")->Value()));
  EXPECT_EQ(meter->Max(), 120.0f) << "the factory maximum force";
  EXPECT_EQ(meter->TickCount(), 13);
  EXPECT_EQ(meter->Caption(), "kN");
}

TEST_F(ForceGauge, LaysOutItsDialOver210Degrees) {
  EXPECT_EQ(meter->Width(), 248);
  EXPECT_EQ(meter->Height(), 224);
  ExpectLayout(meter->Layout(), kMainWindowGaugeLayout);
  EXPECT_FLOAT_EQ(meter->ValueToAngle(0), 75.0f);
  EXPECT_FLOAT_EQ(meter->ValueToAngle(meter->Max()), 285.0f);
}

TEST_F(ForceGauge, NeedleEndsWhereTheGeometryPutsIt) {
  meter->SetValue(OfScale(0.5f));
  Save("value-half");
  // Straight up from (124, 173) to (124, 32), two pixels wide: columns 124
  // and 125 (column 124 also carries the tick for half the scale). The
  // layer may leave out the end pixel, so row 32 is not looked at.
  EXPECT_EQ(At(125, 33), black);
  EXPECT_EQ(At(125, 31), face);
  EXPECT_EQ(At(125, 150), black);
  EXPECT_EQ(At(123, 150), face);
  EXPECT_EQ(At(126, 150), face);
}

TEST_F(ForceGauge, TicksRunInwardsFromTheInnerEllipse) {
  meter->SetValue(0);
  Save("value-0");
  // The tick for half the scale runs from (124, 29) to (124, 42), one
  // pixel wide.
  for (int y : {31, 35, 41}) EXPECT_EQ(At(124, y), black) << y;
  EXPECT_EQ(At(125, 35), face);
  EXPECT_EQ(At(124, 45), face);
}

TEST_F(ForceGauge, ZonesShowAsRingSegmentsAndTheKnobTakesTheValuesZone) {
  meter->SetHighZone(80);  // the high zone from 80 % of the scale
  struct Case {
    float fraction;
    TColor knob;
  };
  for (const Case& c : {Case{0, clYellow}, Case{0.02f, clYellow}, Case{0.5f, cl3DLight}, Case{0.8f, clRed},
                        Case{1.0f, clRed}}) {
    SCOPED_TRACE(c.fraction);
    meter->SetValue(OfScale(c.fraction));
    EXPECT_EQ(At(124, 173), ColorToRGB(c.knob));
  }
  Save("zones");
  EXPECT_EQ(AtAngle(77), ColorToRGB(clYellow));   // up to 2 %
  EXPECT_EQ(AtAngle(180), ColorToRGB(cl3DLight));  // 2 % to 80 %
  EXPECT_EQ(AtAngle(270), ColorToRGB(clRed));      // from 80 %
  EXPECT_EQ(AtAngle(70), face);                    // the gap at the bottom

  meter->SetShowRegions(false);
  EXPECT_EQ(AtAngle(270), face);
}

TEST_F(ForceGauge, ASectorWithoutWidthIsNotDrawn) {
  meter->SetLowZone(0);    // LowValue = Min
  meter->SetHighZone(100);  // HighValue = Max
  EXPECT_EQ(AtAngle(78), ColorToRGB(cl3DLight));
  EXPECT_EQ(AtAngle(282), ColorToRGB(cl3DLight));
}

TEST_F(ForceGauge, ANegativeValueShowsItsMagnitudeAndTheLowZonesKnob) {
  meter->SetAllowNegative(true);
  meter->SetValue(-OfScale(0.5f));
  Save("value-minus-half");
  EXPECT_EQ(At(125, 33), black);
  EXPECT_EQ(At(125, 31), face);
  EXPECT_EQ(At(124, 173), ColorToRGB(clYellow));
}

TEST_F(ForceGauge, AValueAboveTheScalePointsIntoTheGap) {
  meter->SetAllowNegative(true);
  meter->SetValue(OfScale(225.0f / 210.0f));  // 15 degrees past the scale's end at 285
  Save("value-above-max");
  const TAnalogMeterLayout l = meter->Layout();
  const int reach = meter->NeedleWidth() + 1;
  const int x = l.CenterX + EllipseX(l.InnerRadiusX - reach, l.InnerRadiusY - reach, 300.0f);
  const int y = l.CenterY + EllipseY(l.InnerRadiusX - reach, l.InnerRadiusY - reach, 300.0f);
  EXPECT_GT(x, l.CenterX);
  EXPECT_GT(y, l.CenterY);  // below the centre, where the scale has no ticks
  EXPECT_TRUE(IsDark(At((3 * x + l.CenterX) / 4, (3 * y + l.CenterY) / 4)));
}

TEST_F(ForceGauge, CaptionAndValueTextLieWhereTheLayoutLeavesRoomForThem) {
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

}  // namespace

/*
 * Checks the pure geometry behind the analog gauge: radius and points on an ellipse, fitting the
 * vertical radius to the height, the whole dial layout with its tick length for two gauge sizes,
 * where a scale label's corner goes relative to its anchor, and how a value is turned into text.
 * None of it needs a window or event loop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/widgets/AnalogMeterFixture.h"
#include "widgets/AnalogMeterGeometry.h"

namespace {

TEST(AnalogMeterGeometry, EllipseRadiusGivesTheHalfAxesOnTheAxesAndZeroForAFlatEllipse) {
  // Angles are measured from straight down, so 0 and 180 give the vertical half-axis 162 and 90
  // gives the horizontal one, 113.
  EXPECT_FLOAT_EQ(EllipseRadius(113, 162, 0.0f), 162.0f);
  EXPECT_FLOAT_EQ(EllipseRadius(113, 162, 90.0f), 113.0f);
  EXPECT_FLOAT_EQ(EllipseRadius(113, 162, 180.0f), 162.0f);
  // A zero or negative half-axis gives a radius of 0.
  EXPECT_EQ(EllipseRadius(0, 162, 45.0f), 0.0f);
  EXPECT_EQ(EllipseRadius(113, -1, 45.0f), 0.0f);
}

TEST(AnalogMeterGeometry, PointsRunClockwiseFromStraightDown) {
  struct Case {
    float angle;
    int x, y;
  };
  // With y growing downwards, 0 is down (0, 50), 90 is left (-40, 0), 180 is up (0, -50) and 270
  // is right; on screen that runs clockwise, and 360 comes back to 0.
  const Case cases[] = {{0, 0, 50}, {90, -40, 0}, {180, 0, -50}, {270, 40, 0}, {360, 0, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(EllipseX(40, 50, c.angle), c.x);
    EXPECT_EQ(EllipseY(40, 50, c.angle), c.y);
  }
}

TEST(AnalogMeterGeometry, NoAngleAtAllPutsThePointAtTheCentre) {
  // NaN and infinity have no direction, so both coordinates fall back to 0.
  for (float a : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(EllipseX(40, 50, a), 0);
    EXPECT_EQ(EllipseY(40, 50, a), 0);
  }
}

TEST(AnalogMeterGeometry, VerticalRadiusFitsTheScaleIntoTheHeight) {
  EXPECT_EQ(FitVerticalRadius(192, 226, 75.0f), 162);  // the main window's gauge
  EXPECT_EQ(FitVerticalRadius(97, 111, 45.0f), 57);    // the size after construction
  // Once the scale reaches 90 or more it stays in the upper half, so the result is just the first
  // argument, 97.
  EXPECT_EQ(FitVerticalRadius(97, 111, 90.0f), 97);    // scale in the upper half
  EXPECT_EQ(FitVerticalRadius(97, 111, 135.0f), 97);
  // A full circle: the scale ends at the bottom of the ellipse.
  EXPECT_EQ(FitVerticalRadius(100, 111, 0.0f), 49);
}

TEST(AnalogMeterGeometry, LayoutOfTheMainWindowsGauge) {
  // A 248 x 224 dial with margin argument 8 and angle 75 gives the main window layout and ticks 13
  // long.
  ExpectLayout(ComputeMeterLayout(248, 224, 8, 75.0f), kMainWindowGaugeLayout);
  EXPECT_EQ(MeterTickLength(248, 224), 13);
}

TEST(AnalogMeterGeometry, LayoutAfterConstruction) {
  ExpectLayout(ComputeMeterLayout(121, 117, 8, 45.0f), kConstructedGaugeLayout);
  EXPECT_EQ(MeterTickLength(121, 117), 6);
}

TEST(AnalogMeterGeometry, LabelSitsInsideTheDialNextToItsAnchor) {
  struct Case {
    int x, y, w, h;
    float a;
    int cx, cy;
  };
  // The result is the label's top-left corner. At 0 it is centred above the anchor: 50 - 10 / 2 =
  // 45 and 50 - 13 = 37. At 90 it sits right of the anchor, centred: 50 - 13 / 2 = 44 in integer
  // arithmetic. At 270 it sits left of the anchor: 50 - 10 = 40.
  const Case cases[] = {
      {43, 195, 7, 13, 75.0f, 43, 187},     // left side, low
      {124, 42, 14, 13, 180.0f, 117, 42},   // top: centred below
      {205, 195, 21, 13, 285.0f, 184, 187}, // right side
      {50, 50, 10, 13, 45.0f, 50, 37},      // exactly 45: left edge and bottom touch the anchor
      {50, 50, 10, 13, 0.0f, 45, 37},       // bottom: centred above
      {50, 50, 10, 13, 90.0f, 50, 44},      // left: to the right, centred
      {50, 50, 10, 13, 270.0f, 40, 44},     // right: to the left, centred
      {50, 50, 10, 13, 315.0f, 40, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    const TMeterPoint p = MeterLabelCorner(c.x, c.y, c.w, c.h, c.a);
    EXPECT_EQ(p.X, c.cx);
    EXPECT_EQ(p.Y, c.cy);
  }
  // NaN places the label left of the anchor with its top level with the anchor: (50 - 10, 50).
  const TMeterPoint nan = MeterLabelCorner(50, 50, 10, 13, std::nanf(""));
  EXPECT_EQ(nan.X, 40);
  EXPECT_EQ(nan.Y, 50);
}

TEST(AnalogMeterGeometry, ValueTextIsFixedPointWithAPoint) {
  struct Case {
    float value;
    int digits;
    const char* text;
  };
  // Rounding -0.04 to one digit drops the minus sign; a negative digit count gives two digits, and
  // 25 is cut to 18; NaN and infinity spell out as "Nan" and "-Inf".
  const Case cases[] = {
      {65.0f, 0, "65"},       {12.26f, 1, "12.3"},  {-3.5f, 1, "-3.5"},  {-0.04f, 1, "0.0"},
      {-0.0f, 0, "0"},        {1.5f, -1, "1.50"},   {1234567.0f, 0, "1234567"},
      {1.0f, 25, "1.000000000000000000"},           {std::nanf(""), 1, "Nan"},
      {-std::numeric_limits<float>::infinity(), 1, "-Inf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MeterValueText(c.value, c.digits), c.text);
  }
}

}  // namespace

/*
 * Pins the colour helpers to exact results. It covers HSV to packed RGB with channels rounded to
 * whole values, hues wrapped from off the circle, the shade table of IndexToColor, RGB to HSV with
 * its no-hue marker, and Min3 and Max3 on ties.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "utilities/Tools.h"

namespace {

// Red sits in the low byte, then green, then blue: Rgb(255, 128, 0) is 0x0080FF.
TColor Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r + 256 * g + 65536 * b; }

TEST(HSVToColor, SectorsAndRoundingOfTheChannels) {
  // A 30 degree hue gives the fraction 0.5 in its sector, so green is 127.5 and rounds to 128. At
  // half saturation, the red channel of the 180 degree case is likewise 127.5 and becomes 128.
  const struct {
    float h, s, v;
    TColor colour;
  } cases[] = {
      {120.0f, 1.0f, 1.0f, Rgb(0, 255, 0)},
      {360.0f, 1.0f, 1.0f, Rgb(255, 0, 0)},
      {0.0f, 1.0f, 1.0f, Rgb(255, 0, 0)},
      {0.0f, 0.0f, 0.5f, Rgb(128, 128, 128)},  // 127.5 to the even 128
      {240.0f, 1.0f, 1.0f, Rgb(0, 0, 255)},
      {60.0f, 1.0f, 1.0f, Rgb(255, 255, 0)},
      {300.0f, 1.0f, 1.0f, Rgb(255, 0, 255)},
      {180.0f, 0.5f, 1.0f, Rgb(128, 255, 255)},
      {30.0f, 1.0f, 1.0f, Rgb(255, 128, 0)},
      {330.0f, 1.0f, 1.0f, Rgb(255, 0, 127)},  // the single 1/60 makes the fraction just above 0.5
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
    EXPECT_EQ(HSVToColor(c.h, c.s, c.v), c.colour);
  }
}

TEST(HSVToColor, HueJustBelow360IsRedAgain) {
  // The largest float below 360. Its product with the float 1/60 rounds up to 6.0, as the assert
  // checks, yet the colour must be that of 0 degrees.
  const float below360 = std::nextafter(360.0f, 0.0f);
  ASSERT_GE(below360 * 0.016666668f, 6.0f);  // the sector past the table
  EXPECT_EQ(HSVToColor(below360, 1.0f, 1.0f), Rgb(255, 0, 0));
}

// A hue off the circle gives the colour of the same angle on it: a negative
// hue h that of 360 + h.
TEST(HSVToColor, HuesOffTheCircleGiveTheColourOfTheSameAngle) {
  // Both 1e9 and -1e9 are exact floats. Since 1e9 = 2777777 × 360 + 280, 1e9 gives 280 degrees and
  // -1e9 gives 360 − 280 = 80. The tiniest negative hue must come out red, like 0.
  const struct {
    float h, s, v;
    TColor colour;
  } cases[] = {
      {-30.0f, 1.0f, 1.0f, Rgb(255, 0, 127)},   // 330
      {-120.0f, 1.0f, 1.0f, Rgb(0, 0, 255)},    // 240
      {-300.0f, 1.0f, 1.0f, Rgb(255, 255, 0)},  // 60
      {-180.0f, 0.5f, 1.0f, Rgb(128, 255, 255)},  // 180
      {-360.0f, 1.0f, 1.0f, Rgb(255, 0, 0)},
      {-390.0f, 1.0f, 1.0f, Rgb(255, 0, 127)},  // 330 again
      {-1e9f, 1.0f, 1.0f, HSVToColor(80.0f, 1.0f, 1.0f)},
      {std::nextafter(0.0f, -1.0f), 1.0f, 1.0f, Rgb(255, 0, 0)},
      {420.0f, 1.0f, 1.0f, Rgb(255, 255, 0)},  // 60
      {600.0f, 1.0f, 1.0f, Rgb(0, 0, 255)},    // 240
      {720.0f, 1.0f, 1.0f, Rgb(255, 0, 0)},
      {1e9f, 1.0f, 1.0f, HSVToColor(280.0f, 1.0f, 1.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.h << " " << c.s << " " << c.v);
    EXPECT_EQ(HSVToColor(c.h, c.s, c.v), c.colour);
  }
  // Whole-degree hues from -359 up to -2 in steps of 7, each compared with its positive twin at a
  // saturation and value below 1.
  for (float h = -359.0f; h < 0.0f; h += 7.0f) {
    SCOPED_TRACE(h);
    EXPECT_EQ(HSVToColor(h, 0.8f, 0.9f), HSVToColor(360.0f + h, 0.8f, 0.9f));
  }
}

TEST(IndexToColor, NamedHuesInFourRepeatingShades) {
  const struct {
    TColorIndex index;
    int shade;
    TColor colour;
  } cases[] = {
      {cRed, 0, Rgb(204, 0, 0)},     {cGreen, 0, Rgb(0, 204, 41)},  {cDBlue, 0, Rgb(0, 31, 204)},
      {cRed, 3, Rgb(242, 145, 145)}, {cRed, 4, Rgb(204, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " shade " << c.shade);
    EXPECT_EQ(IndexToColor(c.index, c.shade), c.colour);
  }
  // Assumes the indices from cRed to cRosa are contiguous. Shade 5 must match shade 1, just as
  // shade 4 matches shade 0, so the shades repeat every four.
  for (int index = cRed; index <= cRosa; ++index) {
    EXPECT_EQ(IndexToColor(static_cast<TColorIndex>(index), 5), IndexToColor(static_cast<TColorIndex>(index), 1));
  }
}

TEST(RGBToHSV, HueSaturationValueAndTheNoHueMarker) {
  // The marker is pinned both by its bit pattern and by its value, so a change to either fails
  // here.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kNoHue), 0x4F000000u);
  EXPECT_EQ(kNoHue, 2147483648.0f);
  const struct {
    float r, g, b;
    float hue, saturation, value;
  } cases[] = {
      {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},    {0.0f, 0.0f, 1.0f, 240.0f, 1.0f, 1.0f},
      {1.0f, 0.0f, 1.0f, 300.0f, 1.0f, 1.0f},  {0.0f, 1.0f, 0.0f, 120.0f, 1.0f, 1.0f},
      {1.0f, 1.0f, 0.0f, 60.0f, 1.0f, 1.0f},   {0.0f, 1.0f, 1.0f, 180.0f, 1.0f, 1.0f},  // green wins the tie
      {0.5f, 0.5f, 0.5f, kNoHue, 0.0f, 0.5f},  {0.0f, 0.0f, 0.0f, kNoHue, 0.0f, 0.0f},
      {1.0f, 0.5f, 0.0f, 30.0f, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
    // Starting each output at -1 shows that RGBToHSV writes all three, including in the grey and
    // black cases.
    float hue = -1.0f, saturation = -1.0f, value = -1.0f;
    RGBToHSV(c.r, c.g, c.b, hue, saturation, value);
    EXPECT_EQ(hue, c.hue);
    EXPECT_EQ(saturation, c.saturation);
    EXPECT_EQ(value, c.value);
  }
}

TEST(Min3Max3, FirstOfEqualsAndTheExtremes) {
  // Ties give back the shared value; unequal inputs give the extreme wherever it stands.
  EXPECT_EQ(Min3(2.0f, 2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Max3(2.0f, 2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Min3(3.0f, 1.0f, 2.0f), 1.0f);
  EXPECT_EQ(Max3(3.0f, 1.0f, 2.0f), 3.0f);
  EXPECT_EQ(Min3(3.0f, 4.0f, -2.0f), -2.0f);
  EXPECT_EQ(Max3(3.0f, 4.0f, 9.0f), 9.0f);
}

}  // namespace

/*
 * Converts colours between RGB and HSV and packs the result into a TColor with red in the lowest
 * byte, green in the next and blue in the third. Channels are floats in 0..1 and hue is in
 * degrees. IndexToColor picks an HSV colour from an index and a shade and passes it to HSVToColor,
 * which wraps the hue and rounds each channel through ChannelByte.
 */
#include <bit>
#include <cmath>

#include "utilities/Rounding.h"
#include "utilities/Tools.h"

namespace {

// The channel as a byte: rounded, low 8 bits kept.
TColor ChannelByte(float channel) { return static_cast<TColor>(RoundToInt32(channel * 255.0f)) & 0xFFu; }

}  // namespace

float Min3(float a, float b, float c) {
  float m = a;
  if (a >= b) m = b;
  if (c < m) m = c;
  return m;
}

float Max3(float a, float b, float c) {
  float m = a;
  if (a <= b) m = b;
  if (c > m) m = c;
  return m;
}

// Value is the largest channel and saturation is (max - min) / max. A grey returns kNoHue before
// the divisions by d, which would be zero. For r=1, g=0.5, b=0 the values are d=1, gc=0.5 and
// bc=1, so Hue = 1 - 0.5 = 0.5 sector, which is 30 degrees.
void RGBToHSV(float r, float g, float b, float& Hue, float& Saturation, float& Value) {
  const float max = Max3(r, g, b);
  const float min = Min3(r, g, b);
  const float d = max - min;
  Value = max;
  Saturation = max != 0.0f ? d / max : 0.0f;
  if (Saturation == 0.0f) {
    Hue = kNoHue;
    return;
  }
  const float rc = (max - r) / d;
  const float gc = (max - g) / d;
  const float bc = (max - b) / d;
  if (r == max) {
    Hue = bc - gc;
  } else if (g == max) {
    Hue = 2.0f + rc - bc;
  } else {
    Hue = 4.0f + gc - rc;
  }
  Hue = Hue * 60.0f;
  if (Hue < 0.0f) Hue = Hue + 360.0f;
}

TColor HSVToColor(float h, float s, float v) {
  float red = v, green = v, blue = v;
  if (s != 0.0f) {
    // A hue off the circle is the same angle on it: -30 is 330, 400 is 40.
    if (h < 0.0f || h > 360.0f) h = std::fmod(h, 360.0f);
    if (h < 0.0f) h = h + 360.0f;
    if (h == 360.0f) h = 0.0f;
    // x is the hue in 60-degree sectors, i is the sector and f is the fraction into it; h=90 gives
    // x=1.5, i=1, f=0.5.
    const float x = h * 0.016666668f;
    std::int32_t i = RoundToInt32(std::trunc(x));
    const float f = x - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    // A hue just below 360 can reach sector 6, which is sector 0 again.
    i = ((i % 6) + 6) % 6;
    // Each row is the (red, green, blue) of one sector; sector 1 takes {q, v, p}.
    const float sectors[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    red = sectors[i][0];
    green = sectors[i][1];
    blue = sectors[i][2];
  }
  return ChannelByte(red) + 256u * ChannelByte(green) + 65536u * ChannelByte(blue);
}

// Each index steps the hue by 33 degrees, and HSVToColor wraps it, so index 11 gives 363, then 3.
// For a shade of 0 to 3, saturation falls from 1.0 to 0.4 and value rises from 0.8 to 0.95.
TColor IndexToColor(TColorIndex Index, std::int32_t Shade) {
  const std::int32_t k = Shade % 4;
  const double hue = 33.0 * static_cast<int>(Index);
  const double saturation = 1.0 - 0.2 * k;
  const double value = 0.8 + 0.05 * k;
  return HSVToColor(static_cast<float>(hue), static_cast<float>(saturation), static_cast<float>(value));
}

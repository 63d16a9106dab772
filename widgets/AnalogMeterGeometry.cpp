/*
 * Pure geometry for the needle gauge, with no drawing: degrees become radians, points are found on
 * an ellipse in the dial's angle convention, the vertical half-axis is fitted so the scale ends
 * stay inside the given height, and the layout is derived from the control size and a line height.
 * The layout's centre and radii feed EllipseX and EllipseY, while MeterLabelCorner and
 * MeterValueText place and format the labels. Integer products go through Product32, and
 * float-to-integer conversions go through RoundToInt32.
 */
#include "widgets/AnalogMeterGeometry.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "utilities/Rounding.h"

namespace {

// Integer products wrap within 32 bits like the original integer arithmetic,
// without the undefined behaviour of a signed overflow.
std::int32_t Product32(std::int32_t a, std::int32_t b) {
  // The unsigned product wraps modulo 2^32, and converting it back to int32_t keeps those low 32
  // bits.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// trunc toward zero that stays defined for NaN and huge values.
std::int32_t Trunc32(float x) { return RoundToInt32(std::trunc(static_cast<double>(x))); }

}  // namespace

double MeterDegToRad(float degrees) {
  return static_cast<double>(degrees) * std::numbers::pi * (1.0 / 180.0);
}

float EllipseRadius(std::int32_t A, std::int32_t B, float a) {
  const double rad = MeterDegToRad(a);
  const float c = static_cast<float>(std::cos(rad));
  const float s = static_cast<float>(std::sin(rad));
  // Without this guard, a zero half-axis at an angle whose matching sine or cosine is zero would
  // divide 0 by 0.
  if (A <= 0 || B <= 0) return 0.0f;
  const float ab = static_cast<float>(Product32(A, B));
  const float a2 = static_cast<float>(Product32(A, A));
  const float b2 = static_cast<float>(Product32(B, B));
  // Polar form of the ellipse, AB / sqrt(B²sin² + A²cos²). With A=100 and B=50, angle 0 gives
  // 5000/100 = 50 (vertical), and 90 gives 5000/50 = 100 (horizontal).
  return ab / std::sqrt(b2 * s * s + a2 * c * c);
}

std::int32_t EllipseX(std::int32_t A, std::int32_t B, float a) {
  const double r = EllipseRadius(A, B, a);
  // A minus sign is used because angle 90 must land left of the centre.
  return RoundToInt32(-r * std::sin(MeterDegToRad(a)));
}

std::int32_t EllipseY(std::int32_t A, std::int32_t B, float a) {
  const double r = EllipseRadius(A, B, a);
  // Screen y grows downward, so angle 0 gives +r, straight below the centre.
  return RoundToInt32(r * std::cos(MeterDegToRad(a)));
}

std::int32_t FitVerticalRadius(std::int32_t AvailH, std::int32_t AvailW, float s) {
  // From 90 degrees up, the scale ends lie at or above the centre row, and the whole height is
  // returned.
  if (s >= 90.0f) return AvailH;
  const double rad = MeterDegToRad(s);
  const float sinS = static_cast<float>(std::sin(rad));
  const float cosS = static_cast<float>(std::cos(rad));
  const float S2 = sinS * sinS;
  const float F = static_cast<float>(AvailW) * cosS * 0.5f;
  const float F2 = F * F;
  const float limit = static_cast<float>(AvailH);
  std::int32_t h = AvailH / 2;
  // How far the scale ends lie below the top of an ellipse of half-height h.
  auto height = [&](std::int32_t hh) {
    const float hf = static_cast<float>(hh);
    return hf + hf * F / std::sqrt(static_cast<float>(Product32(hh, hh)) * S2 + F2);
  };
  while (height(h) < limit) ++h;
  return h - 1;
}

TAnalogMeterLayout ComputeMeterLayout(std::int32_t width, std::int32_t height,
                                      std::int32_t lineHeight, float startAngle) {
  TAnalogMeterLayout l;
  l.Margin = (width + height) / 40;
  // This reserves one text line plus 2 pixels below the dial for the value text.
  const std::int32_t availH = height - 2 * l.Margin - (lineHeight + 2);
  const std::int32_t availW = width - 2 * l.Margin;
  l.RadiusY = FitVerticalRadius(availH, availW, startAngle);
  l.CenterY = l.Margin + l.RadiusY;
  l.CenterX = width / 2;
  l.RadiusX = l.CenterX - l.Margin;
  // Ring width between the outer ellipse and the inner face. For 200×160 it is 14, so RadiusX 91
  // gives InnerRadiusX 77.
  const std::int32_t d = (width + height) / 25;
  l.InnerRadiusX = l.RadiusX - d;
  l.InnerRadiusY = l.RadiusY - d;
  return l;
}

std::int32_t MeterTickLength(std::int32_t width, std::int32_t height) { return (width + height) / 35; }

TMeterPoint MeterLabelCorner(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float a) {
  constexpr float kNinetieth = 1.0f / 90.0f;
  const float wf = static_cast<float>(w);
  const float hf = static_cast<float>(h);
  // The label slides around its anchor with the angle. At 0 it is centred above the anchor (x -
  // w/2, y - h), at 90 it is centred vertically to the right, at 180 it is centred below, and at
  // 270 it is centred to the left.
  if (a <= 45.0f || a >= 315.0f) {
    const float f = a <= 45.0f ? (45.0f - a) * kNinetieth : 1.0f - (a - 315.0f) * kNinetieth;
    return {x - Trunc32(wf * f), y - h};
  }
  if (a > 45.0f && a < 135.0f) {
    const float f = 1.0f - (a - 45.0f) * kNinetieth;
    return {x, y - Trunc32(hf * f)};
  }
  if (a >= 135.0f && a <= 225.0f) {
    const float f = (a - 135.0f) * kNinetieth;
    return {x - Trunc32(wf * f), y};
  }
  const float f = (a - 225.0f) * kNinetieth;  // 225 < a < 315, or no angle at all (NaN)
  return {x - w, y - Trunc32(hf * f)};
}

std::string MeterValueText(float value, std::int32_t digits) {
  if (digits < 0) digits = 2;
  if (digits > 18) digits = 18;
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  // The largest float has 39 integer digits, so a sign, a point and 18 decimals need 59
  // characters.
  char buffer[128];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, digits);
  std::string text(buffer, result.ptr);
  // This catches a small negative value that rounds to zeros, so -0.001 at 2 digits gives "0.00".
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text;
}

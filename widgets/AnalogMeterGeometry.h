#pragma once

#include <cstdint>
#include <string>

// The dial's arithmetic, free of any drawing. Angles are degrees as singles:
// 0 points straight down from the centre and angles grow clockwise on the
// screen (90 left, 180 up, 270 right). Everything here is pure.

// Radians of an angle in degrees, in double precision.
double MeterDegToRad(float degrees);

// Distance from the centre to the ellipse with half-axes A (horizontal) and
// B (vertical) in the direction a; 0 when a half-axis is not positive.
float EllipseRadius(std::int32_t A, std::int32_t B, float a);

// Offsets from the centre of the point at angle a on that ellipse.
std::int32_t EllipseX(std::int32_t A, std::int32_t B, float a);
std::int32_t EllipseY(std::int32_t A, std::int32_t B, float a);

// The largest vertical half-axis for which a scale starting at angle s fits
// into the height AvailH on an ellipse AvailW wide.
std::int32_t FitVerticalRadius(std::int32_t AvailH, std::int32_t AvailW, float s);

// Where the dial lies in a control of a given size.
struct TAnalogMeterLayout {
  std::int32_t Margin = 0;
  std::int32_t CenterX = 0, CenterY = 0;
  std::int32_t RadiusX = 0, RadiusY = 0;
  std::int32_t InnerRadiusX = 0, InnerRadiusY = 0;
};

TAnalogMeterLayout ComputeMeterLayout(std::int32_t width, std::int32_t height,
                                      std::int32_t lineHeight, float startAngle);

// Length of the ticks, (W + H) div 35.
std::int32_t MeterTickLength(std::int32_t width, std::int32_t height);

// Top-left corner of a tick label of size w x h anchored at (x, y) at angle
// a, so that the label sits inside the dial next to its anchor.
struct TMeterPoint {
  std::int32_t X = 0, Y = 0;
};
TMeterPoint MeterLabelCorner(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, float a);

// The fixed-point text of a value with `digits` decimals: decimal point, no
// grouping, no minus sign on a text of zeros; -1 (any negative) gives 2
// decimals and more than 18 gives 18.
std::string MeterValueText(float value, std::int32_t digits);

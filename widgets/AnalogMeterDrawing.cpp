// The two drawing layers of the needle gauge, on its off-screen bitmap.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "widgets/AnalogMeter.h"

namespace {

// A brush given a colour always fills.
void SetBrushColor(TCanvas& canvas, TColor color) {
  canvas.Brush.Color = color;
  canvas.Brush.Style = bsSolid;
}

void SetPen(TCanvas& canvas, TColor color, int width) {
  canvas.Pen.Color = color;
  canvas.Pen.Width = width;
  canvas.Pen.Style = psSolid;
}

TPoint PointOn(std::int32_t cx, std::int32_t cy, std::int32_t a, std::int32_t b, float angle) {
  return {cx + EllipseX(a, b, angle), cy + EllipseY(a, b, angle)};
}

bool PictureFileExists(const std::string& fileName) {
  if (fileName.empty()) return false;
  std::error_code error;
  const std::filesystem::path path(std::u8string(fileName.begin(), fileName.end()));
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

TPoint TCustomAnalogMeter::OuterPoint(float angle) const {
  return PointOn(CenterX, CenterY, RadiusX, RadiusY, angle);
}

TColor TCustomAnalogMeter::ContrastColor() const { return FColor == clBtnShadow ? cl3DLight : clBtnShadow; }

std::string TCustomAnalogMeter::ValueText(float value) const { return MeterValueText(value, FDigits); }

TPoint TCustomAnalogMeter::ValueTextPos(TCanvas& canvas, const std::string& text) const {
  return {CenterX - canvas.TextWidth(text) / 2, Bitmap->Height() - Margin - LineHeight - 1};
}

// --- background --------------------------------------------------------------

void TCustomAnalogMeter::DrawBackground() {
  DrawBackgroundFill();
  if (FShowRegions) DrawZones();
}

void TCustomAnalogMeter::DrawBackgroundFill() {
  if (PictureFileExists(FBackGroundFilename)) {
    Bitmap->LoadFromFile(FBackGroundFilename);  // the picture brings its own size
    SetBrushColor(Bitmap->Canvas(), FColor);
    return;
  }
  TCanvas& canvas = Bitmap->Canvas();
  SetBrushColor(canvas, FColor);
  canvas.FillRect(Rect(0, 0, Width(), Height()));
}

// Each zone is a pie of the outer ellipse running counterclockwise from its
// first to its second point; the face covers the inner part later.
void TCustomAnalogMeter::DrawZones() {
  TCanvas& canvas = Bitmap->Canvas();
  const float aS = StartAngle;
  const float aL = ValueToAngle(FLowValue);
  const float aH = ValueToAngle(FHighValue);
  const TPoint pS = OuterPoint(aS);
  const TPoint pL = OuterPoint(aL);
  const TPoint pH = OuterPoint(aH);
  const TPoint pE = {2 * CenterX - pS.X, pS.Y};  // the scale's end mirrors its start
  const int x1 = CenterX - RadiusX, y1 = CenterY - RadiusY, x2 = CenterX + RadiusX, y2 = CenterY + RadiusY;
  SetPen(canvas, ContrastColor(), 2);
  if (FLowValue > FMin) {
    SetBrushColor(canvas, FLowZoneColor);
    canvas.Pie(x1, y1, x2, y2, pL.X, pL.Y, pS.X, pS.Y);
  }
  if (FHighValue > FLowValue) {
    SetBrushColor(canvas, FOKZoneColor);
    canvas.Pie(x1, y1, x2, y2, pH.X, pH.Y, pL.X, pL.Y);
  }
  if (FHighValue < FMax) {
    SetBrushColor(canvas, FHighZoneColor);
    canvas.Pie(x1, y1, x2, y2, pE.X, pE.Y, pH.X, pH.Y);
  }
}

// --- foreground --------------------------------------------------------------

void TCustomAnalogMeter::DrawForeground() {
  Bitmap->Canvas().Font.Assign(FFont);
  DrawFace();
  if (FShowTicks && FTickCount > 1) DrawTicks();
  if (FShowTicksScale && FTickCount > 1) DrawScale();
  if (!FCaption.empty()) DrawCaption();
  if (FShowValue) EraseOldValueText();
  DrawNeedle();
  if (FShowValue) DrawValueText();
  if (FShowFrame) DrawFrame();
}

// The scale arc over the top, then the face inside it, which wipes the old
// needle, ticks, labels and caption.
void TCustomAnalogMeter::DrawFace() {
  TCanvas& canvas = Bitmap->Canvas();
  SetPen(canvas, ContrastColor(), 2);
  if (FShowRegions) {
    const TPoint pS = OuterPoint(StartAngle);
    const TPoint pE = {2 * CenterX - pS.X, pS.Y};
    canvas.Arc(CenterX - InnerRadiusX, CenterY - InnerRadiusY, CenterX + InnerRadiusX, CenterY + InnerRadiusY, pE.X,
               pE.Y, pS.X, pS.Y);
  }
  canvas.Pen.Color = FColor;
  SetBrushColor(canvas, FColor);
  canvas.Ellipse(CenterX - InnerRadiusX + 2, CenterY - InnerRadiusY + 2, CenterX + InnerRadiusX - 2,
                 CenterY + InnerRadiusY - 2);
}

void TCustomAnalogMeter::DrawTicks() {
  TCanvas& canvas = Bitmap->Canvas();
  const std::int32_t T = MeterTickLength(Width(), Height());
  SetPen(canvas, FTickColor, 1);
  for (std::int32_t i = 0; i < FTickCount; ++i) {
    const float a = ValueToAngle(TickValue(i));
    const TPoint outer = PointOn(CenterX, CenterY, InnerRadiusX, InnerRadiusY, a);
    const TPoint inner = PointOn(CenterX, CenterY, InnerRadiusX - T, InnerRadiusY - T, a);
    canvas.MoveTo(outer.X, outer.Y);
    canvas.LineTo(inner.X, inner.Y);
  }
}

// Each label sits inside the dial beside the inner end of its tick.
void TCustomAnalogMeter::DrawScale() {
  TCanvas& canvas = Bitmap->Canvas();
  const std::int32_t T = MeterTickLength(Width(), Height());
  const TColor fontColor = canvas.Font.Color();
  canvas.Font.SetColor(FTickColor);
  canvas.Brush.Style = bsClear;
  for (std::int32_t i = 0; i < FTickCount; ++i) {
    const float a = ValueToAngle(TickValue(i));
    const std::string text = ValueText(TickValue(i));
    const TPoint anchor = PointOn(CenterX, CenterY, InnerRadiusX - T, InnerRadiusY - T, a);
    const TMeterPoint corner =
        MeterLabelCorner(anchor.X, anchor.Y, canvas.TextWidth(text), canvas.TextHeight(text), a);
    canvas.TextOut(corner.X, corner.Y, text);
  }
  canvas.Font.SetColor(fontColor);
}

// Halfway between the top of the inner ellipse and a margin above the centre.
void TCustomAnalogMeter::DrawCaption() {
  TCanvas& canvas = Bitmap->Canvas();
  SetBrushColor(canvas, FColor);
  const std::int32_t M = (Width() + Height()) / 40;
  const std::int32_t x = CenterX - canvas.TextWidth(FCaption) / 2;
  const std::int32_t y = ((CenterY - InnerRadiusY - 1) + (CenterY - M)) / 2;
  canvas.TextOut(x, y, FCaption);
}

// The value text lies outside the face, so it is wiped by writing the old
// text once more in the dial's colour. Its cell is filled as well: smoothed
// glyph edges drawn over themselves in another colour would leave a ghost.
void TCustomAnalogMeter::EraseOldValueText() {
  TCanvas& canvas = Bitmap->Canvas();
  SetBrushColor(canvas, FColor);
  const TColor fontColor = canvas.Font.Color();
  canvas.Font.SetColor(FColor);
  const std::string text = ValueText(OldValue);
  const TPoint at = ValueTextPos(canvas, text);
  canvas.TextOut(at.X, at.Y, text);
  canvas.Font.SetColor(fontColor);
  canvas.Brush.Style = bsClear;  // as the knob's shadow expects to find it
}

void TCustomAnalogMeter::DrawNeedle() {
  TCanvas& canvas = Bitmap->Canvas();
  const float a = ValueToAngle(std::fabs(FValue));
  const std::int32_t reach = FNeedleWidth + 1;
  const TPoint tip = PointOn(CenterX, CenterY, InnerRadiusX - reach, InnerRadiusY - reach, a);
  SetPen(canvas, FTickColor, FNeedleWidth);
  canvas.MoveTo(CenterX, CenterY);
  canvas.LineTo(tip.X, tip.Y);

  const std::int32_t k = ((Bitmap->Width() + Bitmap->Height()) * FKnobSize) / 400;
  SetPen(canvas, clBtnShadow, 3);  // the shadow keeps the brush the steps before left
  canvas.Ellipse(CenterX - k + 1, CenterY - k, CenterX + k + 1, CenterY + k);

  TColor knob = FOKZoneColor;
  if (FLowValue > FMin && FValue <= FLowValue) knob = FLowZoneColor;
  else if (FHighValue < FMax && FValue >= FHighValue) knob = FHighZoneColor;
  SetPen(canvas, knob, 1);
  SetBrushColor(canvas, knob);
  canvas.Ellipse(CenterX - k, CenterY - k, CenterX + k, CenterY + k);
}

void TCustomAnalogMeter::DrawValueText() {
  TCanvas& canvas = Bitmap->Canvas();
  canvas.Brush.Style = bsClear;
  const std::string text = ValueText(FValue);
  const TPoint at = ValueTextPos(canvas, text);
  canvas.TextOut(at.X, at.Y, text);
}

// A sunken one-pixel frame: left and top dark, right and bottom light.
void TCustomAnalogMeter::DrawFrame() {
  TCanvas& canvas = Bitmap->Canvas();
  const int bw = Bitmap->Width(), bh = Bitmap->Height();
  SetPen(canvas, clBtnShadow, 1);
  canvas.MoveTo(0, bh);
  canvas.LineTo(0, 0);
  canvas.LineTo(bw - 1, 0);
  canvas.Pen.Color = clBtnHighlight;
  canvas.LineTo(bw - 1, bh - 1);
  canvas.LineTo(0, bh - 1);
}

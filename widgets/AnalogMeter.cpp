/*
 * Holds a needle gauge's state and renders it into an off-screen bitmap that Paint only copies to
 * the screen. Setters return early when nothing changes, then redraw either the foreground alone
 * or both layers, depending on what they touch. A resize goes through SetBounds into WMSize, which
 * enforces a smallest size, recomputes the layout, resizes the bitmap and draws both layers. Zone
 * thresholds are stored as values but read and set as byte percentages of Min .. Max. SetValue and
 * the zone setters fire the crossing events while zone events are enabled.
 */
#include "widgets/AnalogMeter.h"

#include "utilities/Rounding.h"

namespace {

// The smallest height and width that WMSize allows.
constexpr int kMinimumHeight = 37;
constexpr int kMinimumWidth = 52;

// Without leading and trailing blanks and control characters.
std::string TrimmedText(const std::string& text) {
  // The byte is read unsigned, so UTF-8 bytes from 0x80 up are never taken for blanks.
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

template <typename T>
T Clamped(T value, T low, T high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

TCustomAnalogMeter::TCustomAnalogMeter(TComponent* AOwner)
    : TCustomControl(AOwner), Bitmap(std::make_unique<TBitmap>()) {
  // The fields start at their construction values; the size goes in through
  // the control's own setter, before the gauge can react to it.
  TCustomControl::SetBounds(Left(), Top(), 121, 117);
  // OldValue starts equal to the value, so the first zone check compares against the starting
  // value.
  OldValue = FValue;
  // The layout follows the starting size; only WMSize sizes the bitmap.
  RecalcLayout();
}

TCustomAnalogMeter::~TCustomAnalogMeter() = default;

TAnalogMeterLayout TCustomAnalogMeter::Layout() const {
  TAnalogMeterLayout l;
  l.Margin = Margin;
  l.CenterX = CenterX;
  l.CenterY = CenterY;
  l.RadiusX = RadiusX;
  l.RadiusY = RadiusY;
  l.InnerRadiusX = InnerRadiusX;
  l.InnerRadiusY = InnerRadiusY;
  return l;
}

void TCustomAnalogMeter::Paint() {
  const TRect whole = Rect(0, 0, Width(), Height());
  Canvas().CopyRect(whole, Bitmap->Canvas(), whole);
}

void TCustomAnalogMeter::Redraw() {
  DrawBackground();
  DrawForeground();
  PaintNow();
}

void TCustomAnalogMeter::RedrawForeground() {
  DrawForeground();
  PaintNow();
}

void TCustomAnalogMeter::RedrawBoth() { Redraw(); }

// The screen shows the new picture with the layer's next paint of the
// control; headless there is nothing to show.
void TCustomAnalogMeter::PaintNow() { Invalidate(); }

void TCustomAnalogMeter::SetBounds(int left, int top, int width, int height) {
  // Compared before the base call changes the size; a pure move skips the size handling.
  const bool resized = width != Width() || height != Height();
  TCustomControl::SetBounds(left, top, width, height);
  if (resized && !inSizeHandling_) WMSize();
}

void TCustomAnalogMeter::WMSize() {
  inSizeHandling_ = true;
  // Height and width are raised one after the other. The flag keeps any call back into SetBounds
  // during the clamping from starting size handling again.
  if (Height() < kMinimumHeight) TCustomControl::SetBounds(Left(), Top(), Width(), kMinimumHeight);
  if (Width() < kMinimumWidth) TCustomControl::SetBounds(Left(), Top(), kMinimumWidth, Height());
  inSizeHandling_ = false;
  if (onResize) onResize(this);
  // The layout needs the final size, and the bitmap must have that size before the layers are
  // drawn into it.
  RecalcLayout();
  ResizeBitmap(Width(), Height());
  DrawBackground();
  DrawForeground();
}

void TCustomAnalogMeter::RecalcLayout() {
  const TAnalogMeterLayout l = ComputeMeterLayout(Width(), Height(), LineHeight, StartAngle);
  Margin = l.Margin;
  CenterX = l.CenterX;
  CenterY = l.CenterY;
  RadiusX = l.RadiusX;
  RadiusY = l.RadiusY;
  InnerRadiusX = l.InnerRadiusX;
  InnerRadiusY = l.InnerRadiusY;
}

void TCustomAnalogMeter::ResizeBitmap(int width, int height) { Bitmap->SetSize(width, height); }

float TCustomAnalogMeter::ValueToAngle(float v) const {
  // Example Min 0, Max 100, range 270, StartAngle 45: v = 50 gives 135 + 45 = 180 degrees.
  return static_cast<float>(FAngularRange) * (v - FMin) / (FMax - FMin) + StartAngle;
}

float TCustomAnalogMeter::TickValue(std::int32_t index) const {
  // Example 11 ticks over 0 .. 100: index 3 gives 30.
  return FMin + (FMax - FMin) * static_cast<float>(index) / static_cast<float>(FTickCount - 1);
}

// --- value -----------------------------------------------------------------

void TCustomAnalogMeter::SetValue(float value) {
  // Example Min 0, Max 100 without negatives: -5 becomes 0 and 120 becomes 100. With negatives
  // allowed, only a value below Min whose negation exceeds Max is set to Max: -150 becomes 100,
  // while -50 stays.
  if (!FAllowNegative) {
    if (value < FMin) value = FMin;
    if (value > FMax) value = FMax;
  } else if (value < FMin && -value > FMax) {
    value = FMax;
  }
  // An unchanged value fires no events and causes no redraw.
  if (value == FValue) return;
  OldValue = FValue;
  FValue = value;
  if (onChange) onChange(this);
  RedrawForeground();
  if (FEnableZoneEvents) FireValueZoneEvents();
}

// A jump across both thresholds fires only the outer event when that one is
// assigned.
void TCustomAnalogMeter::FireValueZoneEvents() {
  // Example L 10, H 90, O 5, N 95: onRiseAboveHigh fires alone when it is assigned; otherwise
  // onRiseAboveLow fires.
  const float O = OldValue, N = FValue, L = FLowValue, H = FHighValue;
  const bool riseHigh = onRiseAboveHigh && O < H && N >= H;
  const bool fallLow = onFallBelowLow && O >= L && N < L;
  if (fallLow) onFallBelowLow(this);
  if (riseHigh) onRiseAboveHigh(this);
  if (riseHigh || fallLow) return;
  if (onFallBelowHigh && O >= H && N < H) onFallBelowHigh(this);
  if (onRiseAboveLow && O < L && N >= L) onRiseAboveLow(this);
}

// --- scale -----------------------------------------------------------------

void TCustomAnalogMeter::SetMin(float value) {
  if (value > FMax) value = FMax;
  if (value == FMin) return;
  // The zone percentages are taken before the range changes and put back after it, so the zones
  // keep their place on the dial. Example Max 100 → 200 with low 10 %: the low value goes from 10
  // to 20.
  const std::uint8_t low = GetLowZone(), high = GetHighZone();
  FMin = value;
  // The value is moved through SetValue, so onChange and the redraw follow.
  if (FValue < FMin) SetValue(FMin);
  SetLowZone(low);
  SetHighZone(high);
}

void TCustomAnalogMeter::SetMax(float value) {
  if (value < FMin) value = FMin;
  if (value == FMax) return;
  const std::uint8_t low = GetLowZone(), high = GetHighZone();
  FMax = value;
  if (FValue > FMax) SetValue(FMax);
  SetLowZone(low);
  SetHighZone(high);
}

void TCustomAnalogMeter::SetAngularRange(std::int32_t value) {
  value = Clamped(value, 10, 360);
  if (value == FAngularRange) return;
  FAngularRange = value;
  // The dial is centred on its gap: range 270 starts at 45, range 360 at 0 and range 10 at 175.
  StartAngle = static_cast<float>(360 - value) * 0.5f;
  RecalcLayout();
  RedrawBoth();
}

void TCustomAnalogMeter::SetTickCount(std::int32_t value) {
  value = Clamped(value, 0, 100);
  if (value == FTickCount) return;
  FTickCount = value;
  RedrawForeground();
}

// --- zones -----------------------------------------------------------------

std::uint8_t TCustomAnalogMeter::ZonePercent(float zoneValue) const {
  // Min equal to Max would divide by zero, so both zones read 0 %.
  if (FMax == FMin) return 0;
  const float percent = 100.0f * (zoneValue - FMin) / (FMax - FMin);
  // Example Min 0, Max 100: a low value of 10 gives 10 %.
  return static_cast<std::uint8_t>(RoundToInt64(percent) & 0xFF);  // a byte, modulo 256
}

float TCustomAnalogMeter::ZoneValue(std::uint8_t percent) const {
  return FMin + (FMax - FMin) * static_cast<float>(percent) * 0.01f;
}

std::uint8_t TCustomAnalogMeter::GetLowZone() const { return ZonePercent(FLowValue); }
std::uint8_t TCustomAnalogMeter::GetHighZone() const { return ZonePercent(FHighValue); }

void TCustomAnalogMeter::SetLowZone(std::uint8_t percent) { PlaceLowZone(percent, true); }
void TCustomAnalogMeter::SetHighZone(std::uint8_t percent) { PlaceHighZone(percent, true); }

// When the other zone has to move first, it is placed at the same
// percentage and must not push back: after a range change the stored zone
// values can lie outside the new range, where their percentages wrap as
// bytes and a push back would never end.
void TCustomAnalogMeter::PlaceLowZone(std::uint8_t percent, bool pushOther) {
  // Percentages above 100 are capped at 100.
  if (percent > 100) percent = 100;
  if (percent == GetLowZone()) return;
  // A low zone set above the high one first moves the high zone to the same percentage. Example
  // high 90 %, low set to 95: both end at 95 %.
  if (pushOther && percent > GetHighZone()) PlaceHighZone(percent, false);
  const float oldLow = FLowValue;
  FLowValue = ZoneValue(percent);
  RedrawBoth();
  if (!FEnableZoneEvents) return;
  // Moving the threshold across the current value fires the events too. Example value 15, low 10 →
  // 20: onFallBelowLow fires.
  if (onFallBelowLow && FValue >= oldLow && FValue < FLowValue) onFallBelowLow(this);
  if (onRiseAboveLow && FValue < oldLow && FValue >= FLowValue) onRiseAboveLow(this);
}

void TCustomAnalogMeter::PlaceHighZone(std::uint8_t percent, bool pushOther) {
  if (percent > 100) percent = 100;
  if (percent == GetHighZone()) return;
  if (pushOther && percent < GetLowZone()) PlaceLowZone(percent, false);
  const float oldHigh = FHighValue;
  FHighValue = ZoneValue(percent);
  RedrawBoth();
  if (!FEnableZoneEvents) return;
  if (onFallBelowHigh && FValue >= oldHigh && FValue < FHighValue) onFallBelowHigh(this);
  if (onRiseAboveHigh && FValue < oldHigh && FValue >= FHighValue) onRiseAboveHigh(this);
}

// --- look ------------------------------------------------------------------

void TCustomAnalogMeter::SetAllowNegative(bool value) {
  if (value == FAllowNegative) return;
  FAllowNegative = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetCaption(const std::string& value) {
  // The trimmed text is compared, so adding blanks alone changes nothing.
  const std::string text = TrimmedText(value);
  if (text == FCaption) return;
  FCaption = text;
  RedrawForeground();
}

void TCustomAnalogMeter::SetPrecision(std::int32_t value) {
  if (value == FPrecision) return;
  FPrecision = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetDigits(std::int32_t value) {
  if (value == FDigits) return;
  FDigits = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetHighZoneColor(TColor value) {
  if (value == FHighZoneColor) return;
  FHighZoneColor = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetLowZoneColor(TColor value) {
  if (value == FLowZoneColor) return;
  FLowZoneColor = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetOKZoneColor(TColor value) {
  if (value == FOKZoneColor) return;
  FOKZoneColor = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetKnobSize(std::uint8_t value) {
  if (value == FKnobSize) return;
  FKnobSize = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetNeedleWidth(std::uint8_t value) {
  if (value == FNeedleWidth) return;
  FNeedleWidth = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetTickColor(TColor value) {
  if (value == FTickColor) return;
  FTickColor = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetShowTicks(bool value) {
  if (value == FShowTicks) return;
  FShowTicks = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetShowTicksScale(bool value) {
  if (value == FShowTicksScale) return;
  FShowTicksScale = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetShowRegions(bool value) {
  if (value == FShowRegions) return;
  FShowRegions = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetShowFrame(bool value) {
  if (value == FShowFrame) return;
  FShowFrame = value;
  RedrawBoth();
}

void TCustomAnalogMeter::SetShowValue(bool value) {
  if (value == FShowValue) return;
  FShowValue = value;
  RedrawForeground();
}

void TCustomAnalogMeter::SetFont(const TFont& font) {
  // Assigning the gauge's own font to itself is skipped.
  if (&font == &FFont) return;
  FFont.Assign(font);
  TCanvas& canvas = Bitmap->Canvas();
  canvas.Font.Assign(FFont);
  // The text line height is measured with the new font; RecalcLayout reads it when it next runs.
  LineHeight = canvas.TextHeight("S");
  // A redraw happens only when some text is shown.
  if (FShowValue || FShowTicksScale || !FCaption.empty()) RedrawBoth();
}

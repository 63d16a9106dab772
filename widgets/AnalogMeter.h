#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "widgets/AnalogMeterGeometry.h"

// Needle gauge on an elliptic dial: one Value between Min and Max, three
// coloured zones (low, OK, high), ticks, labels, a caption and the value as
// text. It keeps its picture in an off-screen bitmap in two layers: the
// background (fill or picture, zone sectors) and the foreground (everything
// else), and only copies that bitmap when it is painted.
class TCustomAnalogMeter : public TCustomControl {
 public:
  explicit TCustomAnalogMeter(TComponent* AOwner);
  ~TCustomAnalogMeter() override;

  // Background, foreground, then paint.
  void Redraw();

  // Resizing runs the gauge's size handling (smallest size, layout, bitmap).
  void SetBounds(int left, int top, int width, int height) override;

  // The off-screen picture and the layout, for whoever wants to look.
  const TBitmap& Picture() const { return *Bitmap; }
  float StartAngleDegrees() const { return StartAngle; }
  TAnalogMeterLayout Layout() const;
  std::int32_t TextLineHeight() const { return LineHeight; }
  float PreviousValue() const { return OldValue; }
  float LowValue() const { return FLowValue; }
  float HighValue() const { return FHighValue; }
  float ValueToAngle(float v) const;

 protected:
  void Paint() override;

  bool AllowNegative() const { return FAllowNegative; }
  void SetAllowNegative(bool value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& value);
  float Min() const { return FMin; }
  void SetMin(float value);
  float Max() const { return FMax; }
  void SetMax(float value);
  float Value() const { return FValue; }
  void SetValue(float value);
  std::int32_t Precision() const { return FPrecision; }
  void SetPrecision(std::int32_t value);
  std::int32_t Digits() const { return FDigits; }
  void SetDigits(std::int32_t value);
  std::int32_t AngularRange() const { return FAngularRange; }
  void SetAngularRange(std::int32_t value);
  std::int32_t TickCount() const { return FTickCount; }
  void SetTickCount(std::int32_t value);
  std::uint8_t LowZone() const { return GetLowZone(); }
  void SetLowZone(std::uint8_t percent);
  std::uint8_t HighZone() const { return GetHighZone(); }
  void SetHighZone(std::uint8_t percent);
  TColor HighZoneColor() const { return FHighZoneColor; }
  void SetHighZoneColor(TColor value);
  TColor LowZoneColor() const { return FLowZoneColor; }
  void SetLowZoneColor(TColor value);
  TColor OKZoneColor() const { return FOKZoneColor; }
  void SetOKZoneColor(TColor value);
  std::uint8_t KnobSize() const { return FKnobSize; }
  void SetKnobSize(std::uint8_t value);
  std::uint8_t NeedleWidth() const { return FNeedleWidth; }
  void SetNeedleWidth(std::uint8_t value);
  TColor TickColor() const { return FTickColor; }
  void SetTickColor(TColor value);
  bool ShowTicks() const { return FShowTicks; }
  void SetShowTicks(bool value);
  bool ShowTicksScale() const { return FShowTicksScale; }
  void SetShowTicksScale(bool value);
  bool ShowRegions() const { return FShowRegions; }
  void SetShowRegions(bool value);
  bool ShowFrame() const { return FShowFrame; }
  void SetShowFrame(bool value);
  bool ShowValue() const { return FShowValue; }
  void SetShowValue(bool value);
  bool EnableZoneEvents() const { return FEnableZoneEvents; }
  void SetEnableZoneEvents(bool value) { FEnableZoneEvents = value; }
  // The dial's own colour, independent of the inherited control colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // The font of the gauge's drawing canvas. Changing its attributes in place
  // acts at the next redraw and leaves the text line height as it is.
  TFont& Font() { return FFont; }
  const TFont& Font() const { return FFont; }
  void SetFont(const TFont& font);
  const std::string& BackGroundFilename() const { return FBackGroundFilename; }
  void SetBackGroundFilename(const std::string& value) { FBackGroundFilename = value; }

  TNotifyEvent onResize;
  TNotifyEvent onChange;
  TNotifyEvent onRiseAboveHigh;
  TNotifyEvent onFallBelowHigh;
  TNotifyEvent onRiseAboveLow;
  TNotifyEvent onFallBelowLow;

 private:
  std::uint8_t GetLowZone() const;
  std::uint8_t GetHighZone() const;
  float ZoneValue(std::uint8_t percent) const;
  std::uint8_t ZonePercent(float zoneValue) const;
  // The zone setters; `pushOther` is false when the other zone's setter
  // called, so that the two never call each other back and forth.
  void PlaceLowZone(std::uint8_t percent, bool pushOther);
  void PlaceHighZone(std::uint8_t percent, bool pushOther);
  void FireValueZoneEvents();
  void WMSize();
  void RecalcLayout();
  void ResizeBitmap(int width, int height);
  void RedrawForeground();
  void RedrawBoth();
  void PaintNow();
  float TickValue(std::int32_t index) const;

  // Drawing steps (AnalogMeterDrawing.cpp).
  TPoint OuterPoint(float angle) const;
  TColor ContrastColor() const;
  std::string ValueText(float value) const;
  TPoint ValueTextPos(TCanvas& canvas, const std::string& text) const;
  void DrawBackground();
  void DrawBackgroundFill();
  void DrawZones();
  void DrawForeground();
  void DrawFace();
  void DrawTicks();
  void DrawScale();
  void DrawCaption();
  void EraseOldValueText();
  void DrawNeedle();
  void DrawValueText();
  void DrawFrame();

  std::unique_ptr<TBitmap> Bitmap;
  // Kept apart from the bitmap's canvas, which a new bitmap size replaces;
  // every drawing pass hands it to the canvas first.
  TFont FFont;
  float StartAngle = 45.0f;
  std::int32_t CenterX = 0, CenterY = 0;
  std::int32_t RadiusX = 0, RadiusY = 0;
  std::int32_t InnerRadiusX = 0, InnerRadiusY = 0;
  std::int32_t Margin = 0;
  std::int32_t LineHeight = 8;
  float OldValue = 0.0f;
  TColor FColor = clBtnFace;
  std::string FCaption = "mV";
  float FMin = 0.0f, FMax = 100.0f, FValue = 0.0f;
  std::int32_t FAngularRange = 270;
  std::int32_t FTickCount = 11;
  float FLowValue = 10.0f, FHighValue = 90.0f;
  std::int32_t FPrecision = 7, FDigits = 1;
  TColor FTickColor = clBlack, FHighZoneColor = clRed, FLowZoneColor = clYellow, FOKZoneColor = cl3DLight;
  std::string FBackGroundFilename;
  bool FEnableZoneEvents = true, FShowRegions = true, FShowFrame = true, FShowTicks = true,
       FShowTicksScale = false, FShowValue = true;
  std::uint8_t FNeedleWidth = 2, FKnobSize = 10;
  bool FAllowNegative = false;
  bool inSizeHandling_ = false;
};

// The gauge as the form descriptions use it: publishes the properties, in
// the order in which a form description applies them.
class TAnalogMeter : public TCustomAnalogMeter {
 public:
  using TCustomAnalogMeter::TCustomAnalogMeter;

  using TCustomAnalogMeter::AllowNegative;
  using TCustomAnalogMeter::SetAllowNegative;
  using TCustomAnalogMeter::Caption;
  using TCustomAnalogMeter::SetCaption;
  using TCustomAnalogMeter::Min;
  using TCustomAnalogMeter::SetMin;
  using TCustomAnalogMeter::Max;
  using TCustomAnalogMeter::SetMax;
  using TCustomAnalogMeter::Value;
  using TCustomAnalogMeter::SetValue;
  using TCustomAnalogMeter::Precision;
  using TCustomAnalogMeter::SetPrecision;
  using TCustomAnalogMeter::Digits;
  using TCustomAnalogMeter::SetDigits;
  using TCustomAnalogMeter::AngularRange;
  using TCustomAnalogMeter::SetAngularRange;
  using TCustomAnalogMeter::TickCount;
  using TCustomAnalogMeter::SetTickCount;
  using TCustomAnalogMeter::LowZone;
  using TCustomAnalogMeter::SetLowZone;
  using TCustomAnalogMeter::HighZone;
  using TCustomAnalogMeter::SetHighZone;
  using TCustomAnalogMeter::HighZoneColor;
  using TCustomAnalogMeter::SetHighZoneColor;
  using TCustomAnalogMeter::LowZoneColor;
  using TCustomAnalogMeter::SetLowZoneColor;
  using TCustomAnalogMeter::OKZoneColor;
  using TCustomAnalogMeter::SetOKZoneColor;
  using TCustomAnalogMeter::KnobSize;
  using TCustomAnalogMeter::SetKnobSize;
  using TCustomAnalogMeter::NeedleWidth;
  using TCustomAnalogMeter::SetNeedleWidth;
  using TCustomAnalogMeter::TickColor;
  using TCustomAnalogMeter::SetTickColor;
  using TCustomAnalogMeter::ShowTicks;
  using TCustomAnalogMeter::SetShowTicks;
  using TCustomAnalogMeter::ShowTicksScale;
  using TCustomAnalogMeter::SetShowTicksScale;
  using TCustomAnalogMeter::ShowRegions;
  using TCustomAnalogMeter::SetShowRegions;
  using TCustomAnalogMeter::ShowFrame;
  using TCustomAnalogMeter::SetShowFrame;
  using TCustomAnalogMeter::ShowValue;
  using TCustomAnalogMeter::SetShowValue;
  using TCustomAnalogMeter::onResize;
  using TCustomAnalogMeter::onChange;
  using TCustomAnalogMeter::EnableZoneEvents;
  using TCustomAnalogMeter::SetEnableZoneEvents;
  using TCustomAnalogMeter::onRiseAboveHigh;
  using TCustomAnalogMeter::onFallBelowHigh;
  using TCustomAnalogMeter::onRiseAboveLow;
  using TCustomAnalogMeter::onFallBelowLow;
  using TCustomAnalogMeter::Color;
  using TCustomAnalogMeter::SetColor;
  using TCustomAnalogMeter::Font;
  using TCustomAnalogMeter::SetFont;
  using TCustomAnalogMeter::BackGroundFilename;
  using TCustomAnalogMeter::SetBackGroundFilename;
};


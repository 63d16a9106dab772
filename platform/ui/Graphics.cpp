/*
 * Resolves colour values to plain RGB and implements the font's setters, which compare before
 * storing so OnChange fires only for a real change. Point size and pixel height convert through 96
 * pixels per inch.
 */
#include "platform/ui/Graphics.h"

#include <cmath>

TColor ColorToRGB(TColor color) {
  // Checked first: neither carries the 0x80 system marker, so the mask test below would otherwise
  // hand them back as their low 24 bits.
  if (color == clNone || color == clDefault) return clBlack;
  // Any value without the top byte 0x80 is a plain colour; stray high bits are dropped.
  if ((color & 0xFF000000u) != 0x80000000u) return color & 0x00FFFFFFu;
  switch (color) {
    case clScrollBar: return RGBToColor(200, 200, 200);
    case clBackground: return clBlack;
    case clActiveCaption: return RGBToColor(153, 180, 209);
    case clWindow: return clWhite;
    case clWindowFrame: return RGBToColor(100, 100, 100);
    case clHighlight: return RGBToColor(51, 153, 255);
    case clHighlightText: return clWhite;
    case clBtnFace:
    case clForm: return RGBToColor(240, 240, 240);
    case clBtnShadow: return RGBToColor(160, 160, 160);
    case clGrayText: return RGBToColor(109, 109, 109);
    case clBtnHighlight: return clWhite;
    case cl3DDkShadow: return RGBToColor(105, 105, 105);
    case cl3DLight: return RGBToColor(227, 227, 227);
    case clInfoBk: return RGBToColor(255, 255, 225);
    // clWindowText, clBtnText, clMenuText and any system code not listed here resolve to black.
    default: return clBlack;  // the text colours
  }
}

void TFont::SetName(const std::string& value) {
  if (value == name_) return;
  name_ = value;
  Changed();
}

void TFont::SetHeight(int value) {
  if (value == height_) return;
  height_ = value;
  Changed();
}

int TFont::Size() const {
  // Height -13 gives 13 * 72 / 96 = 9.75, rounded to 10 points; a positive cell height yields a
  // negative size.
  return static_cast<int>(std::lround(-static_cast<double>(height_) * 72.0 / ScreenPixelsPerInch));
}

void TFont::SetSize(int points) {
  // 10 points gives 10 * 96 / 72 = 13.33, rounded to a height of -13, so Size and SetSize
  // round-trip for this value.
  SetHeight(-static_cast<int>(std::lround(static_cast<double>(points) * ScreenPixelsPerInch / 72.0)));
}

void TFont::SetStyle(TFontStyles value) {
  if (value == style_) return;
  style_ = value;
  Changed();
}

void TFont::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (value == pitch_) return;
  pitch_ = value;
  Changed();
}

void TFont::SetOrientation(int tenthsOfDegree) {
  if (tenthsOfDegree == orientation_) return;
  orientation_ = tenthsOfDegree;
  Changed();
}

int TFont::PixelHeight() const {
  // A height of 0 falls back to the default font height.
  if (height_ == 0) return DefaultFontHeight;
  return height_ < 0 ? -height_ : height_;
}

void TFont::Assign(const TFont& other) {
  // All fields are copied together and Changed runs once, not per field; OnChange itself is left
  // alone.
  if (SameAs(other)) return;
  name_ = other.name_;
  height_ = other.height_;
  style_ = other.style_;
  color_ = other.color_;
  pitch_ = other.pitch_;
  orientation_ = other.orientation_;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && style_ == other.style_ && color_ == other.color_ &&
         pitch_ == other.pitch_ && orientation_ == other.orientation_;
}

void TFont::Changed() {
  if (OnChange) OnChange();
}

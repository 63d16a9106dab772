#include "platform/ui/Buttons.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

TButton::~TButton() = default;

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    down_ = true;
    pointerInside_ = true;
    Invalidate();
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y) {
  if (down_) {
    const TPoint own = ClientToControl({x, y});
    const bool inside = HitTest(own.X, own.Y);
    if (inside != pointerInside_) {
      pointerInside_ = inside;
      Invalidate();
    }
  }
  TWinControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (down_) {
    down_ = false;
    Invalidate();
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TButton::MouseClick(int, int) { Click(); }

void TButton::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key == ' ' || key == '\r') {
    key = 0;
    Click();
  }
}

bool TButton::TakesFocusOnClick() const { return true; }

TColor TButton::DefaultColor() const { return clBtnFace; }

void TButton::PaintFace(TCanvas& canvas) {
  const TRect all = Rect(0, 0, Width(), Height());
  const bool sunk = down_ && pointerInside_;
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(all);
  canvas.Pen = TPen{cl3DDkShadow, 1, psSolid};
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(all);
  DrawBevel(canvas, Rect(1, 1, Width() - 1, Height() - 1), !sunk, 1);
  if (Focused()) {
    canvas.Pen = TPen{clBtnShadow, 1, psDot};
    canvas.Rectangle(Rect(3, 3, Width() - 3, Height() - 3));
  }
}

void TButton::PaintCaption(TCanvas& canvas, const TRect& area) {
  const bool sunk = down_ && pointerInside_;
  TRect r = area;
  if (sunk) r = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  if (!IsEnabledOnScreen()) canvas.Font.SetColor(clGrayText);
  DrawTextIn(canvas, r, Caption(), taCenter, tlCenter);
}

void TButton::PaintControl(TCanvas& canvas) {
  PaintFace(canvas);
  PaintCaption(canvas, Rect(2, 2, Width() - 2, Height() - 2));
}

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner), glyph_(std::make_unique<TBitmap>()) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetLayout(TButtonLayout value) {
  layout_ = value;
  Invalidate();
}

void TBitBtn::SetSpacing(int value) {
  spacing_ = value;
  Invalidate();
}

void TBitBtn::SetMargin(int value) {
  margin_ = value;
  Invalidate();
}

void TBitBtn::PaintControl(TCanvas& canvas) {
  PaintFace(canvas);
  if (glyph_->Empty()) {
    PaintCaption(canvas, Rect(2, 2, Width() - 2, Height() - 2));
    return;
  }
  const int gw = glyph_->Width(), gh = glyph_->Height();
  const TPoint text = Caption().empty() ? TPoint{0, 0} : canvas.TextExtent(Caption());
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  const int gap = Caption().empty() ? 0 : spacing_;
  const int total = across ? gw + gap + text.X : gh + gap + text.Y;
  const int room = across ? Width() : Height();
  const int start = margin_ >= 0 ? margin_ : (room - total) / 2;
  const int offset = (Down() ? 1 : 0);
  int gx = 0, gy = 0;
  TRect textArea;
  switch (layout_) {
    case blGlyphLeft:
      gx = start;
      gy = (Height() - gh) / 2;
      textArea = Rect(start + gw + gap, 0, start + gw + gap + text.X, Height());
      break;
    case blGlyphRight:
      gx = start + text.X + gap;
      gy = (Height() - gh) / 2;
      textArea = Rect(start, 0, start + text.X, Height());
      break;
    case blGlyphTop:
      gx = (Width() - gw) / 2;
      gy = start;
      textArea = Rect(0, start + gh + gap, Width(), start + gh + gap + text.Y);
      break;
    case blGlyphBottom:
      gx = (Width() - gw) / 2;
      gy = start + text.Y + gap;
      textArea = Rect(0, start, Width(), start + text.Y);
      break;
  }
  // Glyphs leave out their background colour, the colour of the bottom left
  // pixel.
  const bool wasTransparent = glyph_->Transparent;
  glyph_->Transparent = true;
  canvas.Draw(gx + offset, gy + offset, *glyph_);
  glyph_->Transparent = wasTransparent;
  PaintCaption(canvas, textArea);
}

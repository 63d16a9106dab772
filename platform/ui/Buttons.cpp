/*
 * Draws and drives push buttons. TButton records a left press in down_ and, while pressed, whether
 * the pointer is still over it. It is drawn sunk only while both hold, so dragging off lets the
 * face spring back up. Painting is split into face and caption so TBitBtn can reuse both and only
 * change where the caption goes. TBitBtn lays out its glyph and caption as one block along its
 * layout's axis.
 */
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
    // Converts the point to the control's own coordinates for HitTest, and repaints only when the
    // pointer crosses the edge.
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
  // Space and Enter click from the keyboard, and the key is consumed.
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
  // The bevel sits inside a one-pixel dark frame and is drawn raised unless the button is sunk.
  DrawBevel(canvas, Rect(1, 1, Width() - 1, Height() - 1), !sunk, 1);
  if (Focused()) {
    canvas.Pen = TPen{clBtnShadow, 1, psDot};
    canvas.Rectangle(Rect(3, 3, Width() - 3, Height() - 3));
  }
}

void TButton::PaintCaption(TCanvas& canvas, TShownText caption) {
  const TRect r = caption.Area;
  // The caption moves one pixel right and down along with the sunken face.
  if (down_ && pointerInside_) caption.Area = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
  if (!IsEnabledOnScreen()) canvas.Font.SetColor(clGrayText);
  DrawShownText(canvas, caption);
}

std::vector<TShownText> TButton::ShownTexts() const {
  // Fitted into the face inside the two-pixel border, no taller than the height less 4, and
  // centred both ways.
  return {FitText(Font(), Caption(), Rect(2, 2, Width() - 2, Height() - 2), Height() - 4, taCenter, tlCenter)};
}

void TButton::PaintControl(TCanvas& canvas) {
  PaintFace(canvas);
  PaintCaption(canvas, ShownTexts().front());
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

TBitBtn::TPlacement TBitBtn::Placement() const {
  const int gw = glyph_->Width(), gh = glyph_->Height();
  const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
  // No caption means no gap, so a glyph on its own centres by itself.
  const int gap = Caption().empty() ? 0 : spacing_;
  // The caption fits what the glyph leaves of the face.
  const TRect face = Rect(2, 2, Width() - 2, Height() - 2);
  // Left and right layouts take the glyph and gap off the width; top and bottom layouts take them
  // off the height.
  const TRect room = across ? Rect(face.Left, face.Top, face.Right - gw - gap, face.Bottom)
                            : Rect(face.Left, face.Top, face.Right, face.Bottom - gh - gap);
  TShownText caption = FitText(Font(), Caption(), room, room.Height(), taCenter, tlCenter);
  // Measured at the height FitText settled on, so the block size matches the caption as drawn.
  const TPoint text = Caption().empty() ? TPoint{0, 0} : MeasureText(FontAtHeight(Font(), caption.Height), Caption());
  const int total = across ? gw + gap + text.X : gh + gap + text.Y;
  // A negative margin centres the block. Example: width 75, glyph 16, gap 4 and text 30 give total
  // 50 and start 12. With the glyph on the left, it sits at 12 and the caption spans 32 to 62.
  const int start = margin_ >= 0 ? margin_ : ((across ? Width() : Height()) - total) / 2;
  TPoint glyph;
  switch (layout_) {
    case blGlyphLeft:
      // The glyph is centred across the block's axis.
      glyph = {start, (Height() - gh) / 2};
      caption.Area = Rect(start + gw + gap, 0, start + gw + gap + text.X, Height());
      break;
    case blGlyphRight:
      glyph = {start + text.X + gap, (Height() - gh) / 2};
      caption.Area = Rect(start, 0, start + text.X, Height());
      break;
    case blGlyphTop:
      glyph = {(Width() - gw) / 2, start};
      caption.Area = Rect(0, start + gh + gap, Width(), start + gh + gap + text.Y);
      break;
    case blGlyphBottom:
      glyph = {(Width() - gw) / 2, start + text.Y + gap};
      caption.Area = Rect(0, start, Width(), start + text.Y);
      break;
  }
  return {glyph, caption};
}

std::vector<TShownText> TBitBtn::ShownTexts() const {
  // Without a glyph, the plain button layout applies.
  if (glyph_->Empty()) return TButton::ShownTexts();
  return {Placement().Caption};
}

void TBitBtn::PaintControl(TCanvas& canvas) {
  PaintFace(canvas);
  if (glyph_->Empty()) {
    PaintCaption(canvas, ShownTexts().front());
    return;
  }
  const TPlacement placement = Placement();
  // Moves the glyph one pixel right and down while Down() is true.
  const int offset = (Down() ? 1 : 0);
  // Glyphs leave out their background colour, the colour of the bottom left
  // pixel.
  const bool wasTransparent = glyph_->Transparent;
  glyph_->Transparent = true;
  canvas.Draw(placement.Glyph.X + offset, placement.Glyph.Y + offset, *glyph_);
  // The glyph's own Transparent setting is restored after drawing.
  glyph_->Transparent = wasTransparent;
  PaintCaption(canvas, placement.Caption);
}

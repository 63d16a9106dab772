/*
 * Paints and sizes the simple windowless controls: a label whose size can follow its caption and
 * font, a shape figure drawn from its pen and brush, and a blank paint box. Each property setter
 * stores the value and then either invalidates for a repaint or, for the label's text, font and
 * AutoSize, re-measures through AdjustSize. Each Paint here fires OnPaint last, after the
 * control's own drawing, so a handler draws on top.
 */
#include "platform/ui/GraphicControls.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetParentColor(true);
  // Height 17 (13 + 4) until AdjustSize measures the caption; width 0 matches an empty caption.
  SetBounds(0, 0, 0, DefaultFontHeight + 4);
}

TLabel::~TLabel() = default;

void TLabel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout value) {
  layout_ = value;
  Invalidate();
}

void TLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustSize();
}

void TLabel::SetTransparent(bool value) {
  transparent_ = value;
  Invalidate();
}

void TLabel::SetWordWrap(bool value) {
  wordWrap_ = value;
  Invalidate();
}

void TLabel::TextChanged() { AdjustSize(); }

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustSize();
}

void TLabel::SetLoading(bool value) {
  // Read before the base call changes Loading(): only the switch from loading to not loading
  // re-measures, so a size the description set is replaced once by the text's.
  const bool ended = Loading() && !value;
  TGraphicControl::SetLoading(value);
  if (ended) AdjustSize();
}

void TLabel::AdjustSize() {
  // A form description sets the size after the caption; the text's size
  // follows when it has been applied.
  if (!autoSize_ || Loading()) return;
  // An empty caption is measured as one space so the height still follows the font, while the
  // width drops to 0.
  const TPoint size = MeasureText(Font(), Caption().empty() ? std::string(" ") : Caption());
  SetBounds(Left(), Top(), Caption().empty() ? 0 : size.X, size.Y);
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  if (!transparent_) {
    canvas.Brush = TBrush{EffectiveColor(), bsSolid};
    canvas.FillRect(Rect(0, 0, Width(), Height()));
  }
  // Only the canvas font's colour changes, after the background fill.
  if (!IsEnabledOnScreen()) canvas.Font.SetColor(clGrayText);
  DrawTextIn(canvas, Rect(0, 0, Width(), Height()), Caption(), alignment_, layout_);
  if (OnPaint) OnPaint(this);
}

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 65); }
TShape::~TShape() = default;

void TShape::SetShape(TShapeType value) {
  shape_ = value;
  Invalidate();
}

void TShape::SetPen(const TPen& value) {
  pen_ = value;
  Invalidate();
}

void TShape::SetBrush(const TBrush& value) {
  brush_ = value;
  Invalidate();
}

void TShape::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Pen = pen_;
  canvas.Brush = brush_;
  // A clear pen has no width. The figure is inset by half the pen width and the stroke is drawn
  // back out by the same half, so it stays inside the control: pen width 3 in a 65-pixel control
  // gives x1 = 1, x2 = 64 and a stroke rectangle from 0 to 65.
  const int pw = pen_.Style == psClear ? 0 : pen_.Width;
  int x1 = pw / 2, y1 = pw / 2, x2 = Width() - pw / 2, y2 = Height() - pw / 2;
  const int w = x2 - x1, h = y2 - y1;
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    // Square kinds centre a square of the smaller side: in 65 by 40 with pen width 1, side = 40,
    // x1 = 12, x2 = 52.
    const int side = std::min(w, h);
    x1 += (w - side) / 2;
    y1 += (h - side) / 2;
    x2 = x1 + side;
    y2 = y1 + side;
  }
  // Triangle vertices use the last pixel inside, one less than the exclusive x2 and y2.
  const int right = x2 - 1, bottom = y2 - 1;
  switch (shape_) {
    case stRectangle:
    case stSquare: canvas.Rectangle(x1 - pw / 2, y1 - pw / 2, x2 + pw / 2, y2 + pw / 2); break;
    case stRoundRect:
    // Corner size is a quarter of the inset width and height, taken before the square centring.
    case stRoundSquare: canvas.RoundRect(x1 - pw / 2, y1 - pw / 2, x2 + pw / 2, y2 + pw / 2, w / 4, h / 4); break;
    case stEllipse:
    case stCircle: canvas.Ellipse(x1 - pw / 2, y1 - pw / 2, x2 + pw / 2, y2 + pw / 2); break;
    case stTriangle: canvas.Polygon({{(x1 + right) / 2, y1}, {right, bottom}, {x1, bottom}}); break;
    case stTriangleDown: canvas.Polygon({{x1, y1}, {right, y1}, {(x1 + right) / 2, bottom}}); break;
    case stTriangleLeft: canvas.Polygon({{right, y1}, {right, bottom}, {x1, (y1 + bottom) / 2}}); break;
    case stTriangleRight: canvas.Polygon({{x1, y1}, {right, (y1 + bottom) / 2}, {x1, bottom}}); break;
  }
  if (OnPaint) OnPaint(this);
}

TPaintBox::TPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }
TPaintBox::~TPaintBox() = default;

#pragma once

#include "platform/ui/Controls.h"

// Text on the parent's background (Transparent) or on its own colour.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  ~TLabel() override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);

  // While AutoSize, the size that a form description gives yields to the
  // text's once loading ends.
  void SetLoading(bool value) override;

 protected:
  void Paint() override;
  void TextChanged() override;
  void FontChanged() override;

 private:
  void AdjustSize();

  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool autoSize_ = true;
  bool transparent_ = true;
  bool wordWrap_ = false;
};

enum TShapeType {
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle,
  stTriangle,
  stTriangleDown,
  stTriangleLeft,
  stTriangleRight,
};

// A figure outlined with Pen and filled with Brush.
class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* AOwner);
  ~TShape() override;

  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType value);
  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  void SetPen(const TPen& value);
  void SetBrush(const TBrush& value);

 protected:
  void Paint() override;

 private:
  TShapeType shape_ = stRectangle;
  TPen pen_;
  TBrush brush_;
};

// An area that the program draws on through OnPaint and Canvas().
class TPaintBox : public TGraphicControl {
 public:
  explicit TPaintBox(TComponent* AOwner);
  ~TPaintBox() override;
};

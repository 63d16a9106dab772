#pragma once

#include <memory>

#include "platform/ui/Controls.h"

// Push button: a press shows it down, a release inside it clicks.
class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* AOwner);
  ~TButton() override;

  bool Down() const { return down_; }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseClick(int x, int y) override;
  void KeyPress(char& key) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;
  std::vector<TShownText> ShownTexts() const override;

 protected:
  TColor DefaultColor() const override;
  void PaintFace(TCanvas& canvas);
  void PaintCaption(TCanvas& canvas, TShownText caption);

 private:
  bool down_ = false;
  bool pointerInside_ = false;
};

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// Button with a picture beside its caption. The glyph comes from a file or
// is drawn on its canvas.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;

  TBitmap& Glyph() { return *glyph_; }
  const TBitmap& Glyph() const { return *glyph_; }
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout value);
  int Spacing() const { return spacing_; }
  void SetSpacing(int value);
  int Margin() const { return margin_; }  // -1 centres glyph and caption
  void SetMargin(int value);

  void PaintControl(TCanvas& canvas) override;
  std::vector<TShownText> ShownTexts() const override;

 private:
  // Where the glyph's top left and the caption go.
  struct TPlacement {
    TPoint Glyph;
    TShownText Caption;
  };
  TPlacement Placement() const;

  std::unique_ptr<TBitmap> glyph_;
  TButtonLayout layout_ = blGlyphLeft;
  int spacing_ = 4;
  int margin_ = -1;
};

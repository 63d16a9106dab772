#pragma once

// Drawing routines that several controls share.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"

// A 3D frame of `width` pixels: light top left and dark bottom right when
// raised, the other way round when lowered.
void DrawBevel(TCanvas& canvas, const TRect& r, bool raised, int width = 1);
// A 2 pixel sunken frame, as edits and lists have.
void DrawSunkenFrame(TCanvas& canvas, const TRect& r);
// Text placed in r by alignment and layout, in the canvas font, no fill.
void DrawTextIn(TCanvas& canvas, const TRect& r, const std::string& text, TAlignment alignment, TTextLayout layout);
// One row of a list: filled with the highlight and its text in the
// highlight's text colour when selected, else its text in textColor.
void DrawListRow(TCanvas& canvas, const TRect& r, const std::string& text, bool selected, TColor textColor);
// A text as a control shows it: where, and at which text height. A text
// that does not fit its control at the control's text height is drawn
// smaller, down to a floor; what does not fit even there is cut.
struct TShownText {
  std::string Text;       // as drawn (a long file name carries an ellipsis)
  TRect Area;             // where it is placed, in the control's own coordinates
  int MaxHeight = 0;      // the tallest text the control has room for
  int Height = 0;         // the text height it is drawn at
  int DesignHeight = 0;   // the control's own text height
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlCenter;
};
// The smallest text height a text of `height` shrinks to.
int TextHeightFloor(int height);
// The largest text height from the font's down to its floor at which `text`
// is no wider than `width` and the height no more than maxHeight; the floor
// when it fits at none.
int FittingTextHeight(const TFont& font, const std::string& text, int width, int maxHeight);
// The text placed in area, at the height at which `sample` fits (the text
// itself when sample is empty).
TShownText FitText(const TFont& font, const std::string& text, const TRect& area, int maxHeight,
                   TAlignment alignment, TTextLayout layout, const std::string& sample = {});
// Draws it in the canvas font at its height; the canvas font is left as it was.
void DrawShownText(TCanvas& canvas, const TShownText& shown);
// The text's beginning and end with an ellipsis between, as much of both as
// fits `width` in the font (the text itself when it fits).
std::string EllipsizeMiddle(const TFont& font, const std::string& text, int width);
// The caption of a group frame `width` wide, in the frame's top edge.
TShownText GroupCaption(const TFont& font, const std::string& caption, int width);
// The frame of a group of `size`, its top edge at frameTop, filled with
// color; the caption interrupts the top edge.
void DrawGroupFrame(TCanvas& canvas, TPoint size, int frameTop, const TShownText& caption, TColor color);
// The font at another text height.
TFont FontAtHeight(const TFont& font, int height);
// Number of UTF-8 characters (code points) of a text.
int Utf8Length(const std::string& text);
// Byte offset of character `index` (clamped to the end).
std::size_t Utf8Offset(const std::string& text, int index);
// Width and height of a text in a font, measured outside any paint.
TPoint MeasureText(const TFont& font, const std::string& text);
// One line of text broken into rows that fit `width` as `measure` gives
// their widths: at blanks, and inside a word only where it alone is wider.
std::vector<std::string> WrapWords(const std::string& line, int width,
                                   const std::function<int(const std::string&)>& measure);

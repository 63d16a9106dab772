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

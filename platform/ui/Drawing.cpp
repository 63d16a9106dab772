/*
 * Drawing helpers for the controls: 3D bevels and frames, text placed inside a rectangle, list
 * rows, and UTF-8 aware measuring and wrapping. Text is measured on a per-thread 1x1 bitmap.
 * FittingTextHeight searches downward for a font height at which a string fits a width, and caches
 * each answer. FitText and DrawShownText carry that height from layout to paint in a TShownText.
 * EllipsizeMiddle and the group-box helpers build on these measurements.
 */
#include "platform/ui/Drawing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>

void DrawBevel(TCanvas& canvas, const TRect& r, bool raised, int width) {
  const TColor light = clBtnHighlight, dark = clBtnShadow;
  for (int i = 0; i < width; ++i) {
    // Ring i lies i pixels inside r; Right and Bottom are one past the last pixel, hence the minus
    // one.
    const int l = r.Left + i, t = r.Top + i, rr = r.Right - 1 - i, b = r.Bottom - 1 - i;
    // A raised bevel is light on the top and left and dark on the right and bottom; a sunken one
    // has the colours swapped.
    canvas.Pen = TPen{raised ? light : dark, 1, psSolid};
    canvas.Line(l, b, l, t);
    canvas.Line(l, t, rr, t);
    canvas.Pen.Color = raised ? dark : light;
    canvas.Line(rr, t, rr, b);
    canvas.Line(rr, b, l - 1, b);
  }
}

void DrawSunkenFrame(TCanvas& canvas, const TRect& r) {
  DrawBevel(canvas, r, false, 1);
  // A darker line just inside the top and left edges deepens the sunken look.
  canvas.Pen = TPen{cl3DDkShadow, 1, psSolid};
  canvas.Line(r.Left + 1, r.Bottom - 2, r.Left + 1, r.Top + 1);
  canvas.Line(r.Left + 1, r.Top + 1, r.Right - 2, r.Top + 1);
}

void DrawTextIn(TCanvas& canvas, const TRect& r, const std::string& text, TAlignment alignment, TTextLayout layout) {
  if (text.empty()) return;
  const TPoint size = canvas.TextExtent(text);
  int x = r.Left;
  // Centring, e.g. a rectangle 100 wide and text 40 wide gives x = Left + 30; text wider than the
  // rectangle gives x left of r.Left.
  if (alignment == taCenter) x = r.Left + (r.Width() - size.X) / 2;
  else if (alignment == taRightJustify) x = r.Right - size.X;
  int y = r.Top;
  if (layout == tlCenter) y = r.Top + (r.Height() - size.Y) / 2;
  else if (layout == tlBottom) y = r.Bottom - size.Y;
  const TBrushStyle saved = canvas.Brush.Style;
  // The text is drawn without a background and the caller's brush style is restored afterwards.
  canvas.Brush.Style = bsClear;
  canvas.TextRect(r, x, y, text);
  canvas.Brush.Style = saved;
}

void DrawListRow(TCanvas& canvas, const TRect& r, const std::string& text, bool selected, TColor textColor) {
  // Only a selected row fills a background; for an unselected row the background is left to the
  // caller, and the text is indented by 2 pixels.
  if (selected) {
    canvas.Brush = TBrush{clHighlight, bsSolid};
    canvas.FillRect(r);
    canvas.Font.SetColor(clHighlightText);
  } else {
    canvas.Font.SetColor(textColor);
  }
  DrawTextIn(canvas, Rect(r.Left + 2, r.Top, r.Right, r.Bottom), text, taLeftJustify, tlCenter);
}

int Utf8Length(const std::string& text) {
  // Every byte that is not a continuation byte (10xxxxxx) starts a code point, so the two bytes of
  // "é" count as 1.
  int count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::size_t Utf8Offset(const std::string& text, int index) {
  // The result is the byte offset of code point number index, e.g. "aéb" with index 2 gives byte
  // 3; an index at or past the end gives text.size().
  if (index <= 0) return 0;
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == index) return i;
      ++seen;
    }
  }
  return text.size();
}

std::vector<std::string> WrapWords(const std::string& line, int width,
                                   const std::function<int(const std::string&)>& measure) {
  std::vector<std::string> rows;
  std::string row;
  bool started = false;
  std::size_t start = 0;
  // Splitting is on single spaces and runs while start <= size, so a trailing space gives one last
  // empty word; an empty line gives a single empty row.
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(start, end - start);
    start = end + 1;
    const std::string candidate = started ? row + " " + word : word;
    // The first word of a row is always taken even when it is too wide; the loop below then cuts
    // it.
    if (!started || measure(candidate) <= width) {
      row = candidate;
      started = true;
    } else if (!word.empty()) {
      rows.push_back(row);
      row = word;
    }
    // A word wider than the row is cut where it must be, one character at least.
    while (Utf8Length(row) > 1 && measure(row) > width) {
      // fits grows while one more character still fits and never drops below 1, so each pass makes
      // progress: with room for 4 characters, "abcdef" gives the row "abcd" and goes on with "ef".
      int fits = 1;
      while (fits + 1 < Utf8Length(row) && measure(row.substr(0, Utf8Offset(row, fits + 1))) <= width) ++fits;
      const std::size_t cut = Utf8Offset(row, fits);
      rows.push_back(row.substr(0, cut));
      row = row.substr(cut);
    }
  }
  rows.push_back(row);
  return rows;
}

TPoint MeasureText(const TFont& font, const std::string& text) {
  // One measuring surface per thread; it holds no state between calls.
  thread_local std::unique_ptr<TBitmap> scratch = std::make_unique<TBitmap>(1, 1);
  TCanvas& canvas = scratch->Canvas();
  canvas.Font.Assign(font);
  return canvas.TextExtent(text);
}

TFont FontAtHeight(const TFont& font, int height) {
  TFont f;
  f.Assign(font);
  f.SetHeight(height);
  return f;
}

// The floor is 3/5 of the height but at least 9, and never more than the height itself: 20 gives
// 12, 12 gives 9, 8 gives 8.
int TextHeightFloor(int height) { return std::min(height, std::max(9, height * 3 / 5)); }

namespace {
int MeasureFit(const TFont& font, const std::string& text, int width, int maxHeight) {
  const int own = font.PixelHeight();
  const int floor = TextHeightFloor(own);
  // The search goes down from the font's own height, capped at maxHeight, and takes the first
  // height whose width fits; if none above the floor fits, or maxHeight is already at or below the
  // floor, the floor is returned.
  for (int h = std::min(own, maxHeight); h > floor; --h)
    if (MeasureText(FontAtHeight(font, h), text).X <= width) return h;
  return floor;
}
}  // namespace

int FittingTextHeight(const TFont& font, const std::string& text, int width, int maxHeight) {
  // Captions rarely change: each fit is measured once.
  thread_local std::unordered_map<std::string, int> known;
  // The key joins every input that affects the result, separated by newlines.
  std::string key = font.Name() + '\n' + std::to_string(font.PixelHeight()) + '\n' +
                    std::to_string(static_cast<int>(font.Style())) + '\n' + std::to_string(width) + '\n' +
                    std::to_string(maxHeight) + '\n' + text;
  if (const auto found = known.find(key); found != known.end()) return found->second;
  // When the cache passes 4096 entries it is emptied as a whole instead of pruned.
  if (known.size() > 4096) known.clear();
  const int h = MeasureFit(font, text, width, maxHeight);
  known.emplace(std::move(key), h);
  return h;
}

TShownText FitText(const TFont& font, const std::string& text, const TRect& area, int maxHeight,
                   TAlignment alignment, TTextLayout layout, const std::string& sample) {
  TShownText shown{.Text = text, .Area = area, .MaxHeight = maxHeight, .DesignHeight = font.PixelHeight(),
                   .Alignment = alignment, .Layout = layout};
  const std::string& measured = sample.empty() ? text : sample;
  // The height is fitted to measured, which is sample when given and text otherwise; when both are
  // empty the font's own height is used without measuring.
  shown.Height = measured.empty() ? font.PixelHeight() : FittingTextHeight(font, measured, area.Width(), maxHeight);
  return shown;
}

void DrawShownText(TCanvas& canvas, const TShownText& shown) {
  if (shown.Text.empty()) return;
  // Only the height is changed for this text; the canvas font's height is restored afterwards.
  const int saved = canvas.Font.Height();
  canvas.Font.SetHeight(shown.Height);
  DrawTextIn(canvas, shown.Area, shown.Text, shown.Alignment, shown.Layout);
  canvas.Font.SetHeight(saved);
}

std::string EllipsizeMiddle(const TFont& font, const std::string& text, int width) {
  if (MeasureText(font, text).X <= width) return text;
  static const std::string ellipsis = "\u2026";
  const int length = Utf8Length(text);
  auto joined = [&](int head, int tail) {
    return text.substr(0, Utf8Offset(text, head)) + ellipsis + text.substr(Utf8Offset(text, length - tail));
  };
  // The end gets the odd character: names of one series differ there.
  int head = 0, tail = 0;
  // The tail grows while it is not longer than the head, so the tail gets the extra character;
  // growth stops at the first addition that would be too wide, and if even the ellipsis alone is
  // too wide the result is just the ellipsis.
  while (head + tail < length) {
    const bool growTail = tail <= head;
    const std::string next = growTail ? joined(head, tail + 1) : joined(head + 1, tail);
    if (MeasureText(font, next).X > width) break;
    (growTail ? tail : head) += 1;
  }
  return joined(head, tail);
}

TShownText GroupCaption(const TFont& font, const std::string& caption, int width) {
  // The caption starts 8 pixels in and ends 2 before the right edge (a zero-width area for narrow
  // boxes), and is as tall as the measured height of "Ag".
  const TRect area = Rect(8, 0, std::max(8, width - 2), MeasureText(font, "Ag").Y);
  // maxHeight is the font's own height, so the caption can only shrink to fit, never grow.
  return FitText(font, caption, area, font.PixelHeight(), taLeftJustify, tlTop);
}

void DrawGroupFrame(TCanvas& canvas, TPoint size, int frameTop, const TShownText& caption, TColor color) {
  canvas.Brush = TBrush{color, bsSolid};
  canvas.FillRect(Rect(0, 0, size.X, size.Y));
  canvas.Pen = TPen{clBtnShadow, 1, psSolid};
  canvas.Brush.Style = bsClear;
  // The frame starts at frameTop and is drawn with a clear brush, so the fill beneath it shows
  // through.
  canvas.Rectangle(Rect(0, frameTop, size.X, size.Y));
  if (caption.Text.empty()) return;
  const int saved = canvas.Font.Height();
  canvas.Font.SetHeight(caption.Height);
  const TPoint text = canvas.TextExtent(caption.Text);
  canvas.Brush = TBrush{color, bsSolid};
  // A patch in the box colour, from x 6 to 2 pixels past the text and kept 2 pixels inside the
  // right edge, hides the frame line behind the caption.
  canvas.FillRect(Rect(6, 0, std::min(size.X - 2, 10 + text.X), text.Y));
  DrawTextIn(canvas, Rect(8, 0, std::min(size.X - 2, 8 + text.X), text.Y), caption.Text, taLeftJustify, tlTop);
  canvas.Font.SetHeight(saved);
}

#include "platform/ui/Drawing.h"

#include <memory>

void DrawBevel(TCanvas& canvas, const TRect& r, bool raised, int width) {
  const TColor light = clBtnHighlight, dark = clBtnShadow;
  for (int i = 0; i < width; ++i) {
    const int l = r.Left + i, t = r.Top + i, rr = r.Right - 1 - i, b = r.Bottom - 1 - i;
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
  canvas.Pen = TPen{cl3DDkShadow, 1, psSolid};
  canvas.Line(r.Left + 1, r.Bottom - 2, r.Left + 1, r.Top + 1);
  canvas.Line(r.Left + 1, r.Top + 1, r.Right - 2, r.Top + 1);
}

void DrawTextIn(TCanvas& canvas, const TRect& r, const std::string& text, TAlignment alignment, TTextLayout layout) {
  if (text.empty()) return;
  const TPoint size = canvas.TextExtent(text);
  int x = r.Left;
  if (alignment == taCenter) x = r.Left + (r.Width() - size.X) / 2;
  else if (alignment == taRightJustify) x = r.Right - size.X;
  int y = r.Top;
  if (layout == tlCenter) y = r.Top + (r.Height() - size.Y) / 2;
  else if (layout == tlBottom) y = r.Bottom - size.Y;
  const TBrushStyle saved = canvas.Brush.Style;
  canvas.Brush.Style = bsClear;
  canvas.TextRect(r, x, y, text);
  canvas.Brush.Style = saved;
}

int Utf8Length(const std::string& text) {
  int count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::size_t Utf8Offset(const std::string& text, int index) {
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
  while (start <= line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    const std::string word = line.substr(start, end - start);
    start = end + 1;
    const std::string candidate = started ? row + " " + word : word;
    if (!started || measure(candidate) <= width) {
      row = candidate;
      started = true;
    } else if (!word.empty()) {
      rows.push_back(row);
      row = word;
    }
    // A word wider than the row is cut where it must be, one character at least.
    while (Utf8Length(row) > 1 && measure(row) > width) {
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

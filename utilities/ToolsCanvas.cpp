/*
 * Draws filled elliptic rings as horizontal pen lines, turns text, finds the grid cell under a
 * screen point and copies pictures to the clipboard. TRingRows computes the outer and inner
 * half-widths of each row from the top of the ring to its centre with RowHalfWidth, and hands each
 * row and its mirror below the centre to a callback. DrawRingHalves and FillEllipseRing3D draw
 * those rows by setting the pen to the fill colour. Each of the two ring drawers saves the pen
 * colour and brush style it changes and puts them back at its end.
 */
#include "utilities/ToolsCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ui/CanvasExtras.h"
#include "platform/ui/Clipboard.h"
#include "utilities/Rounding.h"

namespace {

// Half-width of an ellipse row: round(sqrt((1 - d² / r²) × a²)), the squares
// as integer products. No value where the row lies beyond the ellipse.
std::optional<int> RowHalfWidth(int d, int r, int a) {
  // 64-bit products keep large radii from overflowing int when squared. Example d = 3, r = 5, a =
  // 10: q = (1 - 9/25) × 100 = 64, half-width 8.
  const std::int64_t d2 = std::int64_t{d} * d, r2 = std::int64_t{r} * r, a2 = std::int64_t{a} * a;
  const double q = (1.0 - static_cast<double>(d2) / static_cast<double>(r2)) * static_cast<double>(a2);
  // The negated test also rejects NaN, which d = r = 0 gives through 0/0, and the negative q of a
  // row with d > r.
  if (!(q >= 0.0)) return std::nullopt;
  return RoundToInt32(std::sqrt(q));
}

// The rows of a ring: j = 0 .. ry from the top row to the centre row, each
// drawn at y - ry + j and mirrored at y + ry - j. Cap rows (0 .. ry - ryi + 1)
// are whole lines, ring rows (ry - ryi + 1 .. ry) two segments.
struct TRingRows {
  int x, y, rx, ry, rxi, ryi;

  // Outer measures row j at distance ry - j - 1 against the outer ellipse, and Inner measures it
  // at ry - j + 1 against the inner one. Example ry = 10, rx = 20, j = 0: d = 9, q = (1 - 81/100)
  // × 400 = 76, rounded half-width 9.
  std::optional<int> Outer(int j) const { return RowHalfWidth(ry - j - 1, ry, rx); }
  std::optional<int> Inner(int j) const { return RowHalfWidth(ry - j + 1, ryi, rxi); }

  void ForCapRows(const std::function<void(int row, int w)>& draw) const {
    // Example ry = 10, ryi = 6: cap rows are j = 0 .. 5 and ring rows are j = 5 .. 10, so row 5 is
    // drawn by both loops. At j = ry both calls land on the centre row y.
    for (int j = 0; j <= ry - ryi + 1; ++j) {
      const std::optional<int> w = Outer(j);
      if (!w) continue;  // no real half-width: nothing to draw there
      draw(y - ry + j, *w);
      draw(y + ry - j, *w);
    }
  }
  void ForRingRows(const std::function<void(int row, int w, int wi)>& draw) const {
    for (int j = ry - ryi + 1; j <= ry; ++j) {
      const std::optional<int> w = Outer(j), wi = Inner(j);
      if (!w || !wi) continue;
      draw(y - ry + j, *w, *wi);
      draw(y + ry - j, *w, *wi);
    }
  }
};

bool RingHasNoSize(int rx, int ry, int rxi, int ryi) { return ry == 0 || rx == 0 || rx < rxi || ry < ryi; }

void PenLine(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// Steps 3 to 6 of the ring routines for the chosen halves.
void DrawRingHalves(TCanvas& canvas, const TRingRows& rows, bool left, bool right) {
  const TColor penColor = canvas.Pen.Color;
  const TBrushStyle brushStyle = canvas.Brush.Style;
  // Rows are pen lines, so the pen takes the brush colour to fill.
  canvas.Pen.Color = canvas.Brush.Color;
  const int x = rows.x;
  rows.ForCapRows([&](int row, int w) {
    // A single half still reaches column x, so the two halves meet there.
    if (left && right) PenLine(canvas, x - w, row, x + w, row);
    else if (left) PenLine(canvas, x - w, row, x, row);
    else if (right) PenLine(canvas, x, row, x + w, row);
  });
  rows.ForRingRows([&](int row, int w, int wi) {
    // Each side gets only the strip between the outer and the inner edge; the hole stays undrawn.
    if (left) PenLine(canvas, x - w, row, x - wi, row);
    if (right) PenLine(canvas, x + w, row, x + wi, row);
  });
  canvas.Pen.Color = penColor;
  canvas.Brush.Style = bsClear;
  canvas.Brush.Style = brushStyle;
}

}  // namespace

void FillEllipseRing(TCanvas& Canvas, int x, int y, int rx, int ry, int rxi, int ryi) {
  FillEllipseRingHalves(Canvas, x, y, rx, ry, rxi, ryi, true, true, false);
}

void FillEllipseRingHalves(TCanvas& Canvas, int x, int y, int rx, int ry, int rxi, int ryi, bool Left, bool Right,
                           bool Swap) {
  // The halves are exchanged before anything else, so Swap also holds for rings that end up
  // drawing nothing.
  if (Swap) std::swap(Left, Right);
  if (RingHasNoSize(rx, ry, rxi, ryi)) return;
  // With no hole, the canvas draws a whole ellipse with its current pen and brush, ignoring Left
  // and Right.
  if (ryi == 0 || rxi == 0) {
    Canvas.Ellipse(x - rx, y - ry, x + rx, y + ry);
    return;
  }
  DrawRingHalves(Canvas, TRingRows{x, y, rx, ry, rxi, ryi}, Left, Right);
}

void FillEllipseRing3D(TCanvas& Canvas, int x, int y, int rx, int ry, int rxi, int ryi, int Depth, bool Left,
                       bool Right, bool Swap, bool Hatch, TColor SideColor) {
  const int d = Depth;
  // A positive depth widens the side strips to the left and a negative one to the right. Example
  // Depth 4: dPlus 4, dMinus 0; Depth -3: dPlus 0, dMinus 3.
  const int dPlus = d > 0 ? d : 0;
  const int dMinus = d < 0 ? -d : 0;
  if (Swap) std::swap(Left, Right);
  if (RingHasNoSize(rx, ry, rxi, ryi)) {
    // Only the end faces, with the canvas's pen and brush as they are.
    if (ry != 0) Canvas.Rectangle(x - d, y - ry, x, y + ry);
    if (ryi != 0 && Right) Canvas.Rectangle(x - d, y - ryi, x, y + ryi);
    return;
  }
  const TColor P = Canvas.Pen.Color;
  const TBrushStyle brushStyle = Canvas.Brush.Style;
  const TColor F = Canvas.Brush.Color;
  // Every segment sets its own pen colour, so the pen is put back to P afterwards.
  auto line = [&](TColor color, int x1, int x2, int row) {
    Canvas.Pen.Color = color;
    PenLine(Canvas, x1, row, x2, row);
  };
  const TRingRows rows{x, y, rx, ry, rxi, ryi};
  rows.ForCapRows([&](int row, int w) {
    if (Left) {
      line(SideColor, x - w - dPlus, x - w, row);
      line(F, x - w, x, row);
    }
    if (Right) {
      line(SideColor, x - dPlus, x, row);
      line(F, x, x + w, row);
      line(SideColor, x + w, x + w + dMinus, row);
    }
  });
  rows.ForRingRows([&](int row, int w, int wi) {
    if (Left) {
      line(SideColor, x - w - dPlus, x - w, row);
      line(F, x - w, x - wi + dMinus, row);
    }
    if (Right) {
      line(SideColor, x + wi - dPlus, x + wi, row);
      line(F, x + wi, x + w + dMinus, row);
    }
  });
  Canvas.Pen.Color = P;
  Canvas.Brush.Style = bsClear;
  // The outlines are drawn in the original pen colour with a clear brush, so the arcs do not fill
  // over the rows just drawn.
  if (Right) {
    // Right halves run counterclockwise from the bottom point to the top one.
    Canvas.Arc(x - rx, y - ry, x + rx, y + ry, x, y + ry, x, y - ry);
    Canvas.Arc(x - rxi, y - ryi, x + rxi, y + ryi, x, y + ryi, x, y - ryi);
    Canvas.Arc(x - rxi - d, y - ryi, x + rxi - d, y + ryi, x - d, y + ryi, x - d, y - ryi);
    if (Hatch) {
      // The hatching uses the outline colour as its brush colour; F is restored at the end.
      Canvas.Brush.Color = P;
      HatchedRectangle(Canvas, x - d, y - ry, x, y - ryi);
      HatchedRectangle(Canvas, x - d, y + ryi, x, y + ry);
    }
  }
  if (Left) {
    PenLine(Canvas, x - d, y - ry, x, y - ry);
    PenLine(Canvas, x - d, y + ry, x, y + ry);
    // Left halves run counterclockwise from the top point to the bottom one.
    Canvas.Arc(x - rx, y - ry, x + rx, y + ry, x, y - ry, x, y + ry);
    Canvas.Arc(x - rxi, y - ryi, x + rxi, y + ryi, x, y - ryi, x, y + ryi);
    Canvas.Arc(x - rx - d, y - ry, x + rx - d, y + ry, x - d, y - ry, x - d, y + ry);
  }
  Canvas.Brush.Style = brushStyle;
  Canvas.Brush.Color = F;
  Canvas.Pen.Color = P;
}

void SetFontAngle(TCanvas& Canvas, int Angle) { Canvas.Font.SetOrientation(Angle); }

void TextOutAngle(TCanvas& Canvas, int x, int y, int Angle, const std::string& Text) {
  // The previous orientation is put back, so the canvas font leaves this call unchanged.
  const int previous = Canvas.Font.Orientation();
  Canvas.Font.SetOrientation(Angle);
  Canvas.TextOut(x, y, Text);
  Canvas.Font.SetOrientation(previous);
}

void GridCellAtPoint(const TStringGrid& Grid, TPoint ScreenPoint, int& Column, int& Row) {
  const TPoint p = ScreenToClient(Grid, ScreenPoint);
  Column = -1;
  // The loop adds widths until they pass the point. Example widths 64, 64, 64 and p.X = 100:
  // Column goes 0 (sum 64), then 1 (sum 128) and stops. With p.X ≤ 0 it stays -1, and it never
  // goes past ColCount - 1.
  for (int sum = 0; p.X > sum && Column < Grid.ColCount() - 1;) sum += Grid.ColWidths(++Column);
  Row = -1;
  for (int sum = 0; p.Y > sum && Row < Grid.RowCount() - 1;) sum += Grid.RowHeights(++Row);
}

bool RectIsValid(const TRect& R) { return R.Right > R.Left && R.Bottom > R.Top; }

void ControlToBitmap(TWinControl& Control) {
  if (Control.Width() <= 0 || Control.Height() <= 0) return;  // no picture to give
  // The bitmap has the control's size, and the control paints itself at its origin.
  TBitmap bitmap(Control.Width(), Control.Height());
  Control.PaintTo(bitmap.Canvas(), 0, 0);
  Clipboard().Assign(bitmap);
}

void ControlSnapshot(TWinControl& Control) { ControlToBitmap(Control); }

void CopyRectToClipboard(TCanvas& Canvas, int x1, int y1, int x2, int y2) {
  const TRect source = Rect(x1, y1, x2, y2);
  if (!RectIsValid(source)) return;
  TBitmap bitmap(source.Width(), source.Height());
  // The source rectangle is copied to the bitmap's origin, so the picture holds exactly that part
  // of the canvas.
  bitmap.Canvas().CopyRect(Rect(0, 0, source.Width(), source.Height()), Canvas, source);
  Clipboard().Assign(bitmap);
}

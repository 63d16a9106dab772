/*
 * Holds drawing and coordinate helpers built on the canvas and control interfaces.
 * HatchedRectangle keeps the hatch aligned to the canvas grid and restores the caller's pen and
 * brush. ScreenToClient removes the form's screen position before the control's own mapping.
 */
#include "platform/ui/CanvasExtras.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Forms.h"

namespace {
constexpr int kHatchSpacing = 8;
}

void HatchedRectangle(TCanvas& canvas, int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int w = x2 - x1, h = y2 - y1;
  // The pen and brush are saved because both are changed for the hatch and the outline.
  const TPen pen = canvas.Pen;
  const TBrush brush = canvas.Brush;
  if (w > 0 && h > 0) {
    canvas.SaveState();
    canvas.TranslateAndClip(x1, y1, w, h);
    canvas.Pen.Color = brush.Color;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    // Hatch lines stay put on the canvas grid, whatever the rectangle.
    const int phase = ((y1 - x1) % kHatchSpacing + kHatchSpacing) % kHatchSpacing;
    // The first line starts far enough left to reach the bottom of the box. With h=20 and phase 7,
    // first is −25.
    const int first = phase - (h / kHatchSpacing + 2) * kHatchSpacing;
    for (int k = first; k < w; k += kHatchSpacing) canvas.Line(k, 0, k + h, h);
    canvas.RestoreState();
  }
  canvas.Pen = pen;
  // A clear brush makes Rectangle draw only the outline over the hatch.
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(x1, y1, x2, y2);
  canvas.Brush = brush;
}

TPoint ScreenToClient(const TControl& control, TPoint screenPoint) {
  TPoint formPoint = screenPoint;
  // A control with no parent form uses the screen point as form coordinates.
  if (const TForm* form = control.ParentForm()) {
    formPoint.X -= form->Left();
    formPoint.Y -= form->Top();
  }
  if (dynamic_cast<const TForm*>(&control) != nullptr) return formPoint;
  return control.FormToClient(formPoint);
}

#pragma once

// The canvas, grid and clipboard routines of the unit Tools.

#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Grid.h"

// A filled elliptic ring around (x, y) in the brush colour, drawn row by
// row: outer half-axes rx, ry, inner half-axes rxi, ryi. Nothing when the
// ring has no size or the inner ellipse is larger; a filled ellipse when an
// inner half-axis is 0.
void FillEllipseRing(TCanvas& Canvas, int x, int y, int rx, int ry, int rxi, int ryi);
// The same for the left half, the right half or both; swap exchanges the
// halves first.
void FillEllipseRingHalves(TCanvas& Canvas, int x, int y, int rx, int ry, int rxi, int ryi, bool Left, bool Right,
                           bool Swap);
// The ring with a depth offset: side strips in SideColor, outlines in the pen
// colour and, with Hatch, hatched end faces.
void FillEllipseRing3D(TCanvas& Canvas, int x, int y, int rx, int ry, int rxi, int ryi, int Depth, bool Left,
                       bool Right, bool Swap, bool Hatch, TColor SideColor);

// Turns the canvas font by Angle tenths of a degree (counterclockwise).
void SetFontAngle(TCanvas& Canvas, int Angle);
// Text at (x, y) turned by Angle tenths of a degree; the canvas font stays.
void TextOutAngle(TCanvas& Canvas, int x, int y, int Angle, const std::string& Text);

// The column and row under a screen point, counted from the first (fixed
// ones included, scrolling not): -1 left of or above the grid, the last one
// right of or below it.
void GridCellAtPoint(const TStringGrid& Grid, TPoint ScreenPoint, int& Column, int& Row);

// True when right > left and bottom > top.
bool RectIsValid(const TRect& R);

// The control as it paints itself, put on the clipboard as a picture.
void ControlToBitmap(TWinControl& Control);
void ControlSnapshot(TWinControl& Control);
// The canvas rectangle (x1, y1)-(x2, y2) put on the clipboard as a picture;
// an empty or inverted rectangle puts nothing there.
void CopyRectToClipboard(TCanvas& Canvas, int x1, int y1, int x2, int y2);

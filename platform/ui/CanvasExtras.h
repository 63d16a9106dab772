#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

// A rectangle outlined with the pen and hatched with forward diagonals
// (down from left to right, 8 pixels apart) in the brush colour, with the
// ground between the lines left as it was.
void HatchedRectangle(TCanvas& canvas, int x1, int y1, int x2, int y2);

// The point of the screen as the control's own client coordinates: the form
// lies at its Left and Top on the screen, without a window frame.
TPoint ScreenToClient(const TControl& control, TPoint screenPoint);

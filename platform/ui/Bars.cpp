/*
 * Implements a scroll bar and a track bar on a shared TBarRange, which keeps Min, Max and Position
 * consistent and converts between pixels and positions. Every setter of either control ends in
 * TBarRange::Set. OnChange fires only when Set reports that Position moved and the control is not
 * loading. The scroll bar routes mouse and key moves through Scroll and OnScroll first; the track
 * bar sets them directly.
 */
#include "platform/ui/Bars.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

bool TBarRange::Set(int position, int min, int max) {
  Min = min;
  // A Max below Min is raised to Min, so Set(5, 10, 3) gives the range 10..10 with Position 10.
  Max = std::max(min, max);
  const int clamped = std::clamp(position, Min, Max);
  // Only a change of Position is reported; a new Min or Max alone answers false.
  if (clamped == Position) return false;
  Position = clamped;
  return true;
}

int TBarRange::PositionAlong(int along, int travel) const {
  if (travel <= 0) return Min;
  const long range = Max - Min;
  // Adding travel before dividing by 2*travel rounds half up. With range 0..10 and travel 100,
  // along 35 gives (700 + 100) / 200 = 4, and along 33 gives 760 / 200 = 3. Points beyond either
  // end are clamped to Min or Max.
  return Min + static_cast<int>((static_cast<long>(std::clamp(along, 0, travel)) * range * 2 + travel) / (2L * travel));
}

int TBarRange::OffsetIn(int travel) const {
  const int range = Max - Min;
  // Truncates, and an empty range gives 0. Example: travel 70, range 0..100 and Position 50 give
  // 35.
  return range > 0 ? travel * (Position - Min) / range : 0;
}

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 121, 17);
}

TScrollBar::~TScrollBar() = default;

void TScrollBar::SetKind(TScrollBarKind value) {
  if (value == kind_) return;
  kind_ = value;
  // Width and height are swapped so the bar keeps its shape when turned, except while loading.
  if (!Loading()) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

void TScrollBar::SetMin(int value) { SetParams(range_.Position, value, std::max(value, range_.Max)); }
// A Max below Min pulls Min down to it, so the range never inverts.
void TScrollBar::SetMax(int value) { SetParams(range_.Position, std::min(range_.Min, value), value); }
void TScrollBar::SetPosition(int value) { SetParams(value, range_.Min, range_.Max); }

void TScrollBar::SetParams(int position, int min, int max) {
  if (range_.Set(position, min, max)) {
    Invalidate();
    if (!Loading() && OnChange) OnChange(this);
  }
  // Repaints even when Position stayed, since a new Min or Max alone moves the thumb.
  Invalidate();
}

void TScrollBar::SetPageSize(int value) {
  pageSize_ = std::max(0, value);
  Invalidate();
}

// Each arrow button is as long as the bar is thick, but at most a third of the bar's length.
int TScrollBar::ArrowLength() const { return kind_ == sbHorizontal ? std::min(Height(), Width() / 3) : std::min(Width(), Height() / 3); }

TRect TScrollBar::ThumbRect() const {
  const int arrow = ArrowLength();
  const int length = (kind_ == sbHorizontal ? Width() : Height()) - 2 * arrow;
  const int range = range_.Max - range_.Min;
  // The thumb is the page's share of the track when a page size is set, otherwise as long as an
  // arrow, and never under 8 pixels. Example: a horizontal bar of 121 by 17 gives arrow 17 and
  // track 87. With no page the thumb is 17; a page of 100 over range 100 gives 87 * 100 / 200 =
  // 43.
  const int thumb = std::clamp(range > 0 && pageSize_ > 0 ? length * pageSize_ / (range + pageSize_) : arrow, 8,
                               std::max(8, length));
  const int offset = range_.OffsetIn(length - thumb);
  if (kind_ == sbHorizontal) return Bounds(arrow + offset, 0, thumb, Height());
  return Bounds(0, arrow + offset, Width(), thumb);
}

int TScrollBar::PositionAtPos(int x, int y) const {
  const int arrow = ArrowLength();
  const int thumb = kind_ == sbHorizontal ? ThumbRect().Width() : ThumbRect().Height();
  const int length = (kind_ == sbHorizontal ? Width() : Height()) - 2 * arrow - thumb;
  // Measured from the thumb's centre, so the thumb centres under the pointer.
  const int along = (kind_ == sbHorizontal ? x : y) - arrow - thumb / 2;
  return range_.PositionAlong(along, length);
}

void TScrollBar::Scroll(TScrollCode code, int position) {
  int asked = std::clamp(position, range_.Min, range_.Max);
  // OnScroll gets asked by reference and may replace it; SetPosition clamps whatever value it
  // leaves.
  if (OnScroll && !Loading()) OnScroll(this, code, asked);
  SetPosition(asked);
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int arrow = ArrowLength();
    const int along = kind_ == sbHorizontal ? x : y;
    const int length = kind_ == sbHorizontal ? Width() : Height();
    // The arrows step by SmallChange. Anywhere else jumps to that point and starts a drag, which
    // ends on MouseUp with scEndScroll.
    if (along < arrow) {
      Scroll(scLineUp, range_.Position - SmallChange);
    } else if (along >= length - arrow) {
      Scroll(scLineDown, range_.Position + SmallChange);
    } else {
      dragging_ = true;
      Scroll(scTrack, PositionAtPos(x, y));
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
  if (dragging_) Scroll(scTrack, PositionAtPos(x, y));
  TWinControl::MouseMove(shift, x, y);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (dragging_) {
    dragging_ = false;
    Scroll(scEndScroll, range_.Position);
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TScrollBar::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The base handler runs first, and if it sets key to 0 no arrow matches. A handled arrow key is
  // zeroed so it goes no further.
  if (key == VK_LEFT || key == VK_UP) Scroll(scLineUp, range_.Position - SmallChange);
  else if (key == VK_RIGHT || key == VK_DOWN) Scroll(scLineDown, range_.Position + SmallChange);
  else return;
  key = 0;
}

void TScrollBar::PaintControl(TCanvas& canvas) {
  canvas.Brush = TBrush{clScrollBar, bsSolid};
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  const int arrow = ArrowLength();
  const TRect first = kind_ == sbHorizontal ? Rect(0, 0, arrow, Height()) : Rect(0, 0, Width(), arrow);
  const TRect last = kind_ == sbHorizontal ? Rect(Width() - arrow, 0, Width(), Height())
                                           : Rect(0, Height() - arrow, Width(), Height());
  for (const TRect& r : {first, last, ThumbRect()}) {
    canvas.Brush = TBrush{clBtnFace, bsSolid};
    canvas.FillRect(r);
    DrawBevel(canvas, r, true, 1);
  }
  canvas.Pen = TPen{IsEnabledOnScreen() ? clBtnText : clGrayText, 1, psSolid};
  canvas.Brush = TBrush{canvas.Pen.Color, bsSolid};
  const int c1x = (first.Left + first.Right) / 2, c1y = (first.Top + first.Bottom) / 2;
  const int c2x = (last.Left + last.Right) / 2, c2y = (last.Top + last.Bottom) / 2;
  // Arrow heads are triangles with a half-size of at least 2 pixels; an arrow of 17 gives 3.
  const int a = std::max(2, arrow / 5);
  if (kind_ == sbHorizontal) {
    canvas.Polygon({{c1x - a, c1y}, {c1x + a, c1y - a}, {c1x + a, c1y + a}});
    canvas.Polygon({{c2x + a, c2y}, {c2x - a, c2y - a}, {c2x - a, c2y + a}});
  } else {
    canvas.Polygon({{c1x, c1y - a}, {c1x - a, c1y + a}, {c1x + a, c1y + a}});
    canvas.Polygon({{c2x, c2y + a}, {c2x - a, c2y - a}, {c2x + a, c2y - a}});
  }
}

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 100, 25);
}

TTrackBar::~TTrackBar() = default;

void TTrackBar::SetOrientation(TTrackBarOrientation value) {
  orientation_ = value;
  Invalidate();
}

void TTrackBar::SetMin(int value) {
  // SetRange repaints only when Position changed, so a new Min or Max alone is repainted here.
  SetRange(range_.Position, value, std::max(value, range_.Max));
  Invalidate();
}

void TTrackBar::SetMax(int value) {
  SetRange(range_.Position, std::min(range_.Min, value), value);
  Invalidate();
}

void TTrackBar::SetPosition(int value) { SetRange(value, range_.Min, range_.Max); }

void TTrackBar::SetRange(int position, int min, int max) {
  if (!range_.Set(position, min, max)) return;
  Invalidate();
  if (!Loading() && OnChange) OnChange(this);
}

namespace {
constexpr int ThumbLength = 11;
}

int TTrackBar::PositionAtPos(int x, int y) const {
  const int length = (orientation_ == trHorizontal ? Width() : Height()) - ThumbLength;
  // Offset by half the thumb so a click centres the thumb on the pointer. Example: width 100 gives
  // travel 89, and x 50 over range 0..10 gives (45 * 20 + 89) / 178 = 5.
  const int along = (orientation_ == trHorizontal ? x : y) - ThumbLength / 2;
  return range_.PositionAlong(along, length);
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    dragging_ = true;
    SetPosition(PositionAtPos(x, y));
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TTrackBar::MouseMove(TShiftState shift, int x, int y) {
  if (dragging_) SetPosition(PositionAtPos(x, y));
  TWinControl::MouseMove(shift, x, y);
}

void TTrackBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  dragging_ = false;
  TWinControl::MouseUp(button, shift, x, y);
}

void TTrackBar::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // Unlike on the scroll bar, Up raises the position here and Down lowers it.
  if (key == VK_LEFT || key == VK_DOWN) SetPosition(range_.Position - 1);
  else if (key == VK_RIGHT || key == VK_UP) SetPosition(range_.Position + 1);
  else return;
  key = 0;
}

bool TTrackBar::TakesFocusOnClick() const { return true; }

void TTrackBar::PaintControl(TCanvas& canvas) {
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  const bool horizontal = orientation_ == trHorizontal;
  const int length = (horizontal ? Width() : Height()) - ThumbLength;
  const int offset = range_.OffsetIn(length);
  // The groove starts and ends half a thumb in, so the thumb's centre stays on it at Min and at
  // Max.
  const TRect groove = horizontal ? Rect(ThumbLength / 2, Height() / 2 - 2, Width() - ThumbLength / 2, Height() / 2 + 2)
                                  : Rect(Width() / 2 - 2, ThumbLength / 2, Width() / 2 + 2, Height() - ThumbLength / 2);
  DrawBevel(canvas, groove, false, 1);
  const TRect thumb = horizontal ? Bounds(offset, 2, ThumbLength, Height() - 4) : Bounds(2, offset, Width() - 4, ThumbLength);
  canvas.Brush = TBrush{clBtnFace, bsSolid};
  canvas.FillRect(thumb);
  DrawBevel(canvas, thumb, true, 1);
}

/*
 * Implements check boxes, radio and check groups, and combo boxes drawn on a TCanvas. The groups
 * share TCustomItemGroup, which lays out items in columns and draws each through DrawMark. Each
 * subclass keeps its own selection state and resyncs it through ItemsChanged when the list
 * changes. While Loading(), setters store and repaint but raise no events.
 */
#include "platform/ui/Choices.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

namespace {
// −1 is allowed and means no item. Anything else must lie in [0, count).
void CheckItemIndex(int value, int count) {
  if (value < -1 || value >= count)
    throw EListError("List index (" + std::to_string(value) + ") out of bounds");
}

// The tick box or radio mark of an item, box at (x, y), `size` pixels.
void DrawMark(TCanvas& canvas, int x, int y, int size, bool marked, bool round, bool enabled) {
  canvas.Pen = TPen{clBtnShadow, 1, psSolid};
  canvas.Brush = TBrush{enabled ? clWindow : clBtnFace, bsSolid};
  if (round) canvas.Ellipse(x, y, x + size, y + size);
  else canvas.Rectangle(x, y, x + size, y + size);
  if (!marked) return;
  const TColor ink = enabled ? clWindowText : clGrayText;
  if (round) {
    canvas.Pen.Color = ink;
    canvas.Brush.Color = ink;
    // For size 13 the inset is 4, so the dot fills 4 to 9 within the box.
    const int inset = size / 4 + 1;
    canvas.Ellipse(x + inset, y + inset, x + size - inset, y + size - inset);
    return;
  }
  // The tick is two strokes, a short one down and a long one up, at least 2 pixels wide.
  canvas.Pen = TPen{ink, std::max(2, size / 7), psSolid};
  canvas.Line(x + size / 5, y + size / 2, x + size * 2 / 5, y + size * 3 / 4);
  canvas.Line(x + size * 2 / 5, y + size * 3 / 4, x + size * 4 / 5, y + size / 4);
}

// Marks follow the font height but stay between 11 and 24 pixels.
int MarkSize(const TFont& font) { return std::clamp(font.PixelHeight(), 11, 24); }
}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 90, 19);
  SetParentColor(true);
}

TCheckBox::~TCheckBox() = default;

void TCheckBox::SetChecked(bool value) {
  // Setting the same value does nothing. The repaint comes before the Loading test, so a loaded
  // state is still drawn.
  if (value == checked_) return;
  checked_ = value;
  Invalidate();
  if (Loading()) return;
  if (OnChange) OnChange(this);
  // The base Click is called directly, so this does not loop back into the toggling override.
  TWinControl::Click();
}

// Each click flips the state through SetChecked, so the change events fire too.
void TCheckBox::Click() { SetChecked(!checked_); }

void TCheckBox::MouseClick(int, int) { Click(); }

void TCheckBox::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // Space is cleared after the base handler has seen it, so it toggles once and goes no further.
  if (key == ' ') {
    key = 0;
    Click();
  }
}

bool TCheckBox::TakesFocusOnClick() const { return true; }

std::vector<TShownText> TCheckBox::ShownTexts() const {
  const int size = MarkSize(Font());
  // The caption starts 5 pixels right of the mark and is centred vertically.
  return {FitText(Font(), Caption(), Rect(size + 5, 0, Width(), Height()), Height(), taLeftJustify, tlCenter)};
}

void TCheckBox::PaintControl(TCanvas& canvas) {
  const int size = MarkSize(Font());
  const bool enabled = IsEnabledOnScreen();
  DrawMark(canvas, 1, (Height() - size) / 2, size, checked_, false, enabled);
  canvas.Font.Assign(Font());
  if (!enabled) canvas.Font.SetColor(clGrayText);
  DrawShownText(canvas, ShownTexts().front());
  if (Focused()) {
    canvas.Pen = TPen{clBtnShadow, 1, psDot};
    canvas.Brush.Style = bsClear;
    // The dotted focus frame starts 3 pixels right of the mark and surrounds the caption area.
    canvas.Rectangle(Rect(size + 3, 0, Width(), Height()));
  }
}

TCustomItemGroup::TCustomItemGroup(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 185, 105);
  // Every change to the items resyncs the subclass state and repaints.
  items_.OnChange = [this] {
    ItemsChanged();
    Invalidate();
  };
}

// The list's callback is cleared so it no longer calls into this group once destruction has begun.
TCustomItemGroup::~TCustomItemGroup() { items_.OnChange = nullptr; }

void TCustomItemGroup::SetColumns(int value) {
  columns_ = std::max(1, value);
  Invalidate();
}

TRect TCustomItemGroup::ClientRect() const {
  // Items start below one caption line. The max calls keep the rectangle from being inverted when
  // the group is small.
  const int top = Font().PixelHeight() + 2;
  return Rect(2, top, std::max(2, Width() - 2), std::max(top, Height() - 2));
}

TRect TCustomItemGroup::ItemRect(int index) const {
  const TRect client = ClientRect();
  const int count = items_.Count();
  if (index < 0 || index >= count) return {};
  // Left to right, then top to bottom.
  const int rows = (count + columns_ - 1) / columns_;
  const int column = index % columns_, row = index / columns_;
  const int w = client.Width() / columns_, h = rows > 0 ? client.Height() / rows : 0;
  return Bounds(client.Left + column * w, client.Top + row * h, w, h);
}

int TCustomItemGroup::ItemAtPos(int x, int y) const {
  // Returns the first item whose rectangle holds the point, or −1 when none does.
  for (int i = 0; i < items_.Count(); ++i)
    if (ItemRect(i).Contains(x, y)) return i;
  return -1;
}

bool TCustomItemGroup::TakesFocusOnClick() const { return true; }

void TCustomItemGroup::PaintFrame(TCanvas& canvas) {
  // The frame line passes through the middle of the caption height.
  DrawGroupFrame(canvas, {Width(), Height()}, canvas.TextHeight("Ag") / 2, GroupCaption(Font(), Caption(), Width()),
                 EffectiveColor());
}

std::vector<TShownText> TCustomItemGroup::ShownTexts() const {
  std::vector<TShownText> texts{GroupCaption(Font(), Caption(), Width())};
  for (int i = 0; i < items_.Count(); ++i) texts.push_back(ItemText(i));
  return texts;
}

TShownText TCustomItemGroup::ItemText(int index) const {
  const TRect r = ItemRect(index);
  const int size = MarkSize(Font());
  return FitText(Font(), items_[index], Rect(r.Left + size + 8, r.Top, r.Right, r.Bottom), r.Height(), taLeftJustify,
                 tlCenter);
}

void TCustomItemGroup::PaintItem(TCanvas& canvas, int index, bool marked, bool round) {
  const TRect r = ItemRect(index);
  const int size = MarkSize(Font());
  const bool enabled = IsEnabledOnScreen();
  DrawMark(canvas, r.Left + 4, r.Top + (r.Height() - size) / 2, size, marked, round, enabled);
  canvas.Font.Assign(Font());
  if (!enabled) canvas.Font.SetColor(clGrayText);
  DrawShownText(canvas, ItemText(index));
}

TRadioGroup::TRadioGroup(TComponent* AOwner) : TCustomItemGroup(AOwner) {}
TRadioGroup::~TRadioGroup() = default;

void TRadioGroup::SetItemIndex(int value) {
  CheckItemIndex(value, Items().Count());
  // −1 clears the selection, and out-of-range values throw before anything changes.
  if (value == itemIndex_) return;
  itemIndex_ = value;
  Invalidate();
  if (Loading()) return;
  if (OnSelectionChanged) OnSelectionChanged(this);
  // Click runs after OnSelectionChanged, and neither runs while Loading().
  Click();
}

void TRadioGroup::ItemsChanged() {
  // The selection is dropped only when its item no longer exists. A removal earlier in the list
  // keeps the same index.
  if (itemIndex_ >= Items().Count()) itemIndex_ = -1;
}

void TRadioGroup::MouseClick(int x, int y) {
  // Clicks arrive in client coordinates, and item rectangles are in control coordinates. A click
  // between items does nothing.
  const TPoint own = ClientToControl({x, y});
  const int index = ItemAtPos(own.X, own.Y);
  if (index >= 0) SetItemIndex(index);
}

void TRadioGroup::KeyDown(int& key, TShiftState shift) {
  TCustomItemGroup::KeyDown(key, shift);
  if (key == VK_DOWN || key == VK_RIGHT) {
    // Arrows stop at the first and last item, but the key is still consumed there. Other keys
    // return without being consumed.
    if (itemIndex_ + 1 < Items().Count()) SetItemIndex(itemIndex_ + 1);
  } else if (key == VK_UP || key == VK_LEFT) {
    if (itemIndex_ > 0) SetItemIndex(itemIndex_ - 1);
  } else {
    return;
  }
  key = 0;
}

void TRadioGroup::PaintControl(TCanvas& canvas) {
  PaintFrame(canvas);
  for (int i = 0; i < Items().Count(); ++i) PaintItem(canvas, i, i == itemIndex_, true);
}

TCheckGroup::TCheckGroup(TComponent* AOwner) : TCustomItemGroup(AOwner) {}
TCheckGroup::~TCheckGroup() = default;

bool TCheckGroup::Checked(int index) const {
  CheckItemIndex(index, Items().Count());
  if (index < 0) throw EListError("List index (-1) out of bounds");
  // checked_ can be shorter than the item list until ItemsChanged runs, and missing entries read
  // as unchecked.
  return static_cast<std::size_t>(index) < checked_.size() && checked_[static_cast<std::size_t>(index)];
}

void TCheckGroup::SetChecked(int index, bool value) {
  CheckItemIndex(index, Items().Count());
  if (index < 0) throw EListError("List index (-1) out of bounds");
  // Resizing first makes sure the index exists in checked_. This only repaints and raises no
  // event.
  ItemsChanged();
  checked_[static_cast<std::size_t>(index)] = value;
  Invalidate();
}

// Growing the list adds unchecked entries, and shrinking it drops the states at the end.
void TCheckGroup::ItemsChanged() { checked_.resize(static_cast<std::size_t>(Items().Count()), false); }

void TCheckGroup::MouseClick(int x, int y) {
  const TPoint own = ClientToControl({x, y});
  const int index = ItemAtPos(own.X, own.Y);
  // A click off every item acts as a plain click on the group.
  if (index < 0) {
    Click();
    return;
  }
  // OnItemClick runs after the toggle, so the handler sees the new state.
  SetChecked(index, !Checked(index));
  if (OnItemClick) OnItemClick(this, index);
}

void TCheckGroup::PaintControl(TCanvas& canvas) {
  PaintFrame(canvas);
  for (int i = 0; i < Items().Count(); ++i) PaintItem(canvas, i, Checked(i), false);
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 100, 23);
  items_.OnChange = [this] {
    // A selection past the new end of the list becomes −1.
    if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
    Invalidate();
  };
}

TComboBox::~TComboBox() { items_.OnChange = nullptr; }

void TComboBox::SetStyle(TComboBoxStyle value) {
  style_ = value;
  Invalidate();
}

void TComboBox::SetItemIndex(int value) {
  CheckItemIndex(value, items_.Count());
  if (value == itemIndex_) return;
  itemIndex_ = value;
  // selecting_ stops TextChanged from recomputing the index or raising OnChange while the text
  // follows the item.
  selecting_ = true;
  SetText(value >= 0 ? items_[value] : std::string());
  selecting_ = false;
  Invalidate();
}

void TComboBox::TextChanged() {
  // Typed text selects the item whose text IndexOf finds, or −1 when none matches.
  if (!selecting_) itemIndex_ = items_.IndexOf(Text());
  if (!selecting_ && !Loading() && OnChange) OnChange(this);
}

int TComboBox::ItemHeight() const { return Font().PixelHeight() + 6; }

// The edit is one row plus a 2-pixel frame, and is never taller than the control.
TRect TComboBox::EditRect() const { return Rect(0, 0, Width(), std::min(Height(), ItemHeight() + 2)); }

// A list without room for one whole row is left out, and with it the area
// under the edit: it is neither drawn nor touched.
bool TComboBox::ListShown() const { return Height() - EditRect().Bottom >= ItemHeight(); }

// The list fills everything below the edit.
TRect TComboBox::ListRect() const { return Rect(0, EditRect().Bottom, Width(), Height()); }

TRect TComboBox::RowRect(int index) const {
  const int line = ItemHeight();
  const TRect list = ListRect();
  // Rows are ItemHeight tall and inset 2 pixels on each side for the frame. Row 0 starts at the
  // list top.
  return Rect(2, list.Top + index * line, Width() - 2, list.Top + (index + 1) * line);
}

bool TComboBox::HitTest(int x, int y) const {
  // With no list shown, only the edit area takes hits, so clicks below it pass through.
  return (ListShown() ? Rect(0, 0, Width(), Height()) : EditRect()).Contains(x, y);
}

int TComboBox::ItemAtPos(int x, int y) const {
  if (!ListShown()) return -1;
  const TRect list = ListRect();
  if (x < 0 || x >= Width() || y < list.Top || y >= list.Bottom) return -1;
  const int index = (y - list.Top) / ItemHeight();
  // Points below the last item give −1.
  return index < items_.Count() ? index : -1;
}

void TComboBox::MouseClick(int x, int y) {
  const int index = ItemAtPos(x, y);
  // Clicking the selected row, or outside every row, raises no event.
  if (index < 0 || index == itemIndex_) return;
  SetItemIndex(index);
  if (Loading()) return;
  // OnSelect runs before OnChange, and both wait until loading ends.
  if (OnSelect) OnSelect(this);
  if (OnChange) OnChange(this);
}

bool TComboBox::TakesFocusOnClick() const { return true; }
TColor TComboBox::DefaultColor() const { return clWindow; }

void TComboBox::PaintControl(TCanvas& canvas) {
  const TRect edit = EditRect();
  const bool listShown = ListShown();
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  // Without a list, only the edit is filled, so the area below stays untouched.
  canvas.FillRect(listShown ? Rect(0, 0, Width(), Height()) : edit);
  DrawSunkenFrame(canvas, edit);
  DrawTextIn(canvas, Rect(4, 1, Width() - 4, edit.Bottom - 1), Text(), taLeftJustify, tlCenter);
  if (!listShown) return;
  DrawSunkenFrame(canvas, ListRect());
  for (int i = 0; i < items_.Count(); ++i) {
    const TRect r = RowRect(i);
    // Rows that start below the list are skipped, but a partly visible last row is still drawn.
    if (r.Top >= ListRect().Bottom) break;
    DrawListRow(canvas, r, items_[i], i == itemIndex_, Font().Color());
  }
}

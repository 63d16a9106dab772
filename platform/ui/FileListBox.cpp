/*
 * Fills a file list from a folder and draws it as rows. UpdateFileList reads the folder's regular
 * files, keeps those matching any ';'-separated mask, sorts them and rebuilds items_, then
 * restores the selection by name. Clicks, index setters and painting all use itemIndex_ and
 * topIndex_ as indexes into items_. Each painted row is fitted to the row height, then shortened
 * in the middle if still too wide.
 */
#include "platform/ui/FileListBox.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/ui/Drawing.h"

namespace {
std::vector<std::string> SplitMasks(const std::string& mask) {
  std::vector<std::string> masks;
  std::stringstream stream(mask);
  std::string part;
  while (std::getline(stream, part, ';'))
    if (!part.empty()) masks.push_back(part);
  // An empty mask, or one made only of separators such as ";;", matches everything.
  if (masks.empty()) masks.push_back("*");
  return masks;
}

bool MatchesAny(const std::vector<std::string>& masks, const std::string& name) {
  for (const auto& m : masks) {
    // "*.*" means every file, also those without a dot.
    if (m == "*.*" || m == "*") return true;
    // Flags 0: wildcards may match a leading dot, and case counts.
    if (fnmatch(m.c_str(), name.c_str(), 0) == 0) return true;
  }
  return false;
}
}  // namespace

TFileListBox::TFileListBox(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 150, 100);
}

TFileListBox::~TFileListBox() = default;

void TFileListBox::SetDirectory(const std::string& value) {
  directory_ = value;
  UpdateFileList();
}

void TFileListBox::SetMask(const std::string& value) {
  mask_ = value;
  UpdateFileList();
}

void TFileListBox::UpdateFileList() {
  // The selected name is read before items_ is cleared, so it can be looked up afterwards.
  const std::string selected = itemIndex_ >= 0 ? items_[itemIndex_] : std::string();
  std::vector<std::string> names;
  const auto masks = SplitMasks(mask_);
  std::error_code error;
  if (!directory_.empty()) {
    // Errors are collected in error instead of thrown: a missing or unreadable folder gives no
    // names, and a failure midway keeps the names read so far.
    for (std::filesystem::directory_iterator it(directory_, error), end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      // Entries whose type can't be read are skipped, as are folders and other non-regular
      // entries.
      if (!it->is_regular_file(typeError)) continue;
      const std::string name = it->path().filename().string();
      if (MatchesAny(masks, name)) names.push_back(name);
    }
  }
  // Byte-wise order, so "B.tst" sorts before "a.tst".
  std::sort(names.begin(), names.end());
  items_.BeginUpdate();
  items_.Clear();
  for (const auto& name : names) items_.Add(name);
  items_.EndUpdate();
  // The selection follows the name, not the old index, so new files sorted before it don't move
  // it.
  itemIndex_ = selected.empty() ? -1 : items_.IndexOf(selected);
  // TopIndex is kept within the new list; an empty list gives 0.
  topIndex_ = std::clamp(topIndex_, 0, std::max(0, items_.Count() - 1));
  Invalidate();
}

void TFileListBox::SetItemIndex(int value) {
  if (value < -1 || value >= items_.Count())
    throw EListError("List index (" + std::to_string(value) + ") out of bounds");
  // Setting the current index again does nothing; unlike a click, this never fires OnChange.
  if (value == itemIndex_) return;
  itemIndex_ = value;
  Invalidate();
}

std::string TFileListBox::FileName() const {
  if (itemIndex_ < 0) return {};
  return (std::filesystem::path(directory_) / items_[itemIndex_]).string();
}

void TFileListBox::SetTopIndex(int value) {
  const int clamped = std::clamp(value, 0, std::max(0, items_.Count() - 1));
  if (clamped == topIndex_) return;
  topIndex_ = clamped;
  Invalidate();
}

int TFileListBox::ItemHeight() const { return Font().PixelHeight() + 6; }

int TFileListBox::ItemAtPos(int x, int y) const {
  if (x < 2 || x >= Width() - 2 || y < 2 || y >= Height() - 2) return -1;
  // Rows start 2 pixels down, inside the frame: ItemHeight 19, y 40 and TopIndex 3 give 3 + 38/19
  // = 5.
  const int index = topIndex_ + (y - 2) / ItemHeight();
  return index < items_.Count() ? index : -1;
}

void TFileListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    const int index = ItemAtPos(x, y);
    // Only a click on a different entry changes the selection and fires OnChange; a click below
    // the last entry gives -1 and changes nothing.
    if (index >= 0 && index != itemIndex_) {
      itemIndex_ = index;
      Invalidate();
      if (OnChange) OnChange(this);
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

bool TFileListBox::TakesFocusOnClick() const { return true; }
TColor TFileListBox::DefaultColor() const { return clWindow; }

std::vector<TShownText> TFileListBox::ShownTexts() const {
  std::vector<TShownText> rows;
  const int line = ItemHeight();
  // Stops after the last item or at the bottom inside the frame; the last row's area is cut at the
  // frame.
  for (int i = topIndex_, y = 2; i < items_.Count() && y < Height() - 2; ++i, y += line) {
    const TRect area = Rect(4, y, Width() - 2, std::min(Height() - 2, y + line));
    TShownText row = FitText(Font(), items_[i], area, line, taLeftJustify, tlCenter);
    // Shortened in the font at the height FitText chose, so the ellipsis is measured as the row is
    // drawn.
    row.Text = EllipsizeMiddle(FontAtHeight(Font(), row.Height), row.Text, area.Width());
    rows.push_back(row);
  }
  return rows;
}

void TFileListBox::PaintControl(TCanvas& canvas) {
  const TRect all = Rect(0, 0, Width(), Height());
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(all);
  DrawSunkenFrame(canvas, all);
  const std::vector<TShownText> rows = ShownTexts();
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const TShownText& row = rows[k];
    const int height = canvas.Font.Height();
    // Each row switches the canvas font to its own height and restores it afterwards, so later
    // drawing sees the original height.
    canvas.Font.SetHeight(row.Height);
    DrawListRow(canvas, Rect(2, row.Area.Top, Width() - 2, row.Area.Bottom), row.Text,
                topIndex_ + static_cast<int>(k) == itemIndex_, Font().Color());
    canvas.Font.SetHeight(height);
  }
}

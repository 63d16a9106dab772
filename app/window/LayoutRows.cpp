/*
 * Appends recurring groups of description rows to a caller's vector at fixed pixel offsets:
 * captioned numeric edits in a column, a two-by-two grid, and four address-byte edits with dot
 * captions.
 */
#include "app/window/LayoutRows.h"

#include <string>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {

constexpr int RowPitch = 34;
constexpr int EditHeight = 28;
constexpr int CaptionTopOffset = 6;  // centres a 13-pixel caption on the edit

}  // namespace

// Each entry sits RowPitch below the last. With top 10, the first edit is at 10 and its caption at
// 16, and the second edit is at 44. The default caption width is 200 - 4 = 196. A null Label adds
// no caption but still takes the row.
void AddEditRows(std::vector<TControlDesc>& rows, const char* parent, int top, const std::vector<TEditRowDesc>& edits,
                 TEditColumn column) {
  for (const TEditRowDesc& e : edits) {
    if (e.Label != nullptr) {
      rows.push_back({TUnbound<TLabel>{}, e.Label, parent, {4, top + CaptionTopOffset, column.Left - 4, 17}, e.Caption});
    }
    rows.push_back(
        {e.Field, e.Name, parent, {column.Left, top, column.Width, EditHeight}, "", {.Precision = e.Precision}});
    top += RowPitch;
  }
}

// Even indices go left at 4 and odd ones at 138. Indices 0 and 1 are at top 2, and 2 and 3 at 36.
// Each edit starts 52 pixels right of its caption and is 76 wide.
void AddEditGrid(std::vector<TControlDesc>& rows, const char* parent, const std::array<TEditRowDesc, 4>& edits) {
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const TEditRowDesc& e = edits[i];
    const int left = i % 2 == 0 ? 4 : 138;
    const int top = i < 2 ? 2 : 2 + RowPitch;
    rows.push_back({TUnbound<TLabel>{}, e.Label, parent, {left, top + CaptionTopOffset, 52, 17}, e.Caption});
    rows.push_back({e.Field, e.Name, parent, {left + 52, top, 76, EditHeight}, "", {.Precision = e.Precision}});
  }
}

// Byte i sits at 4 + 66i, that is 4, 70, 136 and 202. A dot follows every byte but the last, named
// dotPrefix plus 1 to 3. The temporary string lives until the row's constructor copies it into
// Name.
void AddAddressBytes(std::vector<TControlDesc>& rows, const char* parent, const char* dotPrefix,
                     const std::array<TIntEditRef, 4>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int left = 4 + static_cast<int>(i) * 66;
    rows.push_back({bytes[i].Field, bytes[i].Name, parent, {left, 8, 50, EditHeight + 4}});
    if (i + 1 < bytes.size()) {
      rows.push_back({TUnbound<TLabel>{}, (dotPrefix + std::to_string(i + 1)).c_str(), parent,
                      {left + 52, 0, 12, 40}, ".", {.FontHeight = 33}});
    }
  }
}

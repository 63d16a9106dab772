/*
 * Keeps a string grid's cells in one row-major vector of ColCount * RowCount strings beside
 * per-column widths and per-row heights, and resizes them together whenever a count changes. Cell
 * access goes through IndexOf, which throws EListError for an index outside the grid; layout
 * queries sum the widths and heights of the cells before a position. A click on a non-fixed cell
 * selects it and fires OnSelectCell, and painting walks rows and columns from the top left,
 * stopping at the control's size.
 */
#include "platform/ui/Grid.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

TStringGrid::TStringGrid(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 200, 100);
  // Builds the initial 5 by 5 cells and sizes from the defaults; the vectors start empty, so
  // nothing is copied.
  Resize();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::Resize() {
  std::vector<std::string> cells(static_cast<std::size_t>(colCount_) * static_cast<std::size_t>(rowCount_));
  // Old dimensions come from the size vectors, which still hold the previous counts when Resize
  // runs.
  const int oldCols = colWidths_.empty() ? 0 : static_cast<int>(colWidths_.size());
  const int oldRows = rowHeights_.empty() ? 0 : static_cast<int>(rowHeights_.size());
  // Only the overlap of old and new grids is copied, each cell moved from stride oldCols to stride
  // colCount_.
  for (int r = 0; r < std::min(oldRows, rowCount_); ++r)
    for (int c = 0; c < std::min(oldCols, colCount_); ++c)
      cells[static_cast<std::size_t>(r) * colCount_ + c] = cells_[static_cast<std::size_t>(r) * oldCols + c];
  cells_ = std::move(cells);
  colWidths_.resize(static_cast<std::size_t>(colCount_), defaultColWidth_);
  rowHeights_.resize(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
  Invalidate();
}

void TStringGrid::SetColCount(int value) {
  // Negative counts become 0.
  value = std::max(0, value);
  if (value == colCount_) return;
  // Keep the cells: Resize reads the old layout from the current sizes.
  const int oldCols = colCount_;
  // A copy, because the new vector is filled while the old cells are still read at the old stride.
  std::vector<std::string> old = cells_;
  colCount_ = value;
  std::vector<std::string> cells(static_cast<std::size_t>(colCount_) * rowCount_);
  for (int r = 0; r < rowCount_; ++r)
    for (int c = 0; c < std::min(oldCols, colCount_); ++c)
      cells[static_cast<std::size_t>(r) * colCount_ + c] = old[static_cast<std::size_t>(r) * oldCols + c];
  cells_ = std::move(cells);
  colWidths_.resize(static_cast<std::size_t>(colCount_), defaultColWidth_);
  // Fixed columns may not exceed the new column count; SetRowCount does the same for rows.
  fixedCols_ = std::min(fixedCols_, colCount_);
  Invalidate();
}

void TStringGrid::SetRowCount(int value) {
  value = std::max(0, value);
  if (value == rowCount_) return;
  rowCount_ = value;
  // Rows are the outer order, so adding or dropping trailing rows keeps every remaining cell in
  // place; new cells are empty strings.
  cells_.resize(static_cast<std::size_t>(colCount_) * rowCount_);
  rowHeights_.resize(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
  fixedRows_ = std::min(fixedRows_, rowCount_);
  Invalidate();
}

void TStringGrid::SetFixedCols(int value) {
  fixedCols_ = std::clamp(value, 0, colCount_);
  Invalidate();
}

void TStringGrid::SetFixedRows(int value) {
  fixedRows_ = std::clamp(value, 0, rowCount_);
  Invalidate();
}

void TStringGrid::SetDefaultColWidth(int value) {
  defaultColWidth_ = value;
  // Replaces every column width, including ones set one by one through SetColWidths.
  std::fill(colWidths_.begin(), colWidths_.end(), value);
  Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int value) {
  defaultRowHeight_ = value;
  std::fill(rowHeights_.begin(), rowHeights_.end(), value);
  Invalidate();
}

namespace {
void CheckCell(int index, int count) {
  // Both negative and too-large indexes throw: index 5 in a 5-column grid fails.
  if (index < 0 || index >= count) throw EListError("Grid index (" + std::to_string(index) + ") out of range");
}
}  // namespace

int TStringGrid::ColWidths(int col) const {
  CheckCell(col, colCount_);
  return colWidths_[static_cast<std::size_t>(col)];
}

void TStringGrid::SetColWidths(int col, int width) {
  CheckCell(col, colCount_);
  colWidths_[static_cast<std::size_t>(col)] = width;
  Invalidate();
}

int TStringGrid::RowHeights(int row) const {
  CheckCell(row, rowCount_);
  return rowHeights_[static_cast<std::size_t>(row)];
}

void TStringGrid::SetRowHeights(int row, int height) {
  CheckCell(row, rowCount_);
  rowHeights_[static_cast<std::size_t>(row)] = height;
  Invalidate();
}

void TStringGrid::SetOptions(TGridOptions value) {
  options_ = value;
  Invalidate();
}

void TStringGrid::SetFixedColor(TColor value) {
  fixedColor_ = value;
  Invalidate();
}

std::size_t TStringGrid::IndexOf(int col, int row) const {
  CheckCell(col, colCount_);
  CheckCell(row, rowCount_);
  // Cell (2, 1) in a 5-column grid is index 1 * 5 + 2 = 7.
  return static_cast<std::size_t>(row) * colCount_ + col;
}

const std::string& TStringGrid::Cells(int col, int row) const { return cells_[IndexOf(col, row)]; }

void TStringGrid::SetCells(int col, int row, const std::string& value) {
  std::string& cell = cells_[IndexOf(col, row)];
  // An unchanged value does not repaint.
  if (cell == value) return;
  cell = value;
  Invalidate();
}

TRect TStringGrid::CellRect(int col, int row) const {
  int x = 0, y = 0;
  // Offsets sum the sizes of all earlier columns and rows; ColWidths and RowHeights below then
  // throw for a cell outside the grid.
  for (int c = 0; c < col && c < colCount_; ++c) x += colWidths_[static_cast<std::size_t>(c)];
  for (int r = 0; r < row && r < rowCount_; ++r) y += rowHeights_[static_cast<std::size_t>(r)];
  return Bounds(x, y, ColWidths(col), RowHeights(row));
}

TPoint TStringGrid::CellAtPos(int x, int y) const {
  int col = -1, row = -1;
  // Walks every column, carrying its left edge; a point past the last column leaves col at -1.
  for (int c = 0, left = 0; c < colCount_; left += colWidths_[static_cast<std::size_t>(c)], ++c)
    if (x >= left && x < left + colWidths_[static_cast<std::size_t>(c)]) col = c;
  for (int r = 0, top = 0; r < rowCount_; top += rowHeights_[static_cast<std::size_t>(r)], ++r)
    if (y >= top && y < top + rowHeights_[static_cast<std::size_t>(r)]) row = r;
  // A point outside in either direction gives {-1, -1}, never a partial result.
  if (col < 0 || row < 0) return {-1, -1};
  return {col, row};
}

void TStringGrid::MouseClick(int x, int y) {
  const TPoint cell = CellAtPos(x, y);
  // A miss gives -1, which is below any fixed count, so clicks outside the grid or on fixed cells
  // leave the selection unchanged; the base click still runs in every case.
  if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
    col_ = cell.X;
    row_ = cell.Y;
    Invalidate();
    if (OnSelectCell) OnSelectCell(this);
  }
  TWinControl::MouseClick(x, y);
}

bool TStringGrid::TakesFocusOnClick() const { return true; }
TColor TStringGrid::DefaultColor() const { return clWindow; }

void TStringGrid::PaintControl(TCanvas& canvas) {
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  int y = 0;
  // Rows and columns that start at or beyond the control's height or width are not painted.
  for (int r = 0; r < rowCount_ && y < Height(); ++r) {
    const int h = rowHeights_[static_cast<std::size_t>(r)];
    int x = 0;
    for (int c = 0; c < colCount_ && x < Width(); ++c) {
      const int w = colWidths_[static_cast<std::size_t>(c)];
      const bool fixed = c < fixedCols_ || r < fixedRows_;
      const TRect cell = Bounds(x, y, w, h);
      if (fixed) {
        canvas.Brush = TBrush{fixedColor_, bsSolid};
        canvas.FillRect(cell);
      }
      // Fixed cells get lines if either fixed-line bit is set, other cells if either normal-line
      // bit is set; the right and bottom lines are then drawn together.
      const bool lines = fixed ? (options_ & (goFixedVertLine | goFixedHorzLine)) : (options_ & (goVertLine | goHorzLine));
      if (lines) {
        canvas.Pen = TPen{clBtnShadow, 1, psSolid};
        canvas.Line(x + w - 1, y, x + w - 1, y + h);
        canvas.Line(x, y + h - 1, x + w, y + h - 1);
      }
      // Indexed directly, since r and c are within the counts.
      const std::string& text = cells_[static_cast<std::size_t>(r) * colCount_ + c];
      // Reassigned per cell; Assign skips the copy when the canvas font already matches.
      canvas.Font.Assign(Font());
      DrawTextIn(canvas, Rect(x + 2, y, x + w - 2, y + h), text, taLeftJustify, tlCenter);
      x += w;
    }
    y += h;
  }
}

/*
 * Declares the string grid: column and row counts with fixed leading columns and rows, per-column
 * widths and per-row heights, text cells and the selected cell. Its setters keep the size vectors
 * and the cell vector matched to the counts.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"

// Bit flags or-ed into TGridOptions; the line bits choose which cells get right and bottom grid
// lines.
enum TGridOption : unsigned {
  goFixedVertLine = 1,
  goFixedHorzLine = 2,
  goVertLine = 4,
  goHorzLine = 8,
  goRowSelect = 16,
  goEditing = 32,
};
using TGridOptions = unsigned;

// Grid of text cells; the first FixedCols columns and FixedRows rows are
// drawn in the button colour. Cells(col, row) outside the grid is an index
// error.
class TStringGrid : public TWinControl {
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  int ColCount() const { return colCount_; }
  void SetColCount(int value);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int value);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int value);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int value);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int value);
  // Throws EListError for a column outside 0 to ColCount - 1; RowHeights does the same for rows.
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions value);
  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor value);

  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, const std::string& value);

  // Set only by a click on a non-fixed cell; the defaults name the first non-fixed cell for one
  // fixed row and column.
  int Col() const { return col_; }
  int Row() const { return row_; }
  TNotifyEvent OnSelectCell;

  // Rectangle in client coordinates, from the sum of the earlier widths and heights.
  TRect CellRect(int col, int row) const;
  // The cell under (x, y), or {-1, -1}.
  TPoint CellAtPos(int x, int y) const;

  void MouseClick(int x, int y) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;

 protected:
  TColor DefaultColor() const override;

 private:
  void Resize();
  std::size_t IndexOf(int col, int row) const;

  // The fixed counts stay within 0 and the matching count.
  int colCount_ = 5;
  int rowCount_ = 5;
  int fixedCols_ = 1;
  int fixedRows_ = 1;
  int defaultColWidth_ = 64;
  int defaultRowHeight_ = 24;
  // Hold exactly colCount_ and rowCount_ entries; new entries take the default size.
  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  std::vector<std::string> cells_;  // row by row
  // All four line bits are on by default.
  TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  TColor fixedColor_ = clBtnFace;
  int col_ = 1;
  int row_ = 1;
};

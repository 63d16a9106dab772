#pragma once

// Rows that repeat on the settings and test-data pages: a caption beside a
// numeric edit, two by two in a group box, and the four bytes of an address.

#include <array>
#include <vector>

#include "app/window/FormDescription.h"

class TFloatEdit;
class TIntEdit;

struct TEditRowDesc {
  const char* Label;    // name of the caption; nullptr when it is its own row
  const char* Caption;
  TFloatEdit* TForm_Main::*Field;
  const char* Name;
  int Precision;
};

struct TIntEditRef {
  TIntEdit* TForm_Main::*Field;
  const char* Name;
};

// Where the edits of a column of rows sit: right of the widest caption.
struct TEditColumn {
  int Left = 200;
  int Width = 76;
};

// Caption on the left, edit on the right, one row every RowPitch pixels
// from `top`.
void AddEditRows(std::vector<TControlDesc>& rows, const char* parent, int top, const std::vector<TEditRowDesc>& edits,
                 TEditColumn column = {});
// Two rows of two edits each.
void AddEditGrid(std::vector<TControlDesc>& rows, const char* parent, const std::array<TEditRowDesc, 4>& edits);
// Four byte edits separated by "." captions.
void AddAddressBytes(std::vector<TControlDesc>& rows, const char* parent, const char* dotPrefix,
                     const std::array<TIntEditRef, 4>& bytes);

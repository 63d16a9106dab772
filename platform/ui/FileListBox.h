#pragma once

#include <string>

#include "platform/StringList.h"
#include "platform/ui/Controls.h"

// List of the plain files of Directory that match Mask ("*.tst"; several
// masks separated by ";"), sorted by name. FileName is the full path of the
// selected entry, empty without a selection.
class TFileListBox : public TWinControl {
 public:
  explicit TFileListBox(TComponent* AOwner);
  ~TFileListBox() override;

  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& value);  // rereads the folder
  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& value);  // rereads the folder
  // Reads the folder again; the selection is kept by name when it remains.
  void UpdateFileList();

  const TStringList& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);  // index error outside -1 .. Count-1
  std::string FileName() const;
  // Index of the first entry shown; the list scrolls by whole entries, and
  // a value outside 0 .. Count-1 is taken as the nearest end.
  int TopIndex() const { return topIndex_; }
  void SetTopIndex(int value);
  int ItemHeight() const;
  int ItemAtPos(int x, int y) const;
  bool MultiSelect = false;

  TNotifyEvent OnChange;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;
  // The rows on view, top first; a name too long even at the smallest text
  // height keeps its beginning and its end.
  std::vector<TShownText> ShownTexts() const override;

 protected:
  TColor DefaultColor() const override;

 private:
  std::string directory_;
  std::string mask_ = "*.*";
  TStringList items_;
  int itemIndex_ = -1;
  int topIndex_ = 0;
};

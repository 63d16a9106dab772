#pragma once

#include <vector>

#include "platform/StringList.h"
#include "platform/ui/Controls.h"

// Check box. A change of Checked, by the operator or the program, fires
// OnChange and then OnClick, only when the state really changes.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  ~TCheckBox() override;

  bool Checked() const { return checked_; }
  void SetChecked(bool value);

  TNotifyEvent OnChange;

  void Click() override;  // the operator's toggle
  void MouseClick(int x, int y) override;
  void KeyPress(char& key) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;
  std::vector<TShownText> ShownTexts() const override;

 private:
  bool checked_ = false;
};

// Framed group of items in Columns columns, filled row by row.
class TCustomItemGroup : public TWinControl {
 public:
  explicit TCustomItemGroup(TComponent* AOwner);
  ~TCustomItemGroup() override;

  TStringList& Items() { return items_; }
  const TStringList& Items() const { return items_; }
  int Columns() const { return columns_; }
  void SetColumns(int value);

  // The item under (x, y) in own coordinates, or -1.
  int ItemAtPos(int x, int y) const;
  // The area of item i in own coordinates.
  TRect ItemRect(int index) const;
  TRect ClientRect() const override;
  bool TakesFocusOnClick() const override;
  // The caption, then the items.
  std::vector<TShownText> ShownTexts() const override;

 protected:
  // Keeps the per-item state in step with Items.
  virtual void ItemsChanged() {}
  void PaintFrame(TCanvas& canvas);
  void PaintItem(TCanvas& canvas, int index, bool marked, bool round);
  TShownText ItemText(int index) const;

 private:
  TStringList items_;
  int columns_ = 1;
};

// Radio group. ItemIndex -1 selects nothing; an index outside -1 .. Count-1
// is an index error. A real change of the selection, by the operator or the
// program, fires OnClick.
class TRadioGroup : public TCustomItemGroup {
 public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;

  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);

  TNotifyEvent OnSelectionChanged;

  void MouseClick(int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;
  void PaintControl(TCanvas& canvas) override;

 protected:
  void ItemsChanged() override;

 private:
  int itemIndex_ = -1;
};

using TCheckGroupClicked = std::function<void(TObject* Sender, int Index)>;

// Check group: items with a tick each. Ticks set by the program fire
// nothing; the operator's tick fires OnItemClick with the item, a touch
// beside the items fires OnClick.
class TCheckGroup : public TCustomItemGroup {
 public:
  explicit TCheckGroup(TComponent* AOwner);
  ~TCheckGroup() override;

  bool Checked(int index) const;
  void SetChecked(int index, bool value);

  TCheckGroupClicked OnItemClick;

  void MouseClick(int x, int y) override;
  void PaintControl(TCanvas& canvas) override;

 protected:
  void ItemsChanged() override;

 private:
  std::vector<bool> checked_;
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// Combo box, drawn in its simple style: the text line with the item list
// always open beneath it. Selecting an item by touch sets the text and
// fires OnSelect and OnChange; the program's ItemIndex fires nothing. A box
// too low for one whole row draws no list and takes no touch below its
// edit: such a touch reaches what lies beneath.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;

  TStringList& Items() { return items_; }
  const TStringList& Items() const { return items_; }
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle value);
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int value);  // index error outside -1 .. Count-1
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

  // The item of the drawn list under (x, y), or -1.
  int ItemAtPos(int x, int y) const;
  int ItemHeight() const;
  bool HitTest(int x, int y) const override;

  void MouseClick(int x, int y) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;

 protected:
  void TextChanged() override;
  TColor DefaultColor() const override;

 private:
  TRect EditRect() const;
  bool ListShown() const;
  TRect ListRect() const;
  TRect RowRect(int index) const;

  TStringList items_;
  TComboBoxStyle style_ = csDropDown;
  int itemIndex_ = -1;
  bool readOnly_ = false;
  bool selecting_ = false;
};

#pragma once

#include "platform/StringList.h"
#include "platform/ui/Controls.h"

// Single-line edit. Every real change of the text runs TextChanged, whose
// inherited handling fires OnChange unless the control is loading. Typing
// inserts at the caret (SelStart, a character position); Backspace removes
// the whole UTF-8 character before it.
class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);
  ~TEdit() override;

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  // A character shown in place of every character of the text (0: clear).
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char value);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

  // Caret position in characters (code points) from the start.
  int SelStart() const { return selStart_; }
  void SetSelStart(int value);
  int SelLength() const { return selLength_; }
  void SetSelLength(int value);
  void SelectAll();

  TNotifyEvent OnChange;

  void KeyPress(char& key) override;
  void KeyDown(int& key, TShiftState shift) override;
  void TypeText(const std::string& utf8) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;

  // The text as the screen shows it (masked with PasswordChar).
  std::string DisplayText() const;

 protected:
  TColor DefaultColor() const override;
  void TextChanged() override;
  // The inherited change handling: fires OnChange.
  virtual void Change();

 private:
  void InsertAtCaret(const std::string& utf8);
  void DeleteBeforeCaret();
  void DeleteAfterCaret();

  bool readOnly_ = false;
  char passwordChar_ = 0;
  int maxLength_ = 0;
  TAlignment alignment_ = taLeftJustify;
  int selStart_ = 0;
  int selLength_ = 0;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };

// Multi-line text; Lines is its content.
class TMemo : public TWinControl {
 public:
  explicit TMemo(TComponent* AOwner);
  ~TMemo() override;

  TStringList& Lines() { return lines_; }
  const TStringList& Lines() const { return lines_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  // The first line shown.
  int TopLine() const { return topLine_; }
  void SetTopLine(int value);
  // The rows the memo shows from TopLine on (as many as fit and more),
  // lines broken at its width while WordWrap.
  std::vector<std::string> DisplayRows() const;

  TNotifyEvent OnChange;

  void KeyPress(char& key) override;
  void KeyDown(int& key, TShiftState shift) override;
  void TypeText(const std::string& utf8) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;

 protected:
  TColor DefaultColor() const override;

 private:
  bool NeedsScrollBar(int rowCount, int lineHeight) const;
  TRect TextRect(bool bar) const;
  std::vector<std::string> Rows(int first, const TRect& text, const std::function<int(const std::string&)>& measure) const;

  TStringList lines_;
  bool readOnly_ = false;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = true;
  int topLine_ = 0;
};

/*
 * Implements a single-line edit and a multi-line memo, both drawn with the shared Drawing
 * routines. The edit keeps its caret and selection in code points. Each edit builds the new text
 * from byte offsets found by Utf8Offset, sets it, then moves the caret, so SetSelStart has the
 * last word over the caret reset that TextChanged does. The memo only appends to or trims its last
 * line. It chooses whether to show a scroll bar from the rows wrapped at the full text width.
 */
#include "platform/ui/Edits.h"

#include <algorithm>

#include "platform/ui/Drawing.h"

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 80, 23);
}

TEdit::~TEdit() = default;

void TEdit::SetPasswordChar(char value) {
  passwordChar_ = value;
  Invalidate();
}

void TEdit::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TEdit::SetSelStart(int value) {
  // Clamped to 0 through the character count, so Left at 0 and Right at the end do nothing; every
  // caret move also drops the selection.
  selStart_ = std::clamp(value, 0, Utf8Length(Text()));
  selLength_ = 0;
  Invalidate();
}

void TEdit::SetSelLength(int value) {
  // Bounded by the characters after SelStart: with 5 characters and SelStart 3, SetSelLength(9)
  // gives 2. Set SelStart first, since SetSelStart clears the length.
  selLength_ = std::clamp(value, 0, Utf8Length(Text()) - selStart_);
  Invalidate();
}

void TEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = Utf8Length(Text());
  Invalidate();
}

void TEdit::TextChanged() {
  // The caret stays within the new text.
  selStart_ = std::min(selStart_, Utf8Length(Text()));
  selLength_ = 0;
  // OnChange is not fired while Loading() is true, but the caret is still clamped.
  if (!Loading()) Change();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

std::string TEdit::DisplayText() const {
  if (passwordChar_ == 0) return Text();
  // One mark per code point, not per byte: a 3-character text of 5 bytes shows 3 marks, so caret
  // positions in code points also index the masked text.
  return std::string(static_cast<std::size_t>(Utf8Length(Text())), passwordChar_);
}

void TEdit::InsertAtCaret(const std::string& utf8) {
  if (readOnly_ || utf8.empty()) return;
  std::string text = Text();
  const std::size_t from = Utf8Offset(text, selStart_);
  const std::size_t to = Utf8Offset(text, selStart_ + selLength_);
  const std::string inserted = text.substr(0, from) + utf8 + text.substr(to);
  // A result longer than MaxLength is refused whole, leaving text and caret unchanged; MaxLength 0
  // means no limit.
  if (maxLength_ > 0 && Utf8Length(inserted) > maxLength_) return;
  // The caret goes after the inserted text: SelStart 2 with "ab" typed ends at 4. It is computed
  // before SetText runs TextChanged, which zeroes the selection.
  const int caret = selStart_ + Utf8Length(utf8);
  SetText(inserted);
  SetSelStart(caret);
}

void TEdit::DeleteBeforeCaret() {
  if (readOnly_) return;
  const std::string& text = Text();
  // With a selection, Backspace removes only the selection and leaves the caret at its start.
  if (selLength_ > 0) {
    const int caret = selStart_;
    SetText(text.substr(0, Utf8Offset(text, selStart_)) + text.substr(Utf8Offset(text, selStart_ + selLength_)));
    SetSelStart(caret);
    return;
  }
  if (selStart_ == 0) return;
  const int caret = selStart_ - 1;
  // Removes the single code point between caret-1 and caret, whatever its byte length.
  SetText(text.substr(0, Utf8Offset(text, caret)) + text.substr(Utf8Offset(text, selStart_)));
  SetSelStart(caret);
}

void TEdit::DeleteAfterCaret() {
  if (readOnly_) return;
  const std::string& text = Text();
  if (selStart_ >= Utf8Length(text)) return;
  const int caret = selStart_;
  SetText(text.substr(0, Utf8Offset(text, caret)) + text.substr(Utf8Offset(text, caret + 1)));
  SetSelStart(caret);
}

void TEdit::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // A key the inherited handling zeroed is not edited again.
  if (key == 0) return;
  if (key == '\b') {
    DeleteBeforeCaret();
    key = 0;
  } else if (static_cast<unsigned char>(key) >= 32 && key != 127) {
    InsertAtCaret(std::string(1, key));
    key = 0;
  }
}

void TEdit::TypeText(const std::string& utf8) {
  // A single byte goes through KeyPress so Backspace and control characters get key handling;
  // longer UTF-8 input is inserted as it is.
  if (utf8.size() == 1) {
    char key = utf8[0];
    KeyPress(key);
    return;
  }
  InsertAtCaret(utf8);
}

void TEdit::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  switch (key) {
    case VK_BACK: DeleteBeforeCaret(); break;
    case VK_DELETE: DeleteAfterCaret(); break;
    case VK_LEFT: SetSelStart(selStart_ - 1); break;
    case VK_RIGHT: SetSelStart(selStart_ + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(Utf8Length(Text())); break;
    default: return;
  }
  // Only handled keys are zeroed, telling the caller they were consumed.
  key = 0;
}

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A touch puts the caret at the end: the pad appends there anyway.
  if (button == mbLeft) SetSelStart(Utf8Length(Text()));
  TWinControl::MouseDown(button, shift, x, y);
}

bool TEdit::TakesFocusOnClick() const { return true; }
TColor TEdit::DefaultColor() const { return clWindow; }

void TEdit::PaintControl(TCanvas& canvas) {
  const TRect all = Rect(0, 0, Width(), Height());
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(all);
  DrawSunkenFrame(canvas, all);
  if (!IsEnabledOnScreen()) canvas.Font.SetColor(clGrayText);
  const TRect inner = Rect(4, 2, Width() - 4, Height() - 2);
  const std::string shown = DisplayText();
  DrawTextIn(canvas, inner, shown, alignment_, tlCenter);
  if (Focused()) {
    const std::string before = shown.substr(0, Utf8Offset(shown, selStart_));
    // An empty text is measured as one blank so the caret still gets a line height.
    const TPoint full = canvas.TextExtent(shown.empty() ? std::string(" ") : shown);
    int x0 = inner.Left;
    // Computes where the aligned text starts, half or all of the free width in from the left, then
    // adds the width of the text before the caret.
    if (alignment_ == taCenter) x0 = inner.Left + (inner.Width() - (shown.empty() ? 0 : full.X)) / 2;
    else if (alignment_ == taRightJustify) x0 = inner.Right - (shown.empty() ? 0 : full.X);
    // Kept one pixel inside the right edge so a caret after an overlong text stays visible.
    const int x = std::min(inner.Right - 1, x0 + canvas.TextWidth(before));
    const int top = inner.Top + (inner.Height() - full.Y) / 2;
    canvas.Pen = TPen{canvas.Font.Color(), 1, psSolid};
    canvas.Line(x, top, x, top + full.Y);
  }
}

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 150, 90);
  // Each change of Lines fires OnChange unless loading, and repaints; the handler holds this,
  // which is why the destructor clears it.
  lines_.OnChange = [this] {
    if (!Loading() && OnChange) OnChange(this);
    Invalidate();
  };
}

TMemo::~TMemo() { lines_.OnChange = nullptr; }

void TMemo::SetScrollBars(TScrollStyle value) {
  scrollBars_ = value;
  Invalidate();
}

void TMemo::SetWordWrap(bool value) {
  wordWrap_ = value;
  Invalidate();
}

void TMemo::SetTopLine(int value) {
  // Limited to the last line index; with no lines it is 0.
  topLine_ = std::clamp(value, 0, std::max(0, lines_.Count() - 1));
  Invalidate();
}

void TMemo::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key == 0 || readOnly_) return;
  if (key == '\r') {
    // Enter starts a new empty last line; typing only ever extends the last line.
    lines_.Add("");
    key = 0;
  } else if (key == '\b') {
    if (lines_.Count() > 0) {
      std::string last = lines_[lines_.Count() - 1];
      // Backspace on an empty last line removes that line; otherwise it erases the last code point
      // of the last line.
      if (last.empty()) {
        lines_.Delete(lines_.Count() - 1);
      } else {
        last.erase(Utf8Offset(last, Utf8Length(last) - 1));
        lines_.SetStrings(lines_.Count() - 1, last);
      }
    }
    key = 0;
  } else if (static_cast<unsigned char>(key) >= 32) {
    TypeText(std::string(1, key));
    key = 0;
  }
}

void TMemo::TypeText(const std::string& utf8) {
  if (readOnly_) return;
  if (lines_.Count() == 0) lines_.Add(utf8);
  else lines_.SetStrings(lines_.Count() - 1, lines_[lines_.Count() - 1] + utf8);
}

void TMemo::KeyDown(int& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == VK_UP) SetTopLine(topLine_ - 1);
  else if (key == VK_DOWN) SetTopLine(topLine_ + 1);
  else return;
  key = 0;
}

bool TMemo::TakesFocusOnClick() const { return true; }
TColor TMemo::DefaultColor() const { return clWindow; }

bool TMemo::NeedsScrollBar(int rowCount, int lineHeight) const {
  // ssVertical and ssBoth always show the bar; the auto styles only when the rows exceed the
  // height inside the frame, e.g. 8 rows of 13 pixels is 104 > 96 at a height of 100.
  return scrollBars_ == ssVertical || scrollBars_ == ssBoth ||
         ((scrollBars_ == ssAutoVertical || scrollBars_ == ssAutoBoth) && rowCount * lineHeight > Height() - 4);
}

// 3- and 2-pixel margins inside the frame; a bar takes 14 more pixels on the right.
TRect TMemo::TextRect(bool bar) const { return Rect(3, 2, Width() - 3 - (bar ? 14 : 0), Height() - 2); }

std::vector<std::string> TMemo::Rows(int first, const TRect& text,
                                     const std::function<int(const std::string&)>& measure) const {
  std::vector<std::string> rows;
  for (int i = first; i < lines_.Count(); ++i) {
    if (!wordWrap_) {
      rows.push_back(lines_[i]);
      continue;
    }
    // With wrapping, a line becomes one or more rows; without it a long line stays one row.
    for (std::string& row : WrapWords(lines_[i], text.Width(), measure)) rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> TMemo::DisplayRows() const {
  const TFont& font = Font();
  const auto measure = [&font](const std::string& s) { return MeasureText(font, s).X; };
  const int lineHeight = std::max(1, MeasureText(font, "Ag").Y);
  // Same decision as PaintControl, but measured with MeasureText outside any paint, so no canvas
  // is needed.
  const bool bar = NeedsScrollBar(static_cast<int>(Rows(0, TextRect(false), measure).size()), lineHeight);
  return Rows(topLine_, TextRect(bar), measure);
}

void TMemo::PaintControl(TCanvas& canvas) {
  const TRect all = Rect(0, 0, Width(), Height());
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(all);
  DrawSunkenFrame(canvas, all);
  const int lineHeight = std::max(1, canvas.TextHeight("Ag"));
  const auto measure = [&canvas](const std::string& s) { return canvas.TextWidth(s); };
  // The rows decide the scroll bar, and the bar the width of the rows.
  const bool bar = NeedsScrollBar(static_cast<int>(Rows(0, TextRect(false), measure).size()), lineHeight);
  const TRect text = TextRect(bar);
  const std::vector<std::string> rows = Rows(topLine_, text, measure);
  int y = text.Top;
  // A row that starts above the bottom is drawn even if it runs past it.
  for (std::size_t i = 0; i < rows.size() && y < text.Bottom; ++i) {
    DrawTextIn(canvas, Rect(text.Left, y, text.Right, y + lineHeight), rows[i], taLeftJustify, tlTop);
    y += lineHeight;
  }
  if (bar) {
    const TRect track = Rect(Width() - 16, 2, Width() - 2, Height() - 2);
    canvas.Brush = TBrush{clScrollBar, bsSolid};
    canvas.FillRect(track);
    const int visible = std::max(1, text.Height() / lineHeight);
    const int count = std::max(visible, lines_.Count());
    // Thumb height in proportion to visible over total lines, at least 8 pixels: a 96-pixel track,
    // 6 visible and 24 lines gives 24.
    const int thumbHeight = std::max(8, track.Height() * visible / count);
    // The thumb travels the rest of the track as TopLine goes from 0 to count-visible; the divisor
    // is held at 1 or more so it is never zero.
    const int thumbTop = track.Top + (track.Height() - thumbHeight) * topLine_ / std::max(1, count - visible);
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(Rect(track.Left + 1, thumbTop, track.Right - 1, thumbTop + thumbHeight));
    DrawBevel(canvas, Rect(track.Left + 1, thumbTop, track.Right - 1, thumbTop + thumbHeight), true);
  }
}

/*
 * Builds the pad's fourteen buttons from a table and turns each click into a key code. The code is
 * queued so that KeyPressed applies it to the active edit of TargetForm after the click handler
 * has returned. Character keys send the first byte of their caption; Ret moves the focus on and
 * fires OnKeyEnter; the back key removes one UTF-8 character. The shared alive_ flag, cleared by
 * the destructor, lets a queued call see that its pad is gone. UpdatePointKey disables the point
 * key while an integer edit is active.
 */
#include "widgets/numkeypad2.h"

#include "platform/ui/Edits.h"
#include "widgets/TouchEdits.h"

namespace {

enum TKeyHandler { khCharacter, khReturn, khBack };

struct TKeyDescription {
  // A pointer to member, so CreateKeys can store each new button in its named field.
  TButton* TForm_NumKeypad::*field;
  const char* name;
  const char* caption;
  int left, top, width, height;
  TKeyHandler handler;
};

// The keys: columns at x 0, 68, 136, 204 and rows at y 2, 58, 114, 171; Ret
// spans the lower three rows. Button_plus carries the minus sign.
constexpr TKeyDescription Keys[] = {
    {&TForm_NumKeypad::Button12, "Button12", "7", 0, 2, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button11, "Button11", "8", 68, 2, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button10, "Button10", "9", 136, 2, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button14, "Button14", "<-", 204, 2, 64, 54, khBack},
    {&TForm_NumKeypad::Button9, "Button9", "4", 0, 58, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button7, "Button7", "5", 68, 58, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button8, "Button8", "6", 136, 58, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button13, "Button13", "Ret", 204, 58, 64, 167, khReturn},
    {&TForm_NumKeypad::Button6, "Button6", "1", 0, 114, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button5, "Button5", "2", 68, 114, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button4, "Button4", "3", 136, 114, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button_plus, "Button_plus", "-", 0, 171, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button1, "Button1", "0", 68, 171, 64, 54, khCharacter},
    {&TForm_NumKeypad::Button_point, "Button_point", ".", 136, 171, 64, 54, khCharacter},
};

constexpr int KeyFontHeight = -25;

// The text without its last UTF-8 character.
std::string WithoutLastCharacter(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0) {
    --end;
    // Stepping back over continuation bytes (10xxxxxx) to the lead byte. For "1é" (31 C3 A9), end
    // goes from 3 to 2 to 1 and "1" remains. Empty text stays empty.
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;
  }
  return text.substr(0, end);
}

int CharacterCount(const std::string& text) {
  int count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

TForm_NumKeypad::TForm_NumKeypad(TComponent* AOwner) : TForm(AOwner) {
  SetName("Form_NumKeyPad");
  SetCaption("Keyboard");
  // The width and height match the key grid: the last column ends at 204+64=268, and the bottom
  // row ends at 171+54=225.
  SetBounds(458, 298, 269, 225);
  SetBorderStyle(bsNone);
  SetFormStyle(fsSystemStayOnTop);
  SetShowInTaskBar(stNever);
  SetNeverFocus(true);
  CreateKeys();
}

TForm_NumKeypad::~TForm_NumKeypad() { *alive_ = false; }

void TForm_NumKeypad::CreateKeys() {
  for (const TKeyDescription& key : Keys) {
    auto* button = new TButton(this);
    button->SetName(key.name);
    button->SetParent(this);
    button->SetBounds(key.left, key.top, key.width, key.height);
    button->SetCaption(key.caption);
    button->SetTabStop(false);
    button->Font().SetHeight(KeyFontHeight);
    switch (key.handler) {
      // Every digit, sign and point key shares one handler, which reads the key from the caption.
      case khCharacter: button->OnClick = [this](TObject* sender) { Button12Click(sender); }; break;
      case khReturn: button->OnClick = [this](TObject* sender) { Button13Click(sender); }; break;
      case khBack: button->OnClick = [this](TObject* sender) { Button14Click(sender); }; break;
    }
    // Fills the public fields such as Button_point, which UpdatePointKey relies on.
    this->*key.field = button;
  }
}

void TForm_NumKeypad::QueueKey(std::intptr_t key) {
  // The lambda holds only a weak_ptr, so it keeps nothing alive, and it never touches this once
  // the pad has been destroyed.
  std::weak_ptr<bool> alive = alive_;
  EventLoop().QueueAsyncCall([this, alive, key] {
    const auto living = alive.lock();
    if (living && *living) KeyPressed(key);
  });
}

void TForm_NumKeypad::Button12Click(TObject* Sender) {
  auto* key = dynamic_cast<TControl*>(Sender);
  if (key == nullptr || key->Caption().empty()) return;
  // Captions start with printable characters such as "7" (55) or "-" (45), so they never collide
  // with KeyReturn or KeyBack.
  QueueKey(static_cast<unsigned char>(key->Caption()[0]));
}

void TForm_NumKeypad::Button13Click(TObject*) { QueueKey(KeyReturn); }

void TForm_NumKeypad::Button14Click(TObject*) { QueueKey(KeyBack); }

void TForm_NumKeypad::KeyPressed(std::intptr_t Data) {
  if (TargetForm == nullptr) return;
  // Focusing the target form comes first, so that its active control is the edit the key should
  // reach.
  TargetForm->SetFocus();
  auto* E = dynamic_cast<TEdit*>(TargetForm->ActiveControl());
  if (E == nullptr) return;
  if (Data == KeyReturn) {
    if (TWinControl* P = E->Parent()) {
      // Forward to the next control, honouring tab stops.
      P->SelectNext(E, true, true);
      // Nothing else qualified: the first qualifying control, maybe E itself.
      if (TargetForm->ActiveControl() == E) P->SelectNext(nullptr, true, true);
    }
    // The focused edit may have changed, so the point key is refreshed for the new one.
    UpdatePointKey();
    if (OnKeyEnter) OnKeyEnter(this);
  } else if (Data == KeyBack) {
    E->SetText(WithoutLastCharacter(E->Text()));
  } else {
    E->SetText(E->Text() + std::string(1, static_cast<char>(Data)));
  }
  // Puts the caret after the last character, counted in characters rather than bytes.
  E->SetSelStart(CharacterCount(E->Text()));
}

void TForm_NumKeypad::UpdatePointKey() {
  if (TargetForm == nullptr) return;
  // The point key is also enabled when the active control is no edit at all.
  Button_point->SetEnabled(dynamic_cast<TIntEdit*>(TargetForm->ActiveControl()) == nullptr);
}

void TForm_NumKeypad::DoShow() {
  // The base show runs first, then the point key is set for whatever edit is focused.
  TForm::DoShow();
  UpdatePointKey();
}

#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"

// The on-screen number pad: a borderless window kept above the others that
// never takes the focus. Its keys edit the focused edit of TargetForm as if
// the operator typed there; each key is queued on the application's
// asynchronous-call queue and applied after the click has been handled.
class TForm_NumKeypad : public TForm {
 public:
  explicit TForm_NumKeypad(TComponent* AOwner);
  ~TForm_NumKeypad() override;

  TButton* Button1 = nullptr;
  TButton* Button10 = nullptr;
  TButton* Button11 = nullptr;
  TButton* Button12 = nullptr;
  TButton* Button13 = nullptr;
  TButton* Button14 = nullptr;
  TButton* Button_point = nullptr;
  TButton* Button_plus = nullptr;
  TButton* Button4 = nullptr;
  TButton* Button5 = nullptr;
  TButton* Button6 = nullptr;
  TButton* Button7 = nullptr;
  TButton* Button8 = nullptr;
  TButton* Button9 = nullptr;

  // Fired after the Ret key has moved the focus; the sender is the pad.
  TNotifyEvent OnKeyEnter;
  // The form whose focused edit the keys change; set by the application.
  TForm* TargetForm = nullptr;

  void Button12Click(TObject* Sender);  // the character keys
  void Button13Click(TObject* Sender);  // Ret
  void Button14Click(TObject* Sender);  // "<-"

  // Applies one key to the target: 13 Ret, 12 back, any other a character.
  void KeyPressed(std::intptr_t Data);
  void UpdatePointKey();

  static constexpr std::intptr_t KeyReturn = 13;
  static constexpr std::intptr_t KeyBack = 12;

 protected:
  void DoShow() override;

 private:
  void CreateKeys();
  void QueueKey(std::intptr_t key);

  // Queued keys of a pad that is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

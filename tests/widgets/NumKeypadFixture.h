#pragma once

#include <gtest/gtest.h>

#include "platform/VirtualEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "platform/ui/UiDriver.h"
#include "widgets/TouchEdits.h"
#include "widgets/numkeypad2.h"

// A target window with a group of edits in tab order (float, int, plain,
// a check box and a button), and the pad pointed at it.
class NumKeypadFixture : public ::testing::Test {
 protected:
  NumKeypadFixture() {
    target->SetBounds(300, 300, 400, 200);
    group->SetParent(target);
    group->SetBounds(0, 0, 400, 200);
    Place(floatEdit, 10);
    Place(intEdit, 40);
    Place(plainEdit, 70);
    Place(checkBox, 100);
    Place(button, 130);
    floatEdit->Precision = 2;
    target->Show();
    pad->TargetForm = target;
    pad->Show();
  }

  template <typename T>
  void Place(T* control, int top) {
    control->SetParent(group);
    control->SetBounds(10, top, 120, 25);
  }

  // Touches a key of the pad and lets the main loop apply it.
  void Touch(TButton* key) {
    ui.Click(*key);
    loop.RunPending();
  }

  TVirtualEventLoop loop;
  TApplication app{loop};
  TUiDriver ui{app};
  TForm* target = new TForm(&app);
  TPanel* group = new TPanel(target);
  TFloatEdit* floatEdit = new TFloatEdit(target);
  TIntEdit* intEdit = new TIntEdit(target);
  TEdit* plainEdit = new TEdit(target);
  TCheckBox* checkBox = new TCheckBox(target);
  TButton* button = new TButton(target);
  TForm_NumKeypad* pad = new TForm_NumKeypad(&app);
};

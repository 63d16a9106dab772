/*
 * Drives the numeric keypad against a target form through simulated clicks on the virtual event
 * loop. A key click only queues its work, and the fixture's Touch runs the queue so the focused
 * edit of the target receives a character, a back-space or a Return. The tests cover which focused
 * controls accept keys and how Return walks the tab order of the edit's parent while firing
 * OnKeyEnter. They also cover when the point key is enabled, and that the pad never keeps the
 * focus.
 */
#include <string>
#include <vector>

#include "tests/widgets/NumKeypadFixture.h"

namespace {

using NumKeypadTest = NumKeypadFixture;

TEST_F(NumKeypadTest, KeysAppendTheirCharacterAfterTheClickHasBeenHandled) {
  floatEdit->SetFocus();
  ui.Click(*pad->Button6);  // "1"
  EXPECT_EQ(floatEdit->Text(), "") << "the key waits on the queue";
  loop.RunPending();
  for (TButton* key : {pad->Button_point, pad->Button7, pad->Button_plus}) Touch(key);
  EXPECT_EQ(floatEdit->Text(), "1.5-");
  EXPECT_EQ(floatEdit->Value(), 0.0) << "the edit's parse decides what the text means";
  // 4 is the end of "1.5-": the keys append and leave the caret after the new character.
  EXPECT_EQ(floatEdit->SelStart(), 4);
}

TEST_F(NumKeypadTest, EveryKeyAppendsItsCaption) {
  // Maps each key to the character it appends; the plain edit takes every one unchanged, including
  // "-" and ".".
  const std::vector<std::pair<TButton*, const char*>> keys = {
      {pad->Button1, "0"}, {pad->Button6, "1"},  {pad->Button5, "2"},  {pad->Button4, "3"},
      {pad->Button9, "4"}, {pad->Button7, "5"},  {pad->Button8, "6"},  {pad->Button12, "7"},
      {pad->Button11, "8"}, {pad->Button10, "9"}, {pad->Button_plus, "-"}, {pad->Button_point, "."},
  };
  plainEdit->SetFocus();
  std::string expected;
  for (const auto& [key, caption] : keys) {
    Touch(key);
    expected += caption;
  }
  EXPECT_EQ(plainEdit->Text(), expected);
}

TEST_F(NumKeypadTest, KeysPressedQuicklyApplyInOrder) {
  intEdit->SetFocus();
  ui.Click(*pad->Button6);
  ui.Click(*pad->Button5);
  ui.Click(*pad->Button14);
  // Three clicks queue before one RunPending; 1, 2, then back give "1", so queued keys apply in
  // click order.
  loop.RunPending();
  EXPECT_EQ(intEdit->Text(), "1");
  EXPECT_EQ(intEdit->Value(), 1);
}

TEST_F(NumKeypadTest, BackKeyRemovesOneWholeCharacter) {
  struct TCase {
    const char* before;
    const char* after;
  };
  // The escaped cases are multi-byte UTF-8 sequences, and the back key removes a whole sequence.
  // On an empty text it does nothing.
  const std::vector<TCase> cases = {{"", ""}, {"12", "1"}, {"1\xC3\xA4", "1"}, {"\xE2\x82\xAC", ""}};
  plainEdit->SetFocus();
  for (const auto& c : cases) {
    plainEdit->SetText(c.before);
    Touch(pad->Button14);
    EXPECT_EQ(plainEdit->Text(), c.after) << c.before;
  }
  intEdit->SetFocus();
  intEdit->SetText("12");
  Touch(pad->Button14);
  // The integer edit reparses after the back key, so its value follows the shortened text.
  EXPECT_EQ(intEdit->Value(), 1);
}

TEST_F(NumKeypadTest, NothingHappensWithoutATargetOrWithoutAFocusedEdit) {
  pad->TargetForm = nullptr;
  floatEdit->SetFocus();
  Touch(pad->Button6);
  EXPECT_EQ(floatEdit->Text(), "");

  pad->TargetForm = target;
  int entered = 0;
  pad->OnKeyEnter = [&](TObject*) { ++entered; };
  // With a check box or button focused, neither a digit nor Return changes the focus or fires
  // OnKeyEnter.
  for (TWinControl* focused : std::vector<TWinControl*>{checkBox, button}) {
    focused->SetFocus();
    Touch(pad->Button6);
    Touch(pad->Button13);
    EXPECT_EQ(target->ActiveControl(), focused);
  }
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(floatEdit->Text(), "");
}

TEST_F(NumKeypadTest, ReturnMovesAlongTheTabOrderOfTheEditsParentAndFiresKeyEnter) {
  std::vector<TObject*> senders;
  pad->OnKeyEnter = [&](TObject* sender) { senders.push_back(sender); };
  floatEdit->SetFocus();
  floatEdit->SetText("12");
  floatEdit->SetSelStart(0);
  Touch(pad->Button13);
  EXPECT_EQ(target->ActiveControl(), intEdit);
  EXPECT_EQ(floatEdit->SelStart(), 2) << "the caret goes to the end of the edit that had the focus";
  Touch(pad->Button13);
  EXPECT_EQ(target->ActiveControl(), plainEdit);
  Touch(pad->Button13);
  EXPECT_EQ(target->ActiveControl(), checkBox);
  // One OnKeyEnter per Return, including the one that lands on the check box.
  ASSERT_EQ(senders.size(), 3u);
  EXPECT_EQ(senders[0], pad);
}

TEST_F(NumKeypadTest, ReturnSkipsControlsThatCannotTakeTheFocusAndWrapsAround) {
  // Disabled, non-tab-stop and hidden controls are all skipped, so Return from the float edit
  // lands on the button.
  intEdit->SetEnabled(false);
  plainEdit->SetTabStop(false);
  checkBox->Hide();
  floatEdit->SetFocus();
  Touch(pad->Button13);
  EXPECT_EQ(target->ActiveControl(), button);
  button->SetTabStop(false);
  Touch(pad->Button13);  // the focus is on a button: nothing
  floatEdit->SetFocus();
  Touch(pad->Button13);
  EXPECT_EQ(target->ActiveControl(), floatEdit) << "the only qualifying control keeps the focus";
}

TEST_F(NumKeypadTest, ReturnInTheOnlyQualifyingEditKeepsItAndStillFiresKeyEnter) {
  // A separate panel holding one edit and a button without tab stop, so the edit is the only
  // control Return can reach in its parent.
  auto* lone = new TPanel(target);
  lone->SetParent(target);
  lone->SetBounds(200, 0, 100, 100);
  auto* edit = new TIntEdit(target);
  edit->SetParent(lone);
  auto* label = new TButton(target);  // no tab stop
  label->SetParent(lone);
  label->SetTabStop(false);
  label->SetTop(40);
  int entered = 0;
  pad->OnKeyEnter = [&](TObject*) { ++entered; };
  edit->SetFocus();
  edit->SetText("42");
  Touch(pad->Button13);
  EXPECT_EQ(target->ActiveControl(), edit);
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(entered, 1);
}

TEST_F(NumKeypadTest, PointKeyIsOffExactlyForIntegerEdits) {
  // The point key is refreshed when the pad is shown and on each Return, not when the focus moves
  // directly.
  pad->Hide();
  floatEdit->SetFocus();
  pad->Show();
  EXPECT_TRUE(pad->Button_point->Enabled());
  Touch(pad->Button13);  // float -> int
  EXPECT_FALSE(pad->Button_point->Enabled());
  Touch(pad->Button13);  // int -> plain
  EXPECT_TRUE(pad->Button_point->Enabled());

  pad->Hide();
  intEdit->SetFocus();
  pad->Show();
  EXPECT_FALSE(pad->Button_point->Enabled());
  floatEdit->SetFocus();  // a direct touch does not update the key
  EXPECT_FALSE(pad->Button_point->Enabled());

  pad->Hide();
  pad->TargetForm = nullptr;
  pad->Show();
  EXPECT_FALSE(pad->Button_point->Enabled()) << "no target: the key keeps its state";
}

TEST_F(NumKeypadTest, TouchingThePadNeverMovesTheFocusAndGivesItBackToTheTarget) {
  pad->Show();
  floatEdit->SetFocus();
  // Deactivating the target first means Active() afterwards shows that the touch gave the
  // activation back.
  target->SetActive(false);
  Touch(pad->Button12);
  EXPECT_EQ(target->ActiveControl(), floatEdit);
  EXPECT_EQ(pad->ActiveControl(), nullptr);
  EXPECT_TRUE(target->Active());
  EXPECT_EQ(floatEdit->Value(), 7.0);
}

TEST_F(NumKeypadTest, PadFormDescription) {
  // A second pad created here stays hidden until shown.
  EXPECT_FALSE((new TForm_NumKeypad(&app))->Visible()) << "created hidden";
  EXPECT_EQ(pad->Caption(), "Keyboard");
  EXPECT_EQ(pad->ClientWidth(), 269);
  EXPECT_EQ(pad->ClientHeight(), 225);
  EXPECT_EQ(pad->BorderStyle(), bsNone);
  EXPECT_EQ(pad->FormStyle(), fsSystemStayOnTop);
  EXPECT_EQ(pad->ShowInTaskBar(), stNever);
  EXPECT_EQ(pad->Button13->Caption(), "Ret");
  EXPECT_EQ(pad->Button13->Height(), 167);
  EXPECT_EQ(pad->Button_plus->Caption(), "-");
  // Each child of the pad must be a key button without tab stop and with font height -25, fourteen
  // in all.
  for (int i = 0; i < pad->ControlCount(); ++i) {
    auto* key = dynamic_cast<TButton*>(pad->Controls(i));
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(key->TabStop());
    EXPECT_EQ(key->Font().Height(), -25);
  }
  EXPECT_EQ(pad->ControlCount(), 14);
}

}  // namespace

/*
 * Checks how the focus moves among edits in a group box and a panel nested inside it. It covers
 * SelectNext in tab order, which controls may take the focus, OnEnter and OnExit as the focus
 * enters or leaves containers, touch and the Tab key, and the focus going into a tab sheet. The
 * fixture logs "enter" and "exit" with the control's name for the box and everything in it. The
 * outside edit logs nothing and has no parent until a test gives it the form.
 */
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

class FocusTest : public UiFixture {
 protected:
  FocusTest() {
    for (auto* edit : {first, second, third}) edit->SetParent(box);
    nested->SetParent(box);
    inner->SetParent(nested);
    box->SetBounds(0, 0, 300, 200);
    second->SetTop(30);
    third->SetTop(60);
    nested->SetBounds(0, 100, 200, 50);
    outside->SetTop(250);
    for (auto* c : std::vector<TWinControl*>{box, first, second, third, nested, inner}) {
      // The name is read when the event fires, so the names set just below show up in the log.
      c->OnEnter = [this, c](TObject*) { log.push_back("enter " + c->Name()); };
      c->OnExit = [this, c](TObject*) { log.push_back("exit " + c->Name()); };
    }
    box->SetName("box");
    first->SetName("first");
    second->SetName("second");
    third->SetName("third");
    nested->SetName("nested");
    inner->SetName("inner");
    box->SetParent(form);
  }

  TGroupBox* box = new TGroupBox(form);
  TEdit* first = new TEdit(form);
  TEdit* second = new TEdit(form);
  TEdit* third = new TEdit(form);
  TPanel* nested = new TPanel(form);
  TEdit* inner = new TEdit(form);
  TEdit* outside = new TEdit(form);
  std::vector<std::string> log;
};

TEST_F(FocusTest, SelectNextFollowsTabOrderWithNestedControlsAndWraps) {
  third->SetTabOrder(0);  // third, first, second, nested (inner)
  std::vector<std::string> order;
  third->SetFocus();
  for (int i = 0; i < 5; ++i) {
    box->SelectNext(form->ActiveControl(), true, true);
    order.push_back(form->ActiveControl()->Name());
  }
  // Trace from third: first, second, then inner, since the nested panel itself is not focused.
  // After that the order wraps to third and first; going backwards from first returns to third.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "inner", "third", "first"}));
  box->SelectNext(form->ActiveControl(), false, true);
  EXPECT_EQ(form->ActiveControl(), third);
}

TEST_F(FocusTest, OnlyFocusableTabStopsQualify) {
  second->SetEnabled(false);
  nested->Hide();
  first->SetFocus();
  // Second is disabled and nested is hidden, so from first the next is third. Once third has no
  // tab stop, the next from third is first, and from first nothing else qualifies.
  box->SelectNext(first, true, true);
  EXPECT_EQ(form->ActiveControl(), third);
  third->SetTabStop(false);
  box->SelectNext(third, true, true);
  EXPECT_EQ(form->ActiveControl(), first);
  box->SelectNext(first, true, true);
  EXPECT_EQ(form->ActiveControl(), first) << "no other qualifies: the focus stays";
  box->SelectNext(nullptr, true, true);
  EXPECT_EQ(form->ActiveControl(), first) << "from the start: the first qualifying one";
}

TEST_F(FocusTest, EnterAndExitRunThroughTheContainersThatTheFocusCrosses) {
  first->SetFocus();
  log.clear();
  second->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"exit first", "enter second"}));
  log.clear();
  inner->SetFocus();
  // Going into inner enters nested first. Leaving for outside exits from the inside out, up to the
  // box; outside has no logging, so no "enter" entry follows.
  EXPECT_EQ(log, (std::vector<std::string>{"exit second", "enter nested", "enter inner"}));
  log.clear();
  outside->SetParent(form);
  outside->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"exit inner", "exit nested", "exit box"}));
}

TEST_F(FocusTest, HiddenOrDisabledControlsRefuseTheFocus) {
  second->Hide();
  EXPECT_FALSE(second->CanFocus());
  // A control that cannot take the focus throws on SetFocus rather than ignoring the call.
  EXPECT_THROW(second->SetFocus(), EInvalidOperation);
  box->SetEnabled(false);
  EXPECT_FALSE(first->CanFocus()) << "a disabled parent disables its children";
  form->Hide();
  box->SetEnabled(true);
  EXPECT_FALSE(first->CanFocus()) << "a hidden form takes no focus";
}

TEST_F(FocusTest, TouchFocusesEditsButNotContainersAndTabKeyMovesOn) {
  ui.Click(*second);
  EXPECT_EQ(form->ActiveControl(), second);
  ui.Click(*nested);
  // A touch on the panel leaves the focus on second.
  EXPECT_EQ(form->ActiveControl(), second);
  ui.PressKey(*form, VK_TAB);
  EXPECT_EQ(form->ActiveControl(), third);
  // Shift with Tab goes back through the same tab order that Tab goes forward through.
  ui.PressKey(*form, VK_TAB, ssShift);
  EXPECT_EQ(form->ActiveControl(), second);
}

TEST_F(FocusTest, DestroyingTheFocusedControlClearsActiveControl) {
  inner->SetFocus();
  delete nested;  // takes nothing else with it: inner is owned by the form
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(inner->Parent(), nullptr);
}

// The way into a tab sheet: its first tab stop that can take the focus, or
// a given control once its sheet is shown.
TEST_F(FocusTest, FocusEntersATabSheetAtItsFirstTabStopOrAtAGivenControlOnceShown) {
  auto* pages = Add<TPageControl>(form, 0, 0, 380, 280);
  auto* diagnosis = new TTabSheet(form);
  auto* password = new TTabSheet(form);
  diagnosis->SetPageControl(pages);
  password->SetPageControl(pages);
  // Cancel is added before the two edits but has no tab stop, and the first edit is hidden, so
  // entry is the only one that qualifies.
  auto* cancel = Add<TButton>(password, 10, 80, 100, 30);
  cancel->SetTabStop(false);
  auto* hidden = Add<TEdit>(password, 10, 10, 100, 25);
  hidden->SetVisible(false);
  auto* entry = Add<TEdit>(password, 10, 40, 100, 25);
  std::vector<std::string> entered;
  password->OnEnter = [&](TObject*) { entered.push_back("password page"); };
  pages->SetActivePage(diagnosis);

  // While its sheet is not the active page, nothing on it can take the focus: SelectFirst gives
  // nullptr and SetFocus throws.
  EXPECT_EQ(password->SelectFirst(), nullptr) << "nothing on a page not shown";
  EXPECT_THROW(entry->SetFocus(), EInvalidOperation);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  pages->SetActivePage(password);
  EXPECT_EQ(password->SelectFirst(), entry) << "not the hidden edit, not the button without tab stop";
  EXPECT_EQ(form->ActiveControl(), entry);
  // Going into the shown sheet fires its OnEnter once.
  EXPECT_EQ(entered, std::vector<std::string>{"password page"});

  pages->SetActivePage(diagnosis);
  // Switching to another page takes the focus away, so ActiveControl becomes nullptr.
  EXPECT_EQ(form->ActiveControl(), nullptr) << "the hidden page gives the focus up";
  pages->SetActivePage(password);
  entry->SetFocus();
  EXPECT_EQ(form->ActiveControl(), entry);
  // Focusing entry directly after the page is shown again enters the sheet a second time.
  EXPECT_EQ(entered.size(), 2u);
}

}  // namespace

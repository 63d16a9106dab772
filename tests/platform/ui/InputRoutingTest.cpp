/*
 * Checks how the UI layer routes input. A pressed control keeps getting moves and its release even
 * outside its bounds, and touches fall through disabled controls and through combo-box areas that
 * draw nothing. Each control gets the pointer in its client coordinates, and later siblings are
 * hit first. Handler and timer exceptions go to the dialog presenter without ending the program,
 * typing edits the focused edit, and aligned children split a panel's client area. Every test
 * drives the form, ui, loop, app and dialogs that UiFixture provides.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Timer.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/GraphicControls.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Adds an 80x40 button at form position 100,100 and records its down, up and click events as
// strings, so each test can compare the whole sequence at once.
class InputRoutingTest : public UiFixture {
 protected:
  InputRoutingTest() {
    button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
      log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    };
    button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
      log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    button->OnClick = [this](TObject*) { log.push_back("click"); };
  }

  // Formats a point the way the log entries do, as "x,y".
  static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

  // The default member initializer runs before the constructor body, so the button already exists
  // when the constructor attaches its handlers.
  TButton* button = Add<TButton>(form, 100, 100, 80, 40);
  std::vector<std::string> log;
};

TEST_F(InputRoutingTest, ReleaseInsideClicks) {
  ui.Press(*button, 10, 10);
  ui.Release(*button, 12, 11);
  // The click comes only after the up, and only because the release lies inside the button.
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,10", "up 12,11", "click"}));
}

TEST_F(InputRoutingTest, ReleaseOutsideStillReachesThePressedControlWithoutAClick) {
  ui.Press(*button, 10, 10);
  ui.MoveTo(*form, 5, 5);
  ui.Release(*form, 5, 5);
  // The up still goes to the pressed button, in its own coordinates: form point 5,5 minus the
  // button's origin 100,100 gives -95,-95. No click follows, and the capture is released.
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,10", "up -95,-95"}));
  EXPECT_EQ(form->CaptureControl(), nullptr);
}

TEST_F(InputRoutingTest, MovesWhilePressedGoToThePressedControl) {
  std::vector<std::string> moves;
  button->OnMouseMove = [&](TObject*, TShiftState shift, int x, int) {
    moves.push_back(std::to_string(x) + ((shift & ssLeft) ? " held" : ""));
  };
  ui.Press(*button, 10, 10);
  // Form x 300 minus the button's left edge 100 gives 200, flagged held by ssLeft. The move after
  // the release, with no button down, lies outside the button and reaches nobody.
  ui.MoveTo(*form, 300, 110);
  ui.Release(*form, 300, 110);
  ui.MoveTo(*form, 300, 110, 0);
  EXPECT_EQ(moves, std::vector<std::string>{"200 held"});
}

// Losing the pointer ends the press with an up at the press point. A second press elsewhere also
// ends the first press, and its release must not turn the lost press into a click.
TEST_F(InputRoutingTest, LostPointerAndASecondTouchEndThePressWithAMouseUp) {
  ui.Press(*button, 10, 10);
  ui.LosePointer(*form);
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,10", "up 10,10"}));
  log.clear();
  ui.Press(*button, 20, 20);
  ui.Press(*form, 5, 5);  // a second finger elsewhere
  EXPECT_EQ(log, (std::vector<std::string>{"down 20,20", "up 20,20"}));
  ui.Release(*form, 5, 5);
  EXPECT_EQ(log.size(), 2u) << "no click for the lost press";
}

// The disabled shape covers the touched point inside the group box, so the touch must reach the
// box. The box reports y in client coordinates, that is 50 minus its ClientRect().Top.
TEST_F(InputRoutingTest, TouchesPassThroughDisabledControlsToTheirParent) {
  auto* box = Add<TGroupBox>(form, 0, 150, 60, 140);
  auto* bar = Add<TShape>(box, 0, -7, 45, 150);
  bar->SetEnabled(false);
  std::vector<std::string> hits;
  bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { hits.push_back("shape"); };
  box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int y) { hits.push_back("box " + std::to_string(y)); };
  // 50 pixels below the box's top edge, below its caption row.
  ui.Press(*box, 20, 50);
  EXPECT_EQ(hits, std::vector<std::string>{"box " + std::to_string(50 - box->ClientRect().Top)});
}

// A combo box takes a touch only where it draws: its edit, and its list
// when it has room for one. A touch on the strip under the edit of a box
// that draws no list selects nothing and reaches the panel beneath.
TEST_F(InputRoutingTest, AComboBoxTakesTouchesOnlyWhereItDrawsItsEditOrItsList) {
  // Each case sets the combo box's height to edit + rows*line + extra and touches at a y built
  // from row and below.
  struct TTouchCase {
    const char* where;
    int rows;   // whole list rows the box has room for (0: no list drawn)
    int extra;  // pixels beyond them
    int row;    // the touch lies in this row (-1: counted from the edit's bottom)
    int below;  // pixels below the row's top or the edit's bottom (negative: on the edit)
    int index;  // the selection afterwards
    bool panelTouched;
  };
  // For example, the first case makes the box edit+7 pixels high and touches at edit+3, inside the
  // 7-pixel strip: the selection stays 4 and the panel gets the touch.
  const TTouchCase cases[] = {
      {"the strip under the edit of a box without a list", 0, 7, -1, 3, 4, true},
      {"the strip's last pixel", 0, 7, -1, 6, 4, true},
      {"the edit of a box without a list", 0, 7, -1, -5, 4, false},
      {"the first row of a drawn list", 2, 0, 0, 5, 0, false},
      {"the second row of a drawn list", 2, 0, 1, 5, 1, false},
      {"the partly drawn row under the whole ones", 2, 5, 2, 2, 2, false},
      {"the edit of a box with a list", 2, 0, -1, -5, 4, false},
  };
  auto* panel = Add<TPanel>(form, 0, 0, 300, 200);
  auto* combo = Add<TComboBox>(panel, 72, 1, 184, 34);
  combo->SetStyle(csSimple);
  for (const char* item : {"Aus", "Kraft[kN]", "Weg[mm]", "VR[Ns/mm]", "VA[mm/min]"}) combo->Items().Add(item);
  std::vector<std::string> events;
  combo->OnSelect = [&](TObject*) { events.push_back("select"); };
  combo->OnChange = [&](TObject*) { events.push_back("change"); };
  bool panelTouched = false;
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { panelTouched = true; };
  // The edit is one item height plus 2 pixels. With an item height of 16, for example, edit is 18,
  // and the second-row case touches at 18 + 1*16 + 5 = 39.
  const int line = combo->ItemHeight(), edit = line + 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    combo->SetHeight(edit + c.rows * line + c.extra);
    // The selection is reset to the last item, 4, before each touch, so any row that gets selected
    // shows as a change. Clearing the events leaves only this click's events to count.
    combo->SetItemIndex(4);
    events.clear();
    panelTouched = false;
    ui.ClickAt(*combo, 20, edit + (c.row >= 0 ? c.row * line : 0) + c.below);
    EXPECT_EQ(combo->ItemIndex(), c.index);
    EXPECT_EQ(combo->Text(), combo->Items()[c.index]) << "the box shows what is selected";
    // Select and change events fire exactly when the touch moved the selection away from 4.
    EXPECT_EQ(events.empty(), c.index == 4);
    EXPECT_EQ(panelTouched, c.panelTouched);
  }
}

// Every kind gets the pointer in its client area's coordinates: a group box
// or a page control below its caption row or tabs, the way the handlers of
// a speed bar or a file list measure.
TEST_F(InputRoutingTest, EveryControlGetsThePointerInTheCoordinatesOfItsClientArea) {
  auto* box = Add<TGroupBox>(form, 0, 150, 60, 140);
  // The caption gives the box a caption row, so its client area starts below its top edge.
  box->SetCaption("Drehz");
  auto* group = Add<TRadioGroup>(form, 200, 0, 190, 90);
  auto* pages = Add<TPageControl>(form, 200, 100, 190, 190);
  // The tab sheet is owned by the form and placed in the page control. The file list sits inside
  // the sheet, so its client coordinates lie below the tabs.
  auto* sheet = new TTabSheet(form);
  sheet->SetPageControl(pages);
  sheet->SetCaption("Laden");
  auto* list = Add<TFileListBox>(sheet, 10, 10, 100, 100);
  auto* panel = Add<TPanel>(form, 70, 150, 100, 60);
  box->SetName("box");
  group->SetName("group");
  list->SetName("list");
  panel->SetName("panel");
  button->SetName("button");
  // For each control, a press at client point 5,0, a move to 5,20 and a release there are fed
  // through the form's handlers. Each handler must see the same client coordinates.
  for (TControl* c : std::initializer_list<TControl*>{box, group, list, panel, button}) {
    std::vector<std::string> seen;
    c->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { seen.push_back(Point(x, y)); };
    c->OnMouseMove = [&](TObject*, TShiftState, int x, int y) { seen.push_back(Point(x, y)); };
    c->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) { seen.push_back(Point(x, y)); };
    // ClientToForm maps a point in the control's client area to form coordinates, which is where
    // the form-level handlers expect it.
    const TPoint at = c->ClientToForm({5, 0});
    const TPoint below = c->ClientToForm({5, 20});
    form->HandleMouseDown(mbLeft, ssLeft, at.X, at.Y);
    form->HandleMouseMove(ssLeft, below.X, below.Y);
    form->HandleMouseUp(mbLeft, 0, below.X, below.Y);
    EXPECT_EQ(seen, (std::vector<std::string>{"5,0", "5,20", "5,20"})) << c->Name();
  }
  // The box's client origin lies ClientRect().Top below its top edge at 150, and that offset is
  // positive once a caption is set.
  EXPECT_EQ(box->ClientToForm({0, 0}).Y, 150 + box->ClientRect().Top);
  EXPECT_GT(box->ClientRect().Top, 0);
}

TEST_F(InputRoutingTest, LaterSiblingsLieAboveEarlierOnes) {
  // The panel at 90,90, 40x40, covers the button's top-left corner. Button point 5,5 is form point
  // 105,105, which the later-added panel takes.
  auto* over = Add<TPanel>(form, 90, 90, 40, 40);
  int overClicks = 0;
  over->OnClick = [&](TObject*) { ++overClicks; };
  ui.ClickAt(*button, 5, 5);
  EXPECT_EQ(overClicks, 1);
  EXPECT_TRUE(log.empty());
  // Once the button is brought to the front, the same point reaches the button and the panel's
  // count stays at 1.
  form->BringToFront(button);
  ui.ClickAt(*button, 5, 5);
  EXPECT_EQ(overClicks, 1);
  EXPECT_FALSE(log.empty());
}

// A throwing click handler and a timer that throws on its first tick each add one message to
// dialogs->exceptions, in order. Advancing the loop 300 ms at an interval of 100 still gives three
// ticks.
TEST_F(InputRoutingTest, ExceptionsFromHandlersAndTimersReachTheDialogAndTheProgramGoesOn) {
  button->OnClick = [](TObject*) { throw std::runtime_error("Datei kann nicht geschrieben werden"); };
  ui.Click(*button);
  auto* timer = new TTimer(form);
  timer->SetInterval(100);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    if (++ticks == 1) throw std::out_of_range("List index (3) out of bounds");
  };
  loop.AdvanceBy(300);
  EXPECT_EQ(ticks, 3) << "timers keep running";
  EXPECT_EQ(dialogs->exceptions,
            (std::vector<std::string>{"Datei kann nicht geschrieben werden", "List index (3) out of bounds"}));
  EXPECT_FALSE(app.Terminated());
  // The handler still throws, so a click that gets through adds a third message.
  ui.Click(*button);  // the form still takes input
  EXPECT_EQ(dialogs->exceptions.size(), 3u);
}

// The timer stays disabled until the dialog appears. The hook clears itself so it runs once, then
// enables the timer and advances the loop 300 ms while the dialog is open. Its three throws add no
// further dialogs.
TEST_F(InputRoutingTest, TimersRunWhileTheDialogIsUpAndTheirFaultsDoNotStackDialogs) {
  auto* timer = new TTimer(form);
  timer->SetInterval(100);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    throw std::runtime_error("tick failed");
  };
  timer->SetEnabled(false);
  dialogs->whileShown = [&] {
    dialogs->whileShown = nullptr;
    timer->SetEnabled(true);
    loop.AdvanceBy(300);  // the operator reads the message for a while
  };
  button->OnClick = [](TObject*) { throw std::runtime_error("first fault"); };
  // Whatever the faults write to stderr during the click is captured and discarded.
  testing::internal::CaptureStderr();
  ui.Click(*button);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(dialogs->exceptions, std::vector<std::string>{"first fault"});
}

TEST_F(InputRoutingTest, EndingTheProgramFromTheExceptionDialogQuitsTheLoop) {
  // Answering the exception dialog with ecTerminate must end the application.
  dialogs->choice = ecTerminate;
  button->OnClick = [](TObject*) { throw std::runtime_error("kaputt"); };
  ui.Click(*button);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(InputRoutingTest, MessageDialogsGoThroughThePresenter) {
  // The presenter's preset answer is what MessageDlg returns, and the presenter records the
  // message text.
  dialogs->answer = mrYes;
  EXPECT_EQ(app.MessageDlg("Werkseinstellungen laden?", mtConfirmation, mbYesNo), mrYes);
  EXPECT_EQ(dialogs->messages, std::vector<std::string>{"Werkseinstellungen laden?"});
}

TEST_F(InputRoutingTest, TypingEditsTheFocusedEditAtItsCaret) {
  auto* edit = Add<TEdit>(form, 0, 0, 100, 23);
  edit->SetFocus();
  // The last typed character takes two bytes in UTF-8, and the single backspace must remove both.
  ui.Type(*form, "12\xC3\xA4");
  EXPECT_EQ(edit->Text(), "12\xC3\xA4");
  ui.PressKey(*form, VK_BACK);
  EXPECT_EQ(edit->Text(), "12");
  // The caret moves back one character, so the comma lands between 1 and 2.
  ui.PressKey(*form, VK_LEFT);
  ui.Type(*form, ",");
  EXPECT_EQ(edit->Text(), "1,2");
  int presses = 0;
  edit->OnKeyPress = [&](TObject*, char& key) {
    ++presses;
    if (key == 'x') key = 0;  // a handler may swallow a key
  };
  // With a handler that zeroes the key, the edit is left unchanged while the handler still counts
  // the press. A read-only edit ignores typing altogether.
  edit->SetReadOnly(false);
  ui.Type(*form, "x");
  EXPECT_EQ(edit->Text(), "1,2");
  EXPECT_EQ(presses, 1);
  edit->SetReadOnly(true);
  ui.Type(*form, "5");
  EXPECT_EQ(edit->Text(), "1,2");
}

TEST_F(InputRoutingTest, AlignedChildrenShareTheClientAreaInsideThePanelBevel) {
  // The 285x37 row panel has a one-pixel bevel, so its client area is 283x35 starting at 1,1.
  auto* row = Add<TPanel>(form, 1, 1, 285, 37);
  auto* caption = Add<TPanel>(row, 0, 0, 103, 10);
  auto* value = Add<TPanel>(row, 0, 0, 10, 10);
  auto* zero = Add<TButton>(row, 0, 0, 57, 10);
  caption->SetAlign(alLeft);
  zero->SetAlign(alRight);
  value->SetAlign(alClient);
  EXPECT_EQ(caption->BoundsRect(), Bounds(1, 1, 103, 35));
  // The right-aligned button's left edge is 285 - 1 - 57 = 227. The client-aligned panel fills the
  // gap between: x 1 + 103 = 104, width 285 - 2 - 103 - 57 = 123.
  EXPECT_EQ(zero->BoundsRect(), Bounds(285 - 1 - 57, 1, 57, 35));
  EXPECT_EQ(value->BoundsRect(), Bounds(104, 1, 285 - 2 - 103 - 57, 35));
}

}  // namespace

/*
 * Checks when value changes on choice and page controls fire their events. A change made by the
 * program and a touch through the fixture's ui driver can differ, a repeat of the same value fires
 * nothing, an index outside the items throws EListError, and a form that is loading fires nothing
 * at all. The tests read the form, ui driver, dialog recorder and application from UiFixture.
 * AddSheets builds the page controls that several tests share.
 */
#include <string>
#include <vector>

#include "platform/ui/Bars.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// The main window's pages, in its order.
const std::vector<std::string> MainWindowPages = {"Diagnose", "Passwortabfrage", "Einstellungen", "Versuch",
                                                  "Versuchsdaten"};

class ControlEventRulesTest : public UiFixture {
 protected:
  // One sheet of the page control a caption, in their order.
  std::vector<TTabSheet*> AddSheets(TPageControl* pages, const std::vector<std::string>& captions) {
    std::vector<TTabSheet*> sheets;
    for (const std::string& caption : captions) {
      // The sheet is built with the form and only attached to pages by SetPageControl, so the form
      // and the page control are separate objects for each sheet.
      auto* sheet = new TTabSheet(form);
      sheet->SetPageControl(pages);
      sheet->SetCaption(caption);
      sheets.push_back(sheet);
    }
    return sheets;
  }
};

TEST_F(ControlEventRulesTest, RadioGroupFiresClickOnEveryRealChangeOfTheSelection) {
  auto* group = Add<TRadioGroup>(form, 0, 0, 200, 120);
  for (const char* item : {"Aus", "Kraft", "Weg"}) group->Items().Add(item);
  std::vector<int> clicks;
  group->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, group);
    clicks.push_back(group->ItemIndex());
  };
  // Trace: setting 1 fires with 1 and setting 1 again fires nothing. The first touch on item 2
  // fires with 2 and the second touch fires nothing. Setting -1 clears the selection and fires
  // with -1, so a program change fires OnClick just as a touch does.
  group->SetItemIndex(1);
  group->SetItemIndex(1);
  ui.ClickAt(*group, 20, group->ItemRect(2).Top + 5);
  ui.ClickAt(*group, 20, group->ItemRect(2).Top + 5);
  group->SetItemIndex(-1);
  EXPECT_EQ(clicks, (std::vector<int>{1, 2, -1}));
}

TEST_F(ControlEventRulesTest, RadioGroupRejectsAnIndexOutsideItsItems) {
  auto* group = Add<TRadioGroup>(form, 0, 0, 200, 120);
  group->Items().Add("a");
  group->Items().Add("b");
  group->SetItemIndex(0);
  // With two items the valid indices are -1 to 1, so -2, 2 and 100 all throw, and the selection
  // stays at 0 after each throw.
  for (int bad : {-2, 2, 100}) {
    EXPECT_THROW(group->SetItemIndex(bad), EListError) << bad;
    EXPECT_EQ(group->ItemIndex(), 0);
  }
}

TEST_F(ControlEventRulesTest, RadioGroupRejectionReachesTheExceptionDialogFromAHandler) {
  auto* group = Add<TRadioGroup>(form, 0, 0, 200, 120);
  auto* button = Add<TCheckBox>(form, 0, 150, 100, 20);
  // The group has no items, so 5 is out of range. The EListError is raised inside another
  // control's handler, reaches the fixture's exception dialog with the index in its text, and
  // leaves the application running.
  button->OnClick = [&](TObject*) { group->SetItemIndex(5); };
  ui.Click(*button);
  ASSERT_EQ(dialogs->exceptions.size(), 1u);
  EXPECT_NE(dialogs->exceptions[0].find("5"), std::string::npos);
  EXPECT_FALSE(app.Terminated());
}

TEST_F(ControlEventRulesTest, CheckBoxFiresChangeAndClickOnlyOnARealChange) {
  auto* box = Add<TCheckBox>(form, 0, 0, 100, 20);
  std::vector<std::string> events;
  box->OnChange = [&](TObject*) { events.push_back(box->Checked() ? "change on" : "change off"); };
  box->OnClick = [&](TObject*) { events.push_back("click"); };
  box->SetChecked(true);
  box->SetChecked(true);
  ui.Click(*box);
  // OnChange comes before OnClick both for the program's change and for the touch. The repeated
  // SetChecked(true) adds nothing, and the touch toggles the box to off.
  EXPECT_EQ(events, (std::vector<std::string>{"change on", "click", "change off", "click"}));
  EXPECT_FALSE(box->Checked());
}

TEST_F(ControlEventRulesTest, ScrollBarFiresChangeOnlyOnARealChangeWithinItsRange) {
  auto* bar = Add<TScrollBar>(form, 0, 0, 200, 17);
  bar->SetParams(0, 0, 40);
  std::vector<int> seen;
  bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
  // Positions are held to 0..40. Trace: 20 fires, 20 again does not, 99 becomes 40 and fires, -5
  // becomes 0 and fires, and -5 again stays 0 and fires nothing.
  for (int p : {20, 20, 99, -5, -5}) bar->SetPosition(p);
  EXPECT_EQ(seen, (std::vector<int>{20, 40, 0}));
}

TEST_F(ControlEventRulesTest, ScrollBarDragPassesThroughOnScrollBeforeTheChange) {
  auto* bar = Add<TScrollBar>(form, 0, 0, 200, 17);
  bar->SetParams(0, 0, 40);
  std::vector<std::string> events;
  bar->OnScroll = [&](TObject*, TScrollCode, int& position) {
    events.push_back("scroll " + std::to_string(position));
    position = 10;  // the handler may move the thumb elsewhere
  };
  bar->OnChange = [&](TObject*) { events.push_back("change " + std::to_string(bar->Position())); };
  // A press and release halfway along the 200 px bar pass a proposed position to OnScroll. The
  // handler's reference argument overrides that position, and OnChange then reports the overridden
  // 10.
  ui.Press(*bar, 100, 8);
  ui.Release(*bar, 100, 8);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].rfind("scroll ", 0), 0u);
  EXPECT_EQ(events[1], "change 10");
  EXPECT_EQ(bar->Position(), 10);
}

TEST_F(ControlEventRulesTest, CheckGroupTicksByTheProgramFireNothingTheOperatorsFireItemClick) {
  auto* group = Add<TCheckGroup>(form, 0, 0, 200, 160);
  for (int i = 0; i < 7; ++i) group->Items().Add("item " + std::to_string(i));
  std::vector<int> items;
  int clicks = 0;
  group->OnItemClick = [&](TObject*, int index) { items.push_back(index); };
  group->OnClick = [&](TObject*) { ++clicks; };
  // Ticking an item by program fires neither event. The touch on item 3 toggles it and fires only
  // OnItemClick with index 3, never OnClick. With 7 items, index 7 is past the end.
  group->SetChecked(3, true);
  group->SetChecked(3, false);
  EXPECT_TRUE(items.empty());
  const TRect third = group->ItemRect(3);
  ui.ClickAt(*group, third.Left + 5, third.Top + 3);
  EXPECT_EQ(items, std::vector<int>{3});
  EXPECT_TRUE(group->Checked(3));
  EXPECT_EQ(clicks, 0);
  EXPECT_THROW(group->SetChecked(7, true), EListError);
}

TEST_F(ControlEventRulesTest, PageControlChoosesByAnIndexThatCountsHiddenPages) {
  auto* pages = Add<TPageControl>(form, 0, 0, 380, 280);
  const std::vector<TTabSheet*> sheets = AddSheets(pages, MainWindowPages);
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };
  std::vector<std::string> shown;
  sheets[3]->OnShow = [&](TObject*) { shown.push_back("Versuch"); };
  // Only the tabs of pages 1 and 2 are hidden; the pages stay in the control and still count in
  // the index.
  sheets[1]->SetTabVisible(false);
  sheets[2]->SetTabVisible(false);
  // Index 3 still names sheets[3], the fourth page, because hidden-tab pages are counted. The
  // choice shows that page and fires its OnShow, but not the control's OnChange. Index 5 is one
  // past the five pages.
  pages->SetActivePageIndex(3);
  EXPECT_EQ(pages->ActivePage(), sheets[3]);
  EXPECT_EQ(pages->ActivePageIndex(), 3);
  EXPECT_TRUE(sheets[3]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_EQ(changes, 0) << "the program's choice fires no change";
  EXPECT_EQ(shown, std::vector<std::string>{"Versuch"});
  EXPECT_EQ(pages->TabRect(1).Width(), 0) << "hidden tab";
  EXPECT_THROW(pages->SetActivePageIndex(5), EListError);
}

TEST_F(ControlEventRulesTest, TouchingATabAsksChangingThenShowsThePageAndFiresChange) {
  auto* pages = Add<TPageControl>(form, 0, 0, 380, 280);
  pages->SetTabPosition(tpLeft);
  const std::vector<TTabSheet*> sheets = AddSheets(pages, {"Probe", "Regelung", "Ende"});
  bool allow = false;
  std::vector<std::string> events;
  pages->OnChanging = [&](TObject*, bool& allowChange) {
    events.push_back("changing");
    // The handler's answer decides the change. The first touch is refused, so page 0 stays and no
    // OnChange fires. The second is allowed, and OnChange then already sees the new index 2.
    allowChange = allow;
  };
  pages->OnChange = [&](TObject*) { events.push_back("change " + std::to_string(pages->ActivePageIndex())); };
  const TRect tab = pages->TabRect(2);
  ui.ClickAt(*pages, tab.Left + 5, tab.Top + 5);
  EXPECT_EQ(pages->ActivePageIndex(), 0);
  allow = true;
  ui.ClickAt(*pages, tab.Left + 5, tab.Top + 5);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"changing", "changing", "change 2"}));
}

TEST_F(ControlEventRulesTest, HidingTheShownPagesTabShowsTheNextPageWithATab) {
  auto* pages = Add<TPageControl>(form, 0, 0, 380, 280);
  std::vector<TTabSheet*> sheets;
  for (int i = 0; i < 3; ++i) {
    auto* sheet = new TTabSheet(form);
    // These sheets join by SetParent instead of SetPageControl and still count as pages.
    sheet->SetParent(pages);
    sheets.push_back(sheet);
  }
  EXPECT_EQ(pages->PageCount(), 3);
  pages->SetActivePageIndex(1);
  // Hiding the tab of the shown page 1 moves the control on to page 2, the next page that has a
  // tab.
  sheets[1]->SetTabVisible(false);
  EXPECT_EQ(pages->ActivePageIndex(), 2);
}

// Each page's tab is shown or hidden on its own: the shown page stays, also
// one whose tab is hidden, and the visible tabs close up in page order.
TEST_F(ControlEventRulesTest, TabVisibilityOfOnePageLeavesTheShownPageAlone) {
  auto* pages = Add<TPageControl>(form, 0, 0, 380, 280);
  const std::vector<TTabSheet*> sheets = AddSheets(pages, MainWindowPages);
  // Page 4's tab is hidden before the page is chosen, so it is shown without a tab.
  sheets[4]->SetTabVisible(false);
  pages->SetActivePageIndex(4);
  int shows = 0;
  for (TTabSheet* sheet : sheets) sheet->OnShow = [&](TObject*) { ++shows; };
  const struct {
    int page;
    bool visible;
  } steps[] = {{0, false}, {1, false}, {3, false}, {2, true}, {0, true}, {3, true}};
  for (const auto& s : steps) {
    sheets[static_cast<std::size_t>(s.page)]->SetTabVisible(s.visible);
    EXPECT_EQ(pages->ActivePageIndex(), 4) << s.page;
    EXPECT_TRUE(sheets[4]->Visible());
  }
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(pages->TabRect(4).Width(), 0) << "the shown page keeps its tab hidden";
  EXPECT_EQ(pages->TabRect(1).Width(), 0);
  // The first visible tab starts 2 px in, and tabs 2 and 3 follow edge to edge, skipping the
  // hidden tab 1.
  EXPECT_EQ(pages->TabRect(0).Left, 2);
  EXPECT_EQ(pages->TabRect(2).Left, pages->TabRect(0).Right);
  EXPECT_EQ(pages->TabRect(3).Left, pages->TabRect(2).Right);
  // A page whose tab is hidden can still be chosen by index; showing it does not make its tab
  // visible.
  pages->SetActivePageIndex(1);
  EXPECT_TRUE(sheets[1]->Visible());
  EXPECT_FALSE(sheets[1]->TabVisible());
  // The counter lives on this stack; the sheets outlive it.
  for (TTabSheet* sheet : sheets) sheet->OnShow = nullptr;
}

TEST_F(ControlEventRulesTest, ValueChangesStaySilentWhileAFormDescriptionIsLoaded) {
  auto* group = Add<TRadioGroup>(form, 0, 0, 200, 120);
  group->Items().Add("a");
  auto* box = Add<TCheckBox>(form, 0, 130, 100, 20);
  auto* bar = Add<TScrollBar>(form, 0, 160, 200, 17);
  int events = 0;
  // The chained assignment gives the same counting handler to all four events.
  group->OnClick = box->OnClick = box->OnChange = bar->OnChange = [&](TObject*) { ++events; };
  // While the form is loading, the setters store their values without firing any handler. Ending
  // the load fires nothing afterwards either, as the zero count after SetLoading(false) shows.
  form->SetLoading(true);
  group->SetItemIndex(0);
  box->SetChecked(true);
  bar->SetPosition(50);
  form->SetLoading(false);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(bar->Position(), 50);
}

}  // namespace

/*
 * Checks the behaviour of one control kind at a time through UiFixture's form, ui driver, loop and
 * dialog recorder. The controls covered are a simple combo box, a string grid, memos with and
 * without wrapping, a track bar, auto-sized labels, side tabs and font inheritance. It also checks
 * WrapWords on its own with a measure of one pixel a character, and calls queued on the
 * application that run only when the loop runs its pending work.
 */
#include <string>
#include <vector>

#include "platform/ui/Bars.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Edits.h"
#include "platform/ui/GraphicControls.h"
#include "platform/ui/Grid.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using ControlKindsTest = UiFixture;

TEST_F(ControlKindsTest, SimpleComboBoxSelectsByTouchAndQuietlyByTheProgram) {
  auto* combo = Add<TComboBox>(form, 72, 1, 184, 120);
  // In the csSimple style the list is always open below the edit line, so one touch can pick an
  // item.
  combo->SetStyle(csSimple);
  for (const char* item : {"Aus", "Kraft[kN]", "Weg[mm]", "VR[Ns/mm]", "VA[mm/min]"}) combo->Items().Add(item);
  std::vector<std::string> events;
  combo->OnSelect = [&](TObject*) { events.push_back("select " + combo->Text()); };
  combo->OnChange = [&](TObject*) { events.push_back("change " + std::to_string(combo->ItemIndex())); };
  // A selection made by the program puts the item's text in the edit line but fires neither
  // OnSelect nor OnChange.
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), "Weg[mm]");
  EXPECT_TRUE(events.empty());
  const int line = combo->ItemHeight();
  // The y value is one item height for the edit line, plus 2, plus half a row. For an ItemHeight
  // of 20 it is 20 + 2 + 10 = 32, the middle of the first list row.
  ui.ClickAt(*combo, 20, line + 2 + line / 2);  // the first item of the open list
  EXPECT_EQ(combo->ItemIndex(), 0);
  // A touch fires OnSelect before OnChange. Index 5 lies past the five items, 0 to 4.
  EXPECT_EQ(events, (std::vector<std::string>{"select Aus", "change 0"}));
  EXPECT_THROW(combo->SetItemIndex(5), EListError);
  combo->SetText("Kraft[kN]");
  EXPECT_EQ(combo->ItemIndex(), 1) << "a text that names an item selects it";
}

TEST_F(ControlKindsTest, StringGridKeepsCellsAndSizesAndRejectsCellsOutside) {
  auto* grid = Add<TStringGrid>(form, 8, 9, 160, 367);
  grid->SetColCount(2);
  grid->SetRowCount(16);
  grid->SetDefaultRowHeight(20);
  grid->SetFixedRows(0);
  grid->SetColWidths(0, 90);
  grid->SetCells(0, 3, "Force");
  grid->SetCells(1, 3, "12.50");
  // Adding a column keeps the existing cells and column widths; the new column starts empty.
  grid->SetColCount(3);
  EXPECT_EQ(grid->Cells(0, 3), "Force");
  EXPECT_EQ(grid->Cells(1, 3), "12.50");
  EXPECT_EQ(grid->Cells(2, 3), "");
  EXPECT_EQ(grid->ColWidths(0), 90);
  EXPECT_EQ(grid->RowHeights(15), 20);
  // Cells and rects take the column first. Column 1 starts after column 0's width of 90, and row 3
  // starts at 3 * 20 = 60; 64 is the width the unsized column 1 has.
  EXPECT_EQ(grid->CellRect(1, 3), Bounds(90, 60, 64, 20));
  EXPECT_EQ(grid->CellAtPos(95, 65), (TPoint{1, 3}));
  // The valid columns are 0..2 and the valid rows are 0..15, so column 3, row 16 and column -1 all
  // throw.
  EXPECT_THROW(grid->Cells(3, 0), EListError);
  EXPECT_THROW(grid->SetCells(0, 16, "x"), EListError);
  EXPECT_THROW(grid->ColWidths(-1), EListError);
}

TEST_F(ControlKindsTest, MemoLinesAreItsContent) {
  auto* memo = Add<TMemo>(form, 176, 31, 193, 129);
  memo->SetReadOnly(true);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->Lines().Insert(0, "Frequenzumrichter");
  memo->Lines().Add("Selftest ok");
  EXPECT_EQ(memo->Lines().Text(), "Frequenzumrichter\nSelftest ok\n");
  // Insert and Add each fire OnChange once. Text ends every line with a newline, the last one
  // included.
  EXPECT_EQ(changes, 2);
  memo->SetFocus();
  // The keystroke goes to the focused memo, which keeps its two lines because it is read-only.
  ui.Type(*form, "x");
  EXPECT_EQ(memo->Lines().Count(), 2) << "read-only";
}

TEST_F(ControlKindsTest, TrackBarFollowsTheFingerAndFiresChangeOnRealChanges) {
  auto* bar = Add<TTrackBar>(form, 0, 0, 266, 25);
  bar->SetMax(255);
  std::vector<int> seen;
  bar->OnChange = [&](TObject*) { seen.push_back(bar->Position()); };
  // 300 is held to the maximum of 255 and fires. Setting 255 again fires nothing.
  bar->SetPosition(300);
  bar->SetPosition(255);
  // Pressing near the left end moves the thumb to 0. Dragging to 133 of 266 px lands near the
  // middle of 0..255, and the release adds no further event.
  ui.Press(*bar, 5, 10);
  ui.MoveTo(*bar, 133, 10);
  ui.Release(*bar, 133, 10);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], 255);
  EXPECT_EQ(seen[1], 0);
  EXPECT_NEAR(seen[2], 128, 2);
}

TEST_F(ControlKindsTest, AutoSizedLabelTakesTheSizeOfItsText) {
  auto* label = Add<TLabel>(form, 0, 0, 10, 10);
  // A negative height gives the font a pixel height of 17. Auto-sizing then widens the label from
  // 10 to fit the caption.
  label->Font().SetHeight(-17);
  label->SetCaption("Meldungen:");
  EXPECT_GT(label->Width(), 10 * 8);
  EXPECT_GE(label->Height(), 17);
  // Without AutoSize the bounds set here hold through the caption change.
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 41, 20);
  label->SetCaption("dest");
  EXPECT_EQ(label->Width(), 41);
}

// A form description gives a label a place and a size; the size yields to
// the text's when the description has been applied.
TEST_F(ControlKindsTest, AutoSizedLabelOfAFormDescriptionTakesItsTextSizeWhenLoadingEnds) {
  auto* panel = Add<TPanel>(form, 0, 0, 287, 36);
  panel->Font().SetHeight(-19);
  auto* fixed = new TLabel(form);
  form->SetLoading(true);
  auto* label = new TLabel(form);
  label->SetParent(panel);
  // While loading, the bounds from the description are kept as given; the text size is applied
  // only when loading ends, and it changes the size but not the position.
  label->SetBounds(4, 8, 66, 19);
  label->SetCaption("Regler:");
  fixed->SetParent(panel);
  // This label was created before loading began but is set up during it; with AutoSize off its 41
  // by 15 survives the end of loading.
  fixed->SetAutoSize(false);
  fixed->SetBounds(0, 0, 41, 15);
  fixed->SetCaption("Weg [mm] und mehr");
  EXPECT_EQ(label->Width(), 66) << "not while loading";
  form->SetLoading(false);
  const TPoint text = MeasureText(label->Font(), "Regler:");
  EXPECT_EQ(label->Width(), text.X);
  EXPECT_EQ(label->Height(), text.Y);
  EXPECT_GT(label->Height(), 19) << "room for the descender";
  EXPECT_EQ(label->Left(), 4);
  EXPECT_EQ(label->Top(), 8);
  EXPECT_EQ(fixed->Width(), 41) << "without AutoSize the description's size holds";
  EXPECT_EQ(fixed->Height(), 15);
}

TEST_F(ControlKindsTest, MemoWrapsItsLinesAtBlanksToItsWidth) {
  auto* memo = Add<TMemo>(form, 2, 2, 274, 150);
  memo->Font().SetHeight(-15);
  memo->SetReadOnly(true);
  for (const char* line : {"Maschine kalibrieren:", "3. Belasten Sie die Maschine mit dieser Kraft", "Sollwert für den "})
    memo->Lines().Add(line);
  // The wrapping width is the memo's width less 6.
  const int textWidth = memo->Width() - 6;
  const std::vector<std::string> rows = memo->DisplayRows();
  // Only the second line is wider than the text width and splits at a blank into two rows. The
  // trailing blank of the third line is kept because that row fits.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Maschine kalibrieren:");
  EXPECT_EQ(rows[1] + " " + rows[2], "3. Belasten Sie die Maschine mit dieser Kraft");
  EXPECT_EQ(rows[3], "Sollwert für den ");
  for (const std::string& row : rows) EXPECT_LE(MeasureText(memo->Font(), row).X, textWidth) << row;
  // Without wrapping each line is one row, so the count is 3.
  memo->SetWordWrap(false);
  EXPECT_EQ(memo->DisplayRows().size(), 3u);
}

TEST(WrapWords, BreaksAtBlanksAndInsideAWordOnlyWhereItAloneIsWider) {
  // Utf8Length counts characters rather than bytes, so "ü" is one pixel wide.
  const auto oneEach = [](const std::string& s) { return Utf8Length(s); };  // a pixel a character
  const struct {
    std::string line;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {"", 10, {""}},
      {"kurz", 10, {"kurz"}},
      {"ab cd ef", 5, {"ab cd", "ef"}},
      {"ab cd ef", 4, {"ab", "cd", "ef"}},
      {"Kalibrierpunkt ein", 6, {"Kalibr", "ierpun", "kt ein"}},
      {"für den ", 7, {"für den"}},
      {"x", 0, {"x"}},
  };
  // Traces: "Kalibrierpunkt" alone is wider than 6, so it is split inside the word into "Kalibr"
  // and "ierpun", and the rest "kt" shares a row with " ein". "für den " drops its trailing blank
  // to fit 7. A width of 0 still puts "x" on one row. An empty line gives a single empty row.
  for (const auto& c : cases) EXPECT_EQ(WrapWords(c.line, c.width, oneEach), c.rows) << c.line << " / " << c.width;
}

TEST_F(ControlKindsTest, SideTabColumnIsAsWideAsItsWidestCaptionNeeds) {
  auto* pages = Add<TPageControl>(form, 0, 0, 380, 447);
  pages->SetTabPosition(tpLeft);
  for (const char* caption : {"Probe", "Fahren", "Nullsetzen", "Speichern", "Laden"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
  }
  const int widest = MeasureText(pages->Font(), "Nullsetzen").X;
  // The tab column takes exactly the measured width of the widest caption, "Nullsetzen", and every
  // tab rect has that width.
  EXPECT_EQ(pages->TabWidth(), widest);
  EXPECT_LE(pages->TabWidth(), 80);
  EXPECT_GE(pages->Pages(0)->Width(), 296) << "room for the file lists";
  EXPECT_EQ(pages->TabRect(3).Width(), pages->TabWidth());
}

TEST_F(ControlKindsTest, FontFollowsTheParentUntilTheControlGetsItsOwn) {
  auto* panel = Add<TGroupBox>(form, 0, 0, 200, 100);
  auto* own = Add<TLabel>(panel, 0, 0, 50, 20);
  auto* inherited = Add<TEdit>(panel, 0, 30, 50, 20);
  // Giving the label a font of its own clears its ParentFont. The later change to the form's font
  // then still reaches the edit through the group box.
  own->Font().SetHeight(-25);
  form->Font().SetHeight(-19);
  form->Font().SetColor(clMaroon);
  EXPECT_EQ(inherited->Font().Height(), -19);
  EXPECT_EQ(inherited->Font().Color(), clMaroon);
  EXPECT_TRUE(inherited->ParentFont());
  EXPECT_EQ(own->Font().Height(), -25);
  EXPECT_FALSE(own->ParentFont());
  // The caption line grows with the font: with a 19 px font the client height is 100 - 19 - 2 - 2
  // = 77.
  EXPECT_EQ(panel->ClientHeight(), 100 - 19 - 2 - 2) << "the caption line grows with the font";
}

TEST_F(ControlKindsTest, QueuedCallsRunInOrderAndTheirFaultsReachTheDialog) {
  std::vector<int> order;
  app.QueueAsyncCall([&] { order.push_back(1); });
  app.QueueAsyncCall([&] { throw EInvalidOperation("Cannot focus a disabled or invisible window"); });
  app.QueueAsyncCall([&] { order.push_back(3); });
  // Queued calls do not run until the loop runs its pending work.
  EXPECT_TRUE(order.empty());
  loop.RunPending();
  // The exception from the second call goes to the exception dialog, and the third call still runs
  // in its place in the order.
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  EXPECT_EQ(dialogs->exceptions, std::vector<std::string>{"Cannot focus a disabled or invisible window"});
}

}  // namespace

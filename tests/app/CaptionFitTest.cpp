// Every caption of the window reads as its text: on every page and tab, at
// the window's own size and at 800 x 480, each text a control draws lies
// whole inside it, at the control's text height where it fits, else at the
// largest height that fits down to the floor. The pictures are kept in the
// test's build folder for a look; the texts drawn smaller are printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/window/main_Controls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FileListBox.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"

#ifndef KX_ARTEFACT_DIR
// Pictures go to the working directory when the build names no artefact folder.
#define KX_ARTEFACT_DIR "."
#endif

namespace {

using apptest::TMainWindowUnderTest;

// Ink: a pixel well apart from the text's background in some channel.
bool IsInk(TColor c, TColor background) {
  // Channels more than 60 apart count as ink. Text at 0,0,0 on 240,240,240 is ink; a pixel at
  // 200,200,200 on that background is not.
  const TColor a = ColorToRGB(c), b = ColorToRGB(background);
  auto apart = [](int x, int y) { return x > y + 60 || y > x + 60; };
  return apart(Red(a), Red(b)) || apart(Green(a), Green(b)) || apart(Blue(a), Blue(b));
}

// The colour most pixels of r have.
TColor Background(TBitmap& picture, const TRect& r) {
  // Pixels are counted only inside the picture, so an area wholly outside it gives clWhite. Among
  // equal counts the smallest colour value wins, because the map iterates in order and only a
  // larger count replaces the winner.
  std::map<TColor, int> count;
  for (int y = std::max(0, r.Top); y < std::min(picture.Height(), r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(picture.Width(), r.Right); ++x) ++count[picture.Pixel(x, y)];
  TColor most = clWhite;
  int seen = 0;
  for (const auto& [colour, n] : count)
    if (n > seen) std::tie(most, seen) = std::tie(colour, n);
  return most;
}

bool Fits(const TFont& font, const TShownText& t, int height) {
  // A text fits at a height that is no greater than its MaxHeight and at which its width is within
  // its area.
  return height <= t.MaxHeight && MeasureText(FontAtHeight(font, height), t.Text).X <= t.Area.Width();
}

struct TWindowSize {
  int Width;
  int Height;
};

class CaptionFit : public ::testing::TestWithParam<TWindowSize> {
 protected:
  // Each test starts with two long file names in the load folder, both file lists refreshed, the
  // window at the parameter's size and the loop advanced by 1.
  void SetUp() override {
    ASSERT_TRUE(FontFamilyInstalled("Noto Mono")) << "the pictures are measured in Noto Mono, which is missing";
    // Two names that differ only at their end, too long for a row.
    const std::filesystem::path folder = ControlOf<TFileListBox>(f, "FileListBox_Laden")->Directory();
    std::filesystem::create_directories(folder);
    for (const char* name : {"Zugversuch_Baustahl_S235JR_Charge_4711_Probe_01.tst",
                             "Zugversuch_Baustahl_S235JR_Charge_4711_Probe_02.tst"})
      std::ofstream(folder / name) << "\n";
    ControlOf<TFileListBox>(f, "FileListBox_Laden")->UpdateFileList();
    ControlOf<TFileListBox>(f, "FileListBox_Speichern")->UpdateFileList();
    f.SetBounds(0, 0, GetParam().Width, GetParam().Height);
    w.Loop().AdvanceBy(1);
  }

  std::string SizeName() const { return std::to_string(GetParam().Width) + "x" + std::to_string(GetParam().Height); }

  void DrawPage(TTabSheet* page, TTabSheet* tab) {
    ControlOf<TPageControl>(f, "PageControl1")->SetActivePage(page);
    if (tab != nullptr) tab->PageControl()->SetActivePage(tab);
    TBitmap picture(f.ClientWidth(), f.ClientHeight());
    f.PaintForm(picture.Canvas());
    const std::string name = page->Caption() + (tab != nullptr ? "_" + tab->Caption() : "");
    // The picture is named from the size, page and tab, as in kx_fit_800x480_<page>_<tab>.png.
    picture.SaveToFile((std::filesystem::path(KX_ARTEFACT_DIR) / ("kx_fit_" + SizeName() + "_" + name + ".png")).string());
  }

  // The control drawn alone on the panels' grey, as its paint places its texts.
  static std::unique_ptr<TBitmap> Alone(TWinControl& c) {
    // The picture is at least 1 by 1, so an empty control still gives one. The grey fill comes
    // before the paint, so whatever the control leaves unpainted reads as background.
    auto picture = std::make_unique<TBitmap>(std::max(1, c.Width()), std::max(1, c.Height()));
    picture->Canvas().Brush = TBrush{clBtnFace, bsSolid};
    picture->Canvas().FillRect(Rect(0, 0, picture->Width(), picture->Height()));
    c.PaintTo(picture->Canvas(), 0, 0);
    return picture;
  }

  static bool InkIn(TBitmap& picture, const TRect& r, TColor background) {
    for (int y = std::max(0, r.Top); y < std::min(picture.Height(), r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(picture.Width(), r.Right); ++x)
        if (IsInk(picture.Pixel(x, y), background)) return true;
    return false;
  }

  // The height rule and the whole text in the picture, for each text of c.
  void CheckTexts(TWinControl& c) {
    // Each non-empty text must pass one of three cases: cut with an ellipsis only at the floor,
    // drawn at its design height where that fits, or drawn at the largest height that fits and no
    // lower than the floor. A text that does not fit even at the floor is collected in belowFloor.
    // Ink must then show in the cells of its first and last character.
    const std::vector<TShownText> texts = c.ShownTexts();
    if (texts.empty()) return;
    const std::unique_ptr<TBitmap> alone = Alone(c);
    TBitmap& picture = *alone;
    auto* panel = dynamic_cast<TPanel*>(&c);
    const std::string sample = panel != nullptr ? panel->FitSample() : std::string();
    for (TShownText t : texts) {
      if (t.Text.empty()) continue;
      // A value panel's height is that of its widest value.
      const std::string drawn = t.Text;
      // With a sample, every rule is checked on the sample text, so all values of a panel share
      // one result.
      if (!sample.empty()) t.Text = sample;
      SCOPED_TRACE(c.Name() + " \"" + t.Text + "\" at " + std::to_string(t.Height));
      const TFont& font = c.Font();
      const int floor = TextHeightFloor(t.DesignHeight);
      EXPECT_EQ(t.DesignHeight, font.PixelHeight());
      if (t.Text.find("\u2026") != std::string::npos) {
        // Recorded by control and text, so a test can compare the cut texts with the ones it
        // expects.
        ellipsized.insert(c.Name() + " \"" + t.Text + "\"");
        EXPECT_EQ(t.Height, floor) << "cut only at the floor";
        EXPECT_TRUE(Fits(font, t, t.Height));
      } else if (Fits(font, t, t.DesignHeight)) {
        EXPECT_EQ(t.Height, t.DesignHeight) << "fits at its own height";
      } else {
        EXPECT_GE(t.Height, floor);
        if (t.Height > floor || Fits(font, t, floor)) {
          EXPECT_TRUE(Fits(font, t, t.Height)) << "fits where it is drawn";
          if (t.Height < t.DesignHeight) {
            // One pixel taller must not fit; otherwise the text was drawn smaller than needed.
            EXPECT_FALSE(Fits(font, t, t.Height + 1)) << "the largest height that fits";
          }
        } else {
          // The text is too wide even at the floor, so it is recorded and no fit is asked of it.
          belowFloor.insert(c.Name() + " \"" + t.Text + "\"");
        }
        // Every text that does not fit at its design height is listed with both heights for
        // Report.
        shrunk.insert(c.Name() + " \"" + t.Text + "\" " + std::to_string(t.DesignHeight) + " -> " +
                      std::to_string(t.Height));
      }
      EXPECT_GE(t.Area.Left, 0);
      EXPECT_LE(t.Area.Right, c.Width()) << "inside the control";
      // Ink in the cells of the first and of the last character: nothing cuts
      // either end.
      t.Text = drawn;
      // The ink check uses the drawn text again, not the sample.
      const TFont at = FontAtHeight(font, t.Height);
      // Trailing spaces show no ink, so the last cell is placed at the end of the trimmed text,
      // while alignment uses the full width.
      std::string shown = t.Text;
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      const int width = MeasureText(at, shown).X, full = MeasureText(at, t.Text).X;
      const int cell = MeasureText(at, "M").X;
      int x = t.Area.Left;
      // Centred in an area 100 wide, a text 60 wide starts 20 in; right-justified, it starts 60
      // before the right edge.
      if (t.Alignment == taCenter) x += (t.Area.Width() - full) / 2;
      else if (t.Alignment == taRightJustify) x = t.Area.Right - full;
      // The area's own edges (a tab's bevel) are no ink of the text.
      const TRect band = Rect(std::max(0, t.Area.Left + 1), std::max(0, t.Area.Top),
                              std::min(c.Width(), t.Area.Right - 1), std::min(c.Height(), t.Area.Bottom));
      // The background is the commonest colour of the band, so any colour far enough from it
      // counts as text.
      const TColor background = Background(picture, band);
      auto inkIn = [&](int left, int right) {
        return InkIn(picture, Rect(std::max(left, band.Left), band.Top, std::min(right, band.Right), band.Bottom),
                     background);
      };
      EXPECT_TRUE(inkIn(x, x + cell)) << "the first character";
      // The first cell spans one "M" width from x, and the last cell spans one "M" width back from
      // the end of the trimmed text.
      EXPECT_TRUE(inkIn(x + width - cell, x + width)) << "the last character";
    }
  }

  void CheckTree(TWinControl& root) {
    CheckTexts(root);
    for (TControl* child : root.ControlList()) {
      auto* win = dynamic_cast<TWinControl*>(child);
      // Tab sheets are left to CheckPage, which shows each one first; controls without a window
      // are not checked.
      if (win == nullptr || dynamic_cast<TTabSheet*>(win) != nullptr) continue;
      CheckTree(*win);
    }
  }

  void CheckPage(TTabSheet* page, TTabSheet* tab) {
    // Drawing first makes the page and tab active and saves their picture.
    DrawPage(page, tab);
    // When a tab is given, only the tab's controls are checked; otherwise the page's controls are.
    for (TControl* child : (tab != nullptr ? tab : page)->ControlList())
      if (auto* win = dynamic_cast<TWinControl*>(child)) CheckTree(*win);
  }

  void Report() const {
    std::cout << "Drawn smaller at " << SizeName() << ":\n";
    for (const std::string& line : shrunk) std::cout << "  " << line << "\n";
  }

  // The timers are stopped, so only the test's own steps change the window.
  TMainWindowUnderTest w{{.RunTimers = false}};
  TForm_Main& f = w.F();
  // These sets gather results over every CheckTexts call of one test; the fixture is made again
  // for each test.
  std::set<std::string> shrunk;
  std::set<std::string> belowFloor;
  std::set<std::string> ellipsized;
};

TEST_P(CaptionFit, EveryCaptionOnEveryPageAndTabIsWholeAtTheLargestHeightThatFits) {
  // The regions beside the page control, and the page control's own tabs.
  CheckTexts(*ControlOf<TPageControl>(f, "PageControl1"));
  for (TWinControl* region : {ControlOf<TPanel>(f, "Panel_Left"), ControlOf<TPanel>(f, "Panel_Control")})
    CheckTree(*region);
  for (TControl* c : f.ControlList()) {
    auto* panel = dynamic_cast<TPanel*>(c);
    if (panel != nullptr && panel != ControlOf<TPanel>(f, "Panel_Left") &&
        panel != ControlOf<TPanel>(f, "Panel_Control"))
      CheckTree(*panel);
  }
  for (int i = 0; i < ControlOf<TPageControl>(f, "PageControl1")->PageCount(); ++i) {
    TTabSheet* page = ControlOf<TPageControl>(f, "PageControl1")->Pages(i);
    TPageControl* tabs = page == ControlOf<TTabSheet>(f, "TabSheet_setup")
                             ? ControlOf<TPageControl>(f, "PageControl_Setup")
                         : page == ControlOf<TTabSheet>(f, "TabSheet_TestSetup")
                             ? ControlOf<TPageControl>(f, "PageControl_Versuchsdaten")
                             : nullptr;
    CheckPage(page, nullptr);
    if (tabs == nullptr) continue;
    for (int k = 0; k < tabs->PageCount(); ++k) CheckPage(page, tabs->Pages(k));
  }
  Report();
  // Only the long file names are cut, and they keep both ends.
  std::set<std::string> expectedCut;
  // The expected cuts are read back from the rows of both lists that hold an ellipsis.
  for (TFileListBox* list :
       {ControlOf<TFileListBox>(f, "FileListBox_Laden"), ControlOf<TFileListBox>(f, "FileListBox_Speichern")})
    for (const TShownText& row : list->ShownTexts())
      if (row.Text.find("\u2026") != std::string::npos) expectedCut.insert(list->Name() + " \"" + row.Text + "\"");
  EXPECT_EQ(belowFloor, std::set<std::string>{}) << "every text fits at its floor";
  EXPECT_EQ(ellipsized, expectedCut);
  // Two long names in two lists give four cut rows.
  EXPECT_EQ(ellipsized.size(), 4u) << "both long names in both lists";
}

TEST_P(CaptionFit, LongFileNamesKeepTheirEndsApartAndTheListItsFiles) {
  TFileListBox& list = *ControlOf<TFileListBox>(f, "FileListBox_Laden");
  std::vector<std::string> rows;
  for (const TShownText& row : list.ShownTexts()) rows.push_back(row.Text);
  // The two long names from SetUp are in the list.
  ASSERT_GE(rows.size(), 2u);
  const std::set<std::string> distinct(rows.begin(), rows.end());
  EXPECT_EQ(distinct.size(), rows.size()) << "every row tells its file apart";
  for (const std::string& row : rows) {
    if (row.find("\u2026") == std::string::npos) continue;
    // A cut row keeps the first four characters and the extension.
    EXPECT_TRUE(row.starts_with("Zugv")) << row;
    EXPECT_TRUE(row.ends_with(".tst")) << row;
  }
  const int index = list.Items().IndexOf("Zugversuch_Baustahl_S235JR_Charge_4711_Probe_02.tst");
  ASSERT_GE(index, 0);
  list.SetItemIndex(index);
  // Selecting the row gives the file's full name, however the row is drawn.
  EXPECT_EQ(std::filesystem::path(list.FileName()).filename(), "Zugversuch_Baustahl_S235JR_Charge_4711_Probe_02.tst");
}

// The test page's tab takes the name of a loaded file at run time.
struct TLoadedNameCase {
  const char* Name;
  bool Whole;  // drawn whole, only smaller
  bool Cut;    // drawn with "…" in the middle
};

TEST_P(CaptionFit, ALoadedFileNameOnTheTestTabKeepsItsEndsAndTheRowKeepsWithinThePageControl) {
  const TLoadedNameCase cases[] = {
      {"Druckversuch_Beton_C30_37_Wuerfel_01.tst", true, false},
      {"Zugversuch_Baustahl_S235JR_Charge_4711_Probe_01.tst", false, false},
      {"Zugversuch_Baustahl_S235JR_Charge_4711_Probe_02.tst", false, false},
      {"Zugversuch_Baustahl_S235JR_Charge_4711_Probe_01_Wiederholung_bei_Kaelte.tst", false, true},
  };
  TFileListBox& list = *ControlOf<TFileListBox>(f, "FileListBox_Laden");
  TPageControl& pages = *ControlOf<TPageControl>(f, "PageControl1");
  TTabSheet* test = ControlOf<TTabSheet>(f, "TabSheet_Test");
  for (const TLoadedNameCase& c : cases)
    std::ofstream(std::filesystem::path(list.Directory()) / c.Name) << "[TestParam]\nL0=1\n";
  list.UpdateFileList();
  std::vector<std::string> drawn;
  for (const TLoadedNameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int index = list.Items().IndexOf(c.Name);
    ASSERT_GE(index, 0);
    // The case's row is scrolled to the top. The press and release land 40 pixels in, half a row
    // below 2 pixels down, which is on that row.
    list.SetTopIndex(index);
    const int y = 2 + list.ItemHeight() / 2;
    list.MouseDown(mbLeft, {}, 40, y);
    list.MouseUp(mbLeft, {}, 40, y);
    ASSERT_EQ(test->Caption(), c.Name) << "the caption keeps the whole name";
    DrawPage(test, nullptr);
    CheckTexts(pages);
    const TRect tab = pages.TabRect(test->PageIndex());
    // The tab row must end at least 2 pixels inside the page control's width.
    EXPECT_LE(tab.Right, pages.Width() - 2) << "the tab row keeps within the page control";
    const TTabSheet* diagnosis = ControlOf<TTabSheet>(f, "TabSheet_DiaGNOSTIC");
    // A tab that fits is as wide as its text plus 16: a text 80 wide makes a tab 96 wide.
    EXPECT_EQ(pages.TabRect(diagnosis->PageIndex()).Width(), MeasureText(pages.Font(), diagnosis->Caption()).X + 16)
        << "a tab that fits is not shortened";
    // The text kept is the last one whose area lies within the test tab.
    std::string shown;
    for (const TShownText& t : pages.ShownTexts())
      if (t.Area.Left >= tab.Left && t.Area.Right <= tab.Right) shown = t.Text;
    EXPECT_TRUE(shown.starts_with(std::string(c.Name).substr(0, 4))) << shown;
    EXPECT_TRUE(shown.ends_with(".tst")) << shown;
    if (c.Whole) {
      EXPECT_EQ(shown, c.Name);
    }
    if (c.Cut) {
      EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
    }
    drawn.push_back(shown);
  }
  // drawn[1] and drawn[2] come from the two names that differ only near their end.
  EXPECT_NE(drawn[1], drawn[2]) << "names that differ only at their end look different";
}

// The replay panel shows texts of its own, never the form's caption.
TEST_P(CaptionFit, TheReplayPanelsTextsAreWholeAtTheLargestHeightThatFits) {
  // Each caption is checked right after it is set, and none of them may be cut or drawn below its
  // floor.
  TPanel& panel = *ControlOf<TPanel>(f, "Panel_MsgSimulate");
  for (const char* text : {"Simulation Start", "Simulation 0%", "Simulation 99%", "Simulation 100%"}) {
    panel.SetCaption(text);
    CheckTexts(panel);
  }
  Report();
  EXPECT_EQ(belowFloor, std::set<std::string>{});
  EXPECT_EQ(ellipsized, std::set<std::string>{});
}

TEST_P(CaptionFit, ValuePanelsKeepOneHeightForEveryValue) {
  for (TPanel* panel : {ControlOf<TPanel>(f, "Panel_Fval"), ControlOf<TPanel>(f, "Panel_Fmaxval"),
                        ControlOf<TPanel>(f, "Panel_sVal"), ControlOf<TPanel>(f, "Panel_smaxval")}) {
    SCOPED_TRACE(panel->Name());
    std::set<int> heights;
    // Values of up to eight characters must all be drawn at the same height and fit the area.
    for (const char* value : {"0.000", "999.999", "-100.000", "1234.565"}) {
      panel->SetCaption(value);
      const TShownText shown = panel->ShownTexts().front();
      heights.insert(shown.Height);
      EXPECT_LE(MeasureText(FontAtHeight(panel->Font(), shown.Height), value).X, shown.Area.Width()) << value;
    }
    EXPECT_EQ(heights.size(), 1u);
    TShownText eight = panel->ShownTexts().front();
    // Below 25, an eight-character value must not fit one pixel taller.
    if (*heights.begin() < 25) {
      eight.Text = "-100.000";
      EXPECT_FALSE(Fits(panel->Font(), eight, *heights.begin() + 1)) << "the largest height for eight characters";
    }
  }
}

TEST_P(CaptionFit, TheTestDriveButtonsLieOneAboveTheOtherAcrossTheTab) {
  // Both drive buttons span the tab at left 2 with width 276 and end inside their parent. Down
  // starts at or below the bottom of Up.
  for (TControl* b : std::initializer_list<TControl*>{ControlOf<TButton>(f, "Button_Drive10mmUp"),
                                                      ControlOf<TButton>(f, "Button_Drive10mmDown")}) {
    EXPECT_EQ(b->Left(), 2) << b->Name();
    EXPECT_EQ(b->Width(), 276) << b->Name();
    EXPECT_LE(b->Top() + b->Height(), b->Parent()->Height()) << b->Name();
  }
  EXPECT_GE(ControlOf<TButton>(f, "Button_Drive10mmDown")->Top(),
            ControlOf<TButton>(f, "Button_Drive10mmUp")->Top() + ControlOf<TButton>(f, "Button_Drive10mmUp")->Height());
}

TEST_P(CaptionFit, SideTabRowsAreThirtyHighAndEndAboveTheColumnsButtons) {
  const std::pair<TPageControl*, TControl*> columns[] = {
      {ControlOf<TPageControl>(f, "PageControl_Setup"), ControlOf<TButton>(f, "Button_Save")},
      {ControlOf<TPageControl>(f, "PageControl_Versuchsdaten"), ControlOf<TButton>(f, "Button_TestSetupOK")}};
  for (const auto& [pages, button] : columns) {
    SCOPED_TRACE(pages->Name());
    // Each side tab row is at least 30 tall, and every tab ends at or above the top of its
    // column's button.
    EXPECT_GE(pages->TabHeight(), 30);
    int bottom = 0;
    for (int i = 0; i < pages->PageCount(); ++i) bottom = std::max(bottom, pages->TabRect(i).Bottom);
    EXPECT_LE(bottom, button->Top());
  }
  // The main page control's tab height stays at its font height plus 12.
  EXPECT_EQ(ControlOf<TPageControl>(f, "PageControl1")->TabHeight(),
            ControlOf<TPageControl>(f, "PageControl1")->Font().PixelHeight() + 12)
      << "the main tabs unchanged";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CaptionFit, ::testing::Values(TWindowSize{805, 478}, TWindowSize{800, 480}),
                         [](const auto& info) {
                           // Tests are named by size, as in 805x478 and 800x480.
                           return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });

}  // namespace

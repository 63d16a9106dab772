// Texts that do not fit their control at its text height are drawn at the
// largest height that fits, down to a floor; long file names keep both
// ends; a combo list without room for a row is left out; and on a screen
// that repaints only what was invalidated, one focus frame shows at a time.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Drawing.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

// Requires Noto Mono, since every measured width in these tests depends on it.
class TextFitTest : public UiFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(FontFamilyInstalled("Noto Mono")) << "the texts are measured in Noto Mono"; }

  // A text fits at a height if that height is within its MaxHeight and its width, measured in the
  // font resized to that height, is within its area's width.
  static bool FitsAt(const TFont& font, const TShownText& t, int height) {
    return height <= t.MaxHeight && MeasureText(FontAtHeight(font, height), t.Text).X <= t.Area.Width();
  }
};

// Own means the caption keeps its font height, Largest that it shrinks to the largest height that
// fits above the floor, and Floor that it is cut at the floor.
struct TPanelCase {
  const char* Caption;
  int Width;
  int Height;
  int FontHeight;
  enum { Own, Largest, Floor } Expect;
};

TEST_F(TextFitTest, APanelCaptionKeepsItsHeightWhereItFitsElseTheLargestThatFitsDownToTheFloor) {
  const TPanelCase cases[] = {
      {"LAN", 41, 19, 15, TPanelCase::Own},
      {"F-Limit:", 56, 19, 15, TPanelCase::Largest},
      {"Simulation starten", 137, 17, 15, TPanelCase::Largest},
      {"AB", 41, 19, 25, TPanelCase::Largest},  // limited by the height
      {"Oben u. unten auf getrennten Eingaengen", 60, 19, 15, TPanelCase::Floor},
  };
  for (const TPanelCase& row : cases) {
    SCOPED_TRACE(row.Caption);
    auto* panel = Add<TPanel>(form, 0, 0, row.Width, row.Height);
    panel->Font().SetHeight(-row.FontHeight);
    panel->SetCaption(row.Caption);
    // The caption is the panel's first shown text. DesignHeight keeps the font height even when
    // the text is drawn smaller.
    const TShownText shown = panel->ShownTexts().front();
    EXPECT_EQ(shown.DesignHeight, row.FontHeight);
    switch (row.Expect) {
      case TPanelCase::Own: EXPECT_EQ(shown.Height, row.FontHeight); break;
      case TPanelCase::Largest:
        EXPECT_LT(shown.Height, row.FontHeight);
        EXPECT_GT(shown.Height, TextHeightFloor(row.FontHeight));
        EXPECT_TRUE(FitsAt(panel->Font(), shown, shown.Height));
        // Largest is checked from both sides: the text fits at the shown height but not at one
        // pixel more.
        EXPECT_FALSE(FitsAt(panel->Font(), shown, shown.Height + 1));
        break;
      case TPanelCase::Floor:
        EXPECT_EQ(shown.Height, TextHeightFloor(row.FontHeight));
        EXPECT_FALSE(FitsAt(panel->Font(), shown, shown.Height)) << "cut below the floor";
        break;
    }
    // Each case's panel is removed before the next one is added at the same place.
    delete panel;
  }
}

TEST_F(TextFitTest, AValuePanelTakesTheHeightOfItsSampleForEveryValue) {
  auto* panel = Add<TPanel>(form, 0, 0, 123, 37);
  panel->Font().SetHeight(-25);
  // With a sample set, the height is fitted to the sample, so a short value and a long one are
  // drawn at the same height.
  panel->SetFitSample("-100.000");
  panel->SetCaption("1.0");
  const int shortValue = panel->ShownTexts().front().Height;
  panel->SetCaption("1234.565");
  EXPECT_EQ(panel->ShownTexts().front().Height, shortValue);
  EXPECT_LT(shortValue, 25) << "eight characters do not fit 123 px at 25";
}

TEST_F(TextFitTest, ButtonsCheckBoxesGroupsAndItemsShrinkTheirTexts) {
  auto* button = Add<TButton>(form, 0, 0, 64, 48);
  button->SetCaption("Speichern!");
  auto* check = Add<TCheckBox>(form, 0, 50, 200, 24);
  check->SetCaption("Weg bei schliessen invertieren");
  auto* group = Add<TRadioGroup>(form, 0, 80, 150, 80);
  group->SetCaption("Kamera Mess Funktion");
  group->Items().Add("Kleinster Querschnitt");
  // Every shown text of each control, including the group's caption and its item, must be drawn
  // below the font's pixel height and fit at the height it is drawn.
  for (TWinControl* c : std::vector<TWinControl*>{button, check, group}) {
    for (const TShownText& t : c->ShownTexts()) {
      SCOPED_TRACE(t.Text);
      EXPECT_LT(t.Height, c->Font().PixelHeight());
      EXPECT_TRUE(FitsAt(c->Font(), t, t.Height));
    }
  }
}

TEST_F(TextFitTest, ALongFileNameShowsItsBeginningAndItsEnd) {
  TFont font;
  font.SetName("Noto Mono");
  font.SetHeight(-15);
  const std::string a = "Zugversuch_Baustahl_S235JR_Charge_4711_Probe_01.tst";
  const std::string b = "Zugversuch_Baustahl_S235JR_Charge_4711_Probe_02.tst";
  // Both names share all but their last characters, so their ellipsized forms can differ only
  // because the end is kept.
  const std::string shortA = EllipsizeMiddle(font, a, 290), shortB = EllipsizeMiddle(font, b, 290);
  EXPECT_NE(shortA, shortB);
  EXPECT_LE(MeasureText(font, shortA).X, 290);
  EXPECT_TRUE(shortA.starts_with("Zugversuch_"));
  EXPECT_TRUE(shortA.ends_with("Probe_01.tst"));
  EXPECT_NE(shortA.find("\u2026"), std::string::npos);
  EXPECT_EQ(EllipsizeMiddle(font, "kurz.tst", 290), "kurz.tst") << "a name that fits stays whole";
}

struct TTabRowCase {
  const char* Caption;  // of the second of three tabs
  bool Shortened;       // its tab is narrower than its caption needs
  bool Ellipsized;      // and it is drawn with "…" in the middle
};

TEST_F(TextFitTest, ATabRowKeepsWithinItsPageControlAndShortensOnlyTheTabsThatDoNotFit) {
  const TTabRowCase cases[] = {
      {"Versuch", false, false},
      {"Zugversuch_S235JR_01.tst", true, false},
      {"Zugversuch_Baustahl_S235JR_Charge_4711_Probe_01.tst", true, true},
      {"Zugversuch_Baustahl_S235JR_Charge_4711_Probe_02.tst", true, true},
  };
  auto* pages = Add<TPageControl>(form, 10, 10, 300, 200);
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"Diagnose", "Versuch", "Daten"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetCaption(caption);
    sheets.push_back(sheet);
  }
  // A tab's natural width is its caption's measured width plus 16.
  auto natural = [&](int i) { return MeasureText(pages->Font(), sheets[i]->Caption()).X + 16; };
  std::vector<std::string> drawn;
  for (const TTabRowCase& row : cases) {
    SCOPED_TRACE(row.Caption);
    sheets[1]->SetCaption(row.Caption);
    EXPECT_EQ(sheets[1]->Caption(), row.Caption) << "the caption keeps the whole text";
    // The last tab's right edge stays within the control's width minus 2.
    EXPECT_LE(pages->TabRect(2).Right, pages->Width() - 2) << "the row keeps within the control";
    EXPECT_EQ(pages->TabRect(0).Width(), natural(0)) << "a tab that fits keeps its width";
    EXPECT_EQ(pages->TabRect(2).Width(), natural(2)) << "a tab that fits keeps its width";
    EXPECT_EQ(pages->TabRect(1).Width() < natural(1), row.Shortened);
    const TRect tab = pages->TabRect(1);
    // A hit test at the middle of the possibly shortened tab must still find tab 1.
    EXPECT_EQ(pages->TabAtPos(tab.Left + tab.Width() / 2, tab.Top + 5), 1);
    const std::vector<TShownText> texts = pages->ShownTexts();
    ASSERT_EQ(texts.size(), 3u);
    const TShownText& shown = texts[1];
    EXPECT_GE(shown.Area.Left, tab.Left);
    EXPECT_LE(shown.Area.Right, tab.Right);
    EXPECT_EQ(shown.Text.find("\u2026") != std::string::npos, row.Ellipsized) << shown.Text;
    if (row.Ellipsized) {
      // A caption is ellipsized only when it does not fit even at the floor height.
      EXPECT_EQ(shown.Height, TextHeightFloor(pages->Font().PixelHeight())) << "cut only at the floor";
      EXPECT_TRUE(shown.Text.starts_with("Zugv")) << shown.Text;
      EXPECT_TRUE(shown.Text.ends_with(".tst")) << shown.Text;
    } else {
      EXPECT_EQ(shown.Text, row.Caption);
    }
    EXPECT_TRUE(FitsAt(pages->Font(), shown, shown.Height)) << shown.Text;
    EXPECT_EQ(texts[0].Text, "Diagnose");
    EXPECT_EQ(texts[2].Text, "Daten");
    drawn.push_back(shown.Text);
  }
  EXPECT_NE(drawn[2], drawn[3]) << "names that differ at their end look different";
}

TEST_F(TextFitTest, ASimpleComboListWithoutRoomForARowIsNotDrawn) {
  auto* panel = Add<TPanel>(form, 0, 0, 300, 200);
  panel->SetColor(clRed);
  panel->SetBevelOuter(bvNone);
  auto* tight = Add<TComboBox>(panel, 10, 10, 184, 34);
  auto* roomy = Add<TComboBox>(panel, 10, 60, 184, 90);
  for (auto* combo : {tight, roomy}) {
    combo->SetStyle(csSimple);
    combo->Items().Add("Aus");
    combo->Items().Add("Kraft[kN]");
  }
  TBitmap picture(300, 200);
  form->PaintForm(picture.Canvas());
  // underEdit is the edit (item height + 2) plus 4 pixels. There the 34-pixel box draws no list,
  // so the red panel shows, while the 90-pixel box shows its window-colored list.
  const int underEdit = tight->ItemHeight() + 2 + 4;
  EXPECT_EQ(ColorToRGB(picture.Pixel(10 + 150, 10 + underEdit)), clRed) << "the panel shows under the edit";
  EXPECT_EQ(ColorToRGB(picture.Pixel(10 + 150, 60 + underEdit)), ColorToRGB(clWindow)) << "a list with room is drawn";
}

// A screen that repaints only the areas the controls invalidate.
class TRepaintingWindow : public TFormWindow {
 public:
  explicit TRepaintingWindow(std::vector<TRect>& dirty) : dirty_(dirty) {}
  void ShowWindow() override {}
  void HideWindow() override {}
  void MoveWindow(int, int, int, int) override {}
  void SetWindowState(TWindowState) override {}
  void ActivateWindow() override {}
  // Records each invalidated form rectangle, so the test repaints only those areas.
  void InvalidateRect(const TRect& formRect) override { dirty_.push_back(formRect); }
  void CursorChanged() override {}

 private:
  // Refers to a vector owned by the test, which must outlive this window.
  std::vector<TRect>& dirty_;
};

TEST_F(TextFitTest, OnlyTheFocusedButtonShowsAFocusFrameOnAScreenThatRepaintsWhatWasInvalidated) {
  std::vector<TRect> dirty;
  form->SetWindow(std::make_unique<TRepaintingWindow>(dirty));
  std::vector<TButton*> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(Add<TButton>(form, 10 + i * 110, 10, 100, 60));
  TBitmap screen(form->Width(), form->Height());
  form->PaintForm(screen.Canvas());
  // Paints each dirty rectangle by clipping to it and drawing the form shifted by -Left,-Top, then
  // forgets them.
  auto repaint = [&] {
    for (const TRect& r : dirty) {
      screen.Canvas().SaveState();
      screen.Canvas().TranslateAndClip(r.Left, r.Top, r.Width(), r.Height());
      form->PaintForm(screen.Canvas(), -r.Left, -r.Top);
      screen.Canvas().RestoreState();
    }
    dirty.clear();
  };
  // The dotted frame runs along row 3 of a button's face, elsewhere plain.
  auto framed = [&](TButton* b) {
    // Scans row Top+3 from 6 pixels inside each side for any pixel that is not button-face
    // colored.
    for (int x = b->Left() + 6; x < b->Left() + b->Width() - 6; ++x)
      if (ColorToRGB(screen.Pixel(x, b->Top() + 3)) != ColorToRGB(clBtnFace)) return true;
    return false;
  };
  for (TButton* focused : buttons) {
    focused->SetFocus();
    repaint();
    // After focus moves and only invalidated areas are repainted, only the new focus shows a
    // frame. The previously focused button's area must therefore have been invalidated too.
    for (TButton* b : buttons) EXPECT_EQ(framed(b), b == focused) << "button at " << b->Left();
  }
}

}  // namespace

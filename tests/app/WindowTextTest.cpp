// The real main window drawn off-screen, page by page: captions show their
// whole text, the calibration instructions wrap inside their memo, and the
// side tab columns leave the file lists their width. Every picture is kept
// beside the test for a look.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window/main_Controls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Edits.h"
#include "platform/ui/GraphicControls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"

namespace {

using apptest::TMainWindowUnderTest;

// Dark enough to be the black text on the grey of the pages.
bool IsInk(TColor c) {
  // Ink means every channel of the RGB value is below 110; one brighter channel is enough to rule
  // a pixel out.
  const TColor rgb = ColorToRGB(c);
  return Red(rgb) < 110 && Green(rgb) < 110 && Blue(rgb) < 110;
}

struct TInkBox {
  int right = -1;   // last column with ink, -1 without any
  int bottom = -1;  // last row with ink
};

// Scans the rectangle clipped to the picture and keeps the largest column and row of any ink
// pixel. Both stay -1 when there is none, so a caller tests right >= 0 for any ink.
TInkBox InkIn(TBitmap& picture, const TRect& r) {
  TInkBox ink;
  for (int y = std::max(0, r.Top); y < std::min(picture.Height(), r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(picture.Width(), r.Right); ++x)
      if (IsInk(picture.Pixel(x, y))) {
        ink.right = std::max(ink.right, x);
        ink.bottom = std::max(ink.bottom, y);
      }
  return ink;
}

class WindowText : public ::testing::Test {
 protected:
  WindowText() { w.Loop().AdvanceBy(1); }

  // Shows the page (and the tab of a page control inside it) and draws the
  // window into the picture, which is also saved as kx_page_<name>.png.
  void Draw(TTabSheet* page, const std::string& name) {
    ControlOf<TPageControl>(f, "PageControl1")->SetActivePage(page);
    f.PaintForm(picture.Canvas());
    picture.SaveToFile((pictures / ("kx_page_" + name + ".png")).string());
  }
  void Draw(TTabSheet* page, TTabSheet* tab, const std::string& name) {
    // The inner tab is made active before Draw activates the outer page, so that tab is the one
    // showing when the form is painted.
    tab->PageControl()->SetActivePage(tab);
    Draw(page, name);
  }

  TRect OnForm(const TControl& c) const {
    // Converts the control's own origin to form coordinates, so the rectangle lines up with the
    // pixels of the picture painted from the whole form.
    const TPoint p = c.ControlToForm({0, 0});
    return Bounds(p.X, p.Y, c.Width(), c.Height());
  }

  // The label is as large as its text, and what it adds to the picture (the
  // window drawn without it, compared) reaches into the cell of its last
  // character: nothing clips it, nothing lies over that end.
  TInkBox ExpectWholeText(TLabel& label) {
    SCOPED_TRACE(label.Caption());
    const TPoint text = MeasureText(label.Font(), label.Caption());
    EXPECT_GE(label.Width(), text.X);
    EXPECT_GE(label.Height(), text.Y);
    const TRect r = OnForm(label);
    // A second painting with the label hidden isolates the label's own pixels: anything equal in
    // both pictures belongs to the rest of the form.
    TBitmap without(picture.Width(), picture.Height());
    label.Hide();
    f.PaintForm(without.Canvas());
    label.Show();
    TInkBox ink;
    for (int y = std::max(0, r.Top); y < std::min(picture.Height(), r.Bottom); ++y)
      for (int x = std::max(0, r.Left); x < std::min(picture.Width(), r.Right); ++x)
        if (picture.Pixel(x, y) != without.Pixel(x, y) && IsInk(picture.Pixel(x, y))) {
          ink.right = std::max(ink.right, x);
          ink.bottom = std::max(ink.bottom, y);
        }
    // Trailing spaces draw no ink, so they are trimmed before measuring where the text ends.
    std::string shown = label.Caption();
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const int end = MeasureText(label.Font(), shown).X;
    const int lastCell = MeasureText(label.Font(), "M").X;
    // Ink must pass the start of the last character's cell, taken as one "M" wide before the
    // measured end. With the label at x 100, the text 60 px wide and "M" 9 px, some ink must lie
    // right of 151.
    EXPECT_GT(ink.right, r.Left + end - lastCell) << "the last character";
    return ink;
  }

  TLabel& LabelNamed(const std::string& name) {
    auto* label = dynamic_cast<TLabel*>(f.FindControl(name));
    // Throws instead of returning null, so a wrong name ends the test with that name in the
    // message.
    if (label == nullptr) throw std::runtime_error("no label " + name);
    return *label;
  }

  std::filesystem::path pictures = std::filesystem::current_path();
  // f is bound to w's form and picture is sized from f, and members initialise in declaration
  // order, so w, f and picture must stay in this order.
  TMainWindowUnderTest w{{.RunTimers = false}};
  TForm_Main& f = w.F();
  TBitmap picture{f.ClientWidth(), f.ClientHeight()};
};

TEST_F(WindowText, ControlModeCaptionShowsItsColonAndDescender) {
  Draw(ControlOf<TTabSheet>(f, "TabSheet_Test"), "Versuch");
  TLabel& label = *ControlOf<TLabel>(f, "Label_CtrlCapt");
  const TInkBox ink = ExpectWholeText(label);
  // The lowest ink row must reach below the label's top plus the font's pixel height, so the part
  // of the g hanging below the line is drawn and not clipped.
  EXPECT_GT(ink.bottom, OnForm(label).Top + label.Font().PixelHeight()) << "the descender of g";
}

TEST_F(WindowText, ForceSettingsCaptionsShowTheirUnits) {
  Draw(ControlOf<TTabSheet>(f, "TabSheet_setup"), ControlOf<TTabSheet>(f, "TabSheet_Force"), "Einstellungen_Kraft");
  for (const char* name : {"Label_MaximumForce", "Label_F_Mul", "Label_F_Fac", "Label_FSetVal"})
    ExpectWholeText(LabelNamed(name));
}

TEST_F(WindowText, EverySettingsAndTestDataCaptionShowsItsWholeText) {
  for (TPageControl* pages :
       {ControlOf<TPageControl>(f, "PageControl_Setup"), ControlOf<TPageControl>(f, "PageControl_Versuchsdaten")}) {
    // Each page control sits on its own outer page, which has to be active for its tabs to be
    // painted.
    TTabSheet* owner = pages == ControlOf<TPageControl>(f, "PageControl_Setup")
                           ? ControlOf<TTabSheet>(f, "TabSheet_setup")
                           : ControlOf<TTabSheet>(f, "TabSheet_TestSetup");
    for (int i = 0; i < pages->PageCount(); ++i) {
      TTabSheet* tab = pages->Pages(i);
      Draw(owner, tab, owner->Caption() + "_" + tab->Caption());
      // An explicit stack walks the tab's controls depth first. Children are pushed only for
      // visible containers, so a hidden control is skipped together with everything inside it.
      std::vector<TControl*> todo(tab->ControlList().begin(), tab->ControlList().end());
      while (!todo.empty()) {
        TControl* c = todo.back();
        todo.pop_back();
        if (!c->Visible()) continue;
        if (auto* box = dynamic_cast<TWinControl*>(c)) todo.insert(todo.end(), box->ControlList().begin(), box->ControlList().end());
        auto* label = dynamic_cast<TLabel*>(c);
        // Only autosized labels with a caption are checked, since ExpectWholeText requires the
        // label to be at least as large as its text.
        if (label != nullptr && label->AutoSize() && !label->Caption().empty()) ExpectWholeText(*label);
      }
    }
  }
}

TEST_F(WindowText, CalibrationInstructionsWrapAboveTheButton) {
  Draw(ControlOf<TTabSheet>(f, "TabSheet_setup"), ControlOf<TTabSheet>(f, "TabSheet_Force"), "Einstellungen_Kraft");
  const TMemo& memo = *ControlOf<TMemo>(f, "Memo1");
  const std::vector<std::string> rows = memo.DisplayRows();
  // Without a wrapped line, the checks that follow would prove nothing.
  ASSERT_GT(rows.size(), static_cast<std::size_t>(memo.Lines().Count())) << "long instructions wrap";
  std::string joined, original;
  for (const std::string& row : rows) {
    EXPECT_LE(MeasureText(memo.Font(), row).X, memo.Width() - 6) << row;
    joined += row + " ";
  }
  for (int i = 0; i < memo.Lines().Count(); ++i) original += memo.Lines()[i] + " ";
  // Splitting both texts on spaces compares the word sequence wherever the wraps fall, so a
  // dropped, doubled or reordered word fails.
  const auto words = [](const std::string& s) {
    std::vector<std::string> out;
    std::string word;
    for (char c : s + " ") {
      if (c != ' ') word += c;
      else if (!word.empty()) out.push_back(std::exchange(word, ""));
    }
    return out;
  };
  EXPECT_EQ(words(joined), words(original)) << "every word, in order";

  // Every row lies above the calibration button, and the rows left of the
  // set-point edit end before it.
  const int lineHeight = MeasureText(memo.Font(), "Ag").Y;
  // Rows count from 2 px below the memo's top, one text height each: with the memo at 100, 5 rows
  // and a height of 15, the text ends at 177.
  const int textBottom = memo.Top() + 2 + static_cast<int>(rows.size()) * lineHeight;
  EXPECT_LE(textBottom, memo.Top() + memo.Height() - 2) << "inside the memo";
  EXPECT_LE(textBottom, ControlOf<TButton>(f, "Button_Calibrate")->Top());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int top = memo.Top() + 2 + static_cast<int>(i) * lineHeight;
    const TRect edit = ControlOf<TFloatEdit>(f, "Edit_FSetVal")->BoundsRect();
    // Only rows whose band overlaps the edit vertically must end left of it; rows above or below
    // it may use the full width.
    if (top + lineHeight > edit.Top && top < edit.Bottom) {
      EXPECT_LE(memo.Left() + 3 + MeasureText(memo.Font(), rows[i]).X, edit.Left) << rows[i];
    }
  }
  // The last row is drawn.
  const TRect memoOnForm = OnForm(memo);
  const int lastTop = memoOnForm.Top + 2 + static_cast<int>(rows.size() - 1) * lineHeight;
  // Some ink in the band of the last row shows that row is drawn and not cut off at the memo's
  // bottom.
  EXPECT_GE(InkIn(picture, Rect(memoOnForm.Left, lastTop, memoOnForm.Right, lastTop + lineHeight)).right, 0);
}

TEST_F(WindowText, SideTabColumnsLeaveTheFileListsAndButtonsTheirWidth) {
  for (TPageControl* pages :
       {ControlOf<TPageControl>(f, "PageControl_Setup"), ControlOf<TPageControl>(f, "PageControl_Versuchsdaten")}) {
    EXPECT_LE(pages->TabWidth(), 80) << pages->Name();
  }
  // The button is shown first so that it is laid out and drawn, and its right edge is checked with
  // the others.
  ControlOf<TButton>(f, "Button_Werksdatei")->Show();
  Draw(ControlOf<TTabSheet>(f, "TabSheet_TestSetup"), ControlOf<TTabSheet>(f, "TabSheet_VD_Speichern"),
       "Versuchsdaten_Speichern_Werksdatei");
  for (TControl* c : std::initializer_list<TControl*>{
           ControlOf<TFileListBox>(f, "FileListBox_Speichern"), ControlOf<TFileListBox>(f, "FileListBox_Laden"),
           ControlOf<TButton>(f, "Button_Werksdatei"), ControlOf<TButton>(f, "Button_SpeichernBest")}) {
    const TRect sheet = Rect(0, 0, c->Parent()->Width(), c->Parent()->Height());
    EXPECT_LE(c->Left() + c->Width(), sheet.Right) << c->Name();
  }
  // These buttons are measured against the tab column, so none may be wider than it.
  EXPECT_LE(ControlOf<TButton>(f, "Button_TestSetupOK")->Width(),
            ControlOf<TPageControl>(f, "PageControl_Versuchsdaten")->TabWidth())
      << "over the tab column";
  EXPECT_LE(ControlOf<TButton>(f, "Button_Save")->Width(), ControlOf<TPageControl>(f, "PageControl_Setup")->TabWidth());
}

}  // namespace

// A full off-screen redraw of a form about the size of the main window,
// 805 x 478 with some 250 controls of the kinds it uses.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/VirtualEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Forms.h"
#include "platform/ui/GraphicControls.h"
#include "platform/ui/Grid.h"
#include "widgets/TouchEdits.h"

namespace {

// Creates each control with the form as its owner and places it inside parent, so the bounds are
// relative to that parent.
template <typename T>
T* Place(TForm* form, TWinControl* parent, int left, int top, int width, int height) {
  auto* control = new T(form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// 8 panels of 30 controls each, plus a grid, a memo and a few bars.
int BuildForm(TForm* form) {
  form->SetBounds(0, 0, 805, 478);
  form->SetColor(clBtnFace);
  int count = 0;
  for (int p = 0; p < 8; ++p) {
    // Two rows of four panels 200 px apart: panel 5 sits at 200, 200, and the second row ends at
    // 398, above the controls placed at 400.
    auto* panel = Place<TPanel>(form, form, (p % 4) * 200, (p / 4) * 200, 198, 198);
    ++count;
    for (int i = 0; i < 30; ++i) {
      // Three columns of 65 px and ten rows of 19 px: i 29 lands at 132, 173 and ends at 190,
      // inside the 198 px panel.
      const int x = (i % 3) * 65 + 2, y = (i / 3) * 19 + 2;
      // Cycling i modulo 6 gives each panel five controls of each kind.
      switch (i % 6) {
        case 0: Place<TLabel>(form, panel, x, y, 60, 17)->SetCaption("Kp " + std::to_string(i)); break;
        case 1: Place<TFloatEdit>(form, panel, x, y, 60, 17)->SetValue(i * 1.25); break;
        case 2: Place<TButton>(form, panel, x, y, 60, 17)->SetCaption("->0"); break;
        case 3: Place<TCheckBox>(form, panel, x, y, 60, 17)->SetCaption("Auto"); break;
        case 4: {
          auto* light = Place<TPanel>(form, panel, x, y, 60, 17);
          light->SetColor(clLime);
          light->SetCaption("LAN");
          break;
        }
        case 5: Place<TShape>(form, panel, x, y, 12, 12)->SetShape(stTriangleRight); break;
      }
      ++count;
    }
  }
  auto* grid = Place<TStringGrid>(form, form, 600, 400, 200, 70);
  grid->SetColCount(2);
  grid->SetRowCount(4);
  grid->SetDefaultRowHeight(16);
  for (int r = 0; r < 4; ++r) grid->SetCells(0, r, "Row " + std::to_string(r));
  auto* memo = Place<TMemo>(form, form, 400, 400, 190, 70);
  for (int i = 0; i < 6; ++i) memo->Lines().Add("Self test line " + std::to_string(i));
  auto* group = Place<TRadioGroup>(form, form, 2, 400, 190, 70);
  for (const char* item : {"Aus", "Kraft", "Weg"}) group->Items().Add(item);
  group->SetItemIndex(1);
  Place<TScrollBar>(form, form, 200, 410, 190, 17)->SetPosition(30);
  Place<TTrackBar>(form, form, 200, 440, 190, 25)->SetPosition(4);
  // The 8 panels and their 240 controls make 248; the grid, memo, radio group, scroll bar and
  // track bar add 5, giving 253.
  return count + 5;
}

void BM_FullFormRedraw(benchmark::State& state) {
  TVirtualEventLoop loop;
  TApplication app(loop);
  auto* form = new TForm(&app);
  const int controls = BuildForm(form);
  form->Show();
  // The bitmap has the form's size, so one paint draws the whole form into it.
  TBitmap image(form->Width(), form->Height());
  for (auto _ : state) {
    form->PaintForm(image.Canvas());
    // Reading a pixel of the result keeps the paint from being dropped as unused work.
    benchmark::DoNotOptimize(image.Pixel(10, 10));
  }
  // The time column is the time of one frame, in milliseconds.
  state.counters["controls"] = controls;
}
BENCHMARK(BM_FullFormRedraw)->Unit(benchmark::kMillisecond);

// What a changed value panel costs on the screen: the window repaints the
// panel's area only.
void BM_ValuePanelRepaint(benchmark::State& state) {
  TVirtualEventLoop loop;
  TApplication app(loop);
  auto* form = new TForm(&app);
  BuildForm(form);
  form->Show();
  TBitmap image(form->Width(), form->Height());
  for (auto _ : state) {
    // Saving and restoring around the clip gives every iteration the same starting canvas, not the
    // one the previous pass left.
    image.Canvas().SaveState();
    // The 100 by 37 area lies at the top-left of the second panel, which BuildForm put at 200, 0.
    image.Canvas().TranslateAndClip(200, 0, 100, 37);
    form->PaintForm(image.Canvas());
    image.Canvas().RestoreState();
  }
}
BENCHMARK(BM_ValuePanelRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

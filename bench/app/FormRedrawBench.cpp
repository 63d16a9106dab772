// A full off-screen redraw of the real main window: the window built
// in-process as the window tests build it (tests/app/MainLoopHarness.h),
// after start-up with the device reporting a force and a path, painted by
// the widget layer's renderer into a bitmap of its client area.
#include <benchmark/benchmark.h>

#include <exception>
#include <memory>

#include "platform/ui/Canvas.h"
#include "tests/app/FormControls.h"
#include "tests/app/MainLoopHarness.h"

namespace {

using mainloop_test::TMainLoopHarness;

// The window after start-up, the device reporting 12.5 kN and a path.
std::unique_ptr<TMainLoopHarness> ShownWindow(benchmark::State& state) {
  try {
    auto h = std::make_unique<TMainLoopHarness>();
    h->ReportForce(12.5f);
    h->report.Impulses = 4000;
    h->Tick(3);
    return h;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

struct TControlCount {
  int All = 0;
  int Shown = 0;
};

void Count(const TWinControl& parent, bool shown, TControlCount& count) {
  for (const TControl* child : parent.ControlList()) {
    const bool childShown = shown && child->Visible();
    ++count.All;
    if (childShown) ++count.Shown;
    if (const auto* win = dynamic_cast<const TWinControl*>(child)) Count(*win, childShown, count);
  }
}

void BM_MainWindowFullRedraw(benchmark::State& state) {
  auto h = ShownWindow(state);
  if (!h) return;
  TForm_Main& f = h->F();
  TBitmap image(f.ClientWidth(), f.ClientHeight());
  for (auto _ : state) {
    f.PaintForm(image.Canvas());
    benchmark::DoNotOptimize(image.Pixel(10, 10));
  }
  // The time column is the time of one frame, in milliseconds.
  TControlCount count;
  Count(f, true, count);
  state.counters["controls"] = count.All;
  state.counters["controls_shown"] = count.Shown;
  state.counters["width"] = f.ClientWidth();
  state.counters["height"] = f.ClientHeight();
}
BENCHMARK(BM_MainWindowFullRedraw)->Unit(benchmark::kMillisecond);

// What a changed force value costs on the screen: the window repaints the
// value panel's area only.
void BM_ForceValuePanelRepaint(benchmark::State& state) {
  auto h = ShownWindow(state);
  if (!h) return;
  TForm_Main& f = h->F();
  TBitmap image(f.ClientWidth(), f.ClientHeight());
  const TPoint at = ControlOf<TPanel>(f, "Panel_Fval")->ClientToForm({0, 0});
  const int width = ControlOf<TPanel>(f, "Panel_Fval")->Width(), height = ControlOf<TPanel>(f, "Panel_Fval")->Height();
  for (auto _ : state) {
    image.Canvas().SaveState();
    image.Canvas().TranslateAndClip(at.X, at.Y, width, height);
    f.PaintForm(image.Canvas(), -at.X, -at.Y);
    image.Canvas().RestoreState();
  }
  state.counters["panel_px"] = width * height;
}
BENCHMARK(BM_ForceValuePanelRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

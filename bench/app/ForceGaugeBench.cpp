// Off-screen rendering of the main window's needle gauge as the window
// has it after start-up, 248 x 224 with labelled ticks: a value change
// (foreground layer), a full redraw (both layers) and the copy to the
// control's canvas, in ms per frame.
#include <benchmark/benchmark.h>

#include "app/window/main_Controls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"

namespace {

struct TGaugeBench {
  apptest::TMainWindowUnderTest window{{.RunTimers = false}};
  TAnalogMeter* meter = ControlOf<TAnalogMeter>(window.F(), "AnalogMeter_F");
};

void BM_AnalogMeterValueChange(benchmark::State& state) {
  TGaugeBench bench;
  float value = 0;
  for (auto _ : state) {
    value = value >= 120 ? 0 : value + 7.5f;
    bench.meter->SetValue(value);
  }
}
BENCHMARK(BM_AnalogMeterValueChange)->Unit(benchmark::kMillisecond);

void BM_AnalogMeterFullRedraw(benchmark::State& state) {
  TGaugeBench bench;
  for (auto _ : state) bench.meter->Redraw();
}
BENCHMARK(BM_AnalogMeterFullRedraw)->Unit(benchmark::kMillisecond);

void BM_AnalogMeterPaintToScreenBitmap(benchmark::State& state) {
  TGaugeBench bench;
  TBitmap screen(248, 224);
  for (auto _ : state) bench.meter->PaintTo(screen.Canvas(), 0, 0);
}
BENCHMARK(BM_AnalogMeterPaintToScreenBitmap)->Unit(benchmark::kMillisecond);

}  // namespace

// The cost of one main-loop tick, in-process on virtual time: the window
// after start-up with a device on a pseudo-terminal, once standing, once
// driving with a positioning move and the hand wheel's torque in play, and
// once driving under force control (a controller step every tick).

#include <benchmark/benchmark.h>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"

namespace {

std::string Measurement(std::int16_t rawForce, std::int32_t impulses) {
  const std::uint32_t imp = static_cast<std::uint32_t>(impulses);
  return apptest::Bytes({(rawForce >> 8) & 0xFF, rawForce & 0xFF, static_cast<int>((imp >> 24) & 0xFF),
                         static_cast<int>((imp >> 16) & 0xFF), static_cast<int>((imp >> 8) & 0xFF),
                         static_cast<int>(imp & 0xFF), 0, 0, 0, 0, 0, 0});
}

enum class TTickLoad { Standing, Positioning, ForceControl };

void RunTicks(benchmark::State& state, TTickLoad load) {
  apptest::TMainWindowUnderTest window({.RunTimers = false});
  TForm_Main& f = window.F();
  ControlOf<TFloatEdit>(f, "Edit_F_Fac")->SetValue(0.01);
  ControlOf<TFloatEdit>(f, "Edit_MaximumForce")->SetValue(120.0);
  MachineOf(f).Measurement.LengthPerImp = 25.0f;
  f.SetForceLimit(100.0f);
  window.DeviceSends(2, Measurement(1500, 100000));
  if (load == TTickLoad::Positioning) {
    f.SetSpeed(40.0f);
    f.DriveDistance(true, 1.0e6f);  // far enough never to end
  }
  if (load == TTickLoad::ForceControl) {
    ControlOf<TRadioGroup>(f, "RadioGroup_RefPointMode")->SetItemIndex(rpOff);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Kp")->SetValue(2.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Tn")->SetValue(5.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Tv")->SetValue(0.1);
    f.SetSpeed(40.0f);
    f.DriveUp();
    f.StartForceControl(20.0f);  // far from the 15 kN reported: the output moves every tick
  }
  std::int64_t ticks = 0;
  for (auto _ : state) {
    f.Timer_100msTimer(nullptr);
    // The loop writes a drive command every tick: keep the line drained and
    // the device alive, outside the measured time.
    if (++ticks % 64 == 0) {
      state.PauseTiming();
      window.FramesAtDevice();
      MachineOf(f).LinkSupervision.NoteMeasurementArrived();
      state.ResumeTiming();
    }
  }
  const char* labels[] = {"standing", "positioning move running", "force control active"};
  state.SetLabel(labels[static_cast<int>(load)]);
  if (load == TTickLoad::ForceControl && MachineOf(f).Control.ControlMode != cmForce) state.SkipWithError("force control ended");
}

void BM_MainLoopTickStanding(benchmark::State& state) { RunTicks(state, TTickLoad::Standing); }
void BM_MainLoopTickDriving(benchmark::State& state) { RunTicks(state, TTickLoad::Positioning); }
void BM_MainLoopTickForceControl(benchmark::State& state) { RunTicks(state, TTickLoad::ForceControl); }

BENCHMARK(BM_MainLoopTickStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainLoopTickDriving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MainLoopTickForceControl)->Unit(benchmark::kMicrosecond);

}  // namespace

// Pump speed and speed bar: the speed set point lives in the position of the
// bar's top edge, which the machine holds and the bar shows; register 3
// mirrors it for the PC.

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "app/machine/OperatorSteps.h"

float TForm_Main::GetSpeed() { return Machine.PumpSpeed.Speed(); }

void TForm_Main::SetSpeedDisplay(float x) {
  Machine.PumpSpeed.ShowSpeed(x);
  ShowSpeedBar();
}

void TForm_Main::SetSpeed(float x) {
  RunStep([&](TStepEffects& effects) { steps::SetSpeed(Machine, x, DriveSnapshot(), effects); });
}

void TForm_Main::SetSpeedBarTop(int y) {
  Machine.PumpSpeed.PlaceBarTop(y);
  ShowSpeedBar();
  ScheduleAction(act::RegisterFromBar);
}

void TForm_Main::TakeSpeedBarFromLayout() {
  Machine.PumpSpeed.TakeBarFromLayout(Shape_Speed->Top(), GroupBox_Speed->Height());
}

void TForm_Main::ScheduleAction(std::uint32_t mask) {
  Machine.PumpSpeed.AddActions(mask);
  RunActionTimerWhileWorkWaits();
}

void TForm_Main::GroupBox_SpeedMouseDown(TObject*, TMouseButton Button, TShiftState, int, int Y) {
  if (Button != mbLeft) return;
  SetSpeedBarTop(Y);
  Machine.PumpSpeed.StartBarDrag();
}

void TForm_Main::GroupBox_SpeedMouseMove(TObject*, TShiftState, int, int Y) {
  if (!Machine.PumpSpeed.SpeedBarDragging) return;
  SetSpeedBarTop(Y);
}

void TForm_Main::GroupBox_SpeedMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  Machine.PumpSpeed.EndBarDrag();
}

// "+" and "-" move only the bar; the device follows with the next command.
void TForm_Main::BitBtn_SpeedplusClick(TObject*) { SetSpeedDisplay(GetSpeed() + 1.0f); }

void TForm_Main::BitBtn_SpeedMinusClick(TObject*) { SetSpeedDisplay(GetSpeed() - 1.0f); }

void TForm_Main::Timer_ActionTimer(TObject*) {
  const TSpeedActions done = steps::SpeedActions(Machine);
  if (done.BarMoved) ShowSpeedBar();
  if (done.RegisterTaken && !CheckBox_FuehlradTest->Checked()) TrackBar_Fuehlrad->SetPosition(Machine.HandWheel.HandWheelFeedback);
  RunActionTimerWhileWorkWaits();
}

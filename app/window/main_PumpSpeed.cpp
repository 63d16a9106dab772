// Pump speed and speed bar: the speed set point lives in the position of the
// bar's top edge; register 3 mirrors it for the PC.

#include <algorithm>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

float TForm_Main::GetSpeed() { return SpeedAtBarTop(Shape_Speed->Top(), GroupBox_Speed->Height()); }

void TForm_Main::SetSpeedDisplay(float x) {
  Shape_Speed->SetTop(BarTopForSpeed(SpeedWithinRange(x), GroupBox_Speed->Height()));
}

void TForm_Main::SetSpeed(float x) {
  x = SpeedWithinRange(x);
  if (GetSpeed() == x) return;
  // The device gets one more command at the old speed before the bar moves.
  SendDriveCommand();
  SetSpeedDisplay(x);
  Machine.RegisterTable[regSpeed] = x;
  ScheduleAction(act::BarFromRegister);
}

void TForm_Main::SetSpeedBarTop(int y) {
  Shape_Speed->SetTop(std::clamp(y, 0, GroupBox_Speed->Height()));
  ScheduleAction(act::RegisterFromBar);
}

void TForm_Main::ScheduleAction(std::uint32_t mask) {
  Machine.PumpSpeed.AddActions(mask);
  Timer_Action->SetEnabled(Machine.PumpSpeed.PendingActions > 0);
}

void TForm_Main::GroupBox_SpeedMouseDown(TObject*, TMouseButton Button, TShiftState, int, int Y) {
  if (Button != mbLeft) return;
  SetSpeedBarTop(Y);
  Machine.PumpSpeed.SpeedBarDragging = true;
}

void TForm_Main::GroupBox_SpeedMouseMove(TObject*, TShiftState, int, int Y) {
  if (!Machine.PumpSpeed.SpeedBarDragging) return;
  SetSpeedBarTop(Y);
}

void TForm_Main::GroupBox_SpeedMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  Machine.PumpSpeed.SpeedBarDragging = false;
}

// "+" and "-" move only the bar; the device follows with the next command.
void TForm_Main::BitBtn_SpeedplusClick(TObject*) { SetSpeedDisplay(GetSpeed() + 1.0f); }

void TForm_Main::BitBtn_SpeedMinusClick(TObject*) { SetSpeedDisplay(GetSpeed() - 1.0f); }

void TForm_Main::Timer_ActionTimer(TObject*) {
  if (Machine.PumpSpeed.TakeActions(act::BarFromRegister)) SetSpeedDisplay(static_cast<float>(RoundToInt32(Machine.RegisterTable[regSpeed])));
  if (Machine.PumpSpeed.TakeActions(act::RegisterFromBar)) {
    Machine.RegisterTable[regSpeed] = GetSpeed();
    if (!CheckBox_FuehlradTest->Checked()) TrackBar_Fuehlrad->SetPosition(Machine.HandWheel.HandWheelFeedback);
  }
  Timer_Action->SetEnabled(Machine.PumpSpeed.PendingActions > 0);
}

// Pump speed and speed bar: the speed set point lives in the position of the
// bar's top edge; register 3 mirrors it for the PC.

#include <algorithm>
#include <cmath>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

namespace {

// The pump runs between standstill and full speed; a value the arithmetic
// lost (NaN, infinity) asks for standstill.
float SpeedWithinRange(float x) {
  if (!std::isfinite(x)) return 0.0f;
  return std::clamp(x, 0.0f, 100.0f);
}

}  // namespace

float TForm_Main::GetSpeed() {
  const int h = GroupBox_Speed->Height();
  if (h <= 0) return 0.0f;
  // A bar above the box (the form places it at -7) or below it reads as the
  // nearest end, so no drive command ever carries more than 100 %.
  const int t = std::clamp(Shape_Speed->Top(), 0, h);
  return static_cast<float>(100.0 - static_cast<double>(t * 100) / static_cast<double>(h));
}

void TForm_Main::SetSpeedDisplay(float x) {
  x = SpeedWithinRange(x);
  const int h = GroupBox_Speed->Height();
  const float top = ((100.0f - x) * static_cast<float>(h)) * 0.01f;
  int t = RoundToInt32(top);
  if (t < 0 || t > h) t = h;
  Shape_Speed->SetTop(t);
}

void TForm_Main::SetSpeed(float x) {
  x = SpeedWithinRange(x);
  if (GetSpeed() == x) return;
  // The device gets one more command at the old speed before the bar moves.
  SendDriveCommand();
  SetSpeedDisplay(x);
  RegisterTable[regSpeed] = x;
  ScheduleAction(1);
}

void TForm_Main::SetSpeedBarTop(int y) {
  Shape_Speed->SetTop(std::clamp(y, 0, GroupBox_Speed->Height()));
  ScheduleAction(2);
}

void TForm_Main::ScheduleAction(std::uint32_t mask) {
  PendingActions |= mask;
  Timer_Action->SetEnabled(PendingActions > 0);
}

bool TForm_Main::TakeAction(std::uint32_t mask) {
  const bool pending = (PendingActions & mask) > 0;
  PendingActions &= (0xFFFFu - mask);
  return pending;
}

void TForm_Main::GroupBox_SpeedMouseDown(TObject*, TMouseButton Button, TShiftState, int, int Y) {
  if (Button != mbLeft) return;
  SetSpeedBarTop(Y);
  SpeedBarDragging = true;
}

void TForm_Main::GroupBox_SpeedMouseMove(TObject*, TShiftState, int, int Y) {
  if (!SpeedBarDragging) return;
  SetSpeedBarTop(Y);
  ScheduleAction(2);
}

void TForm_Main::GroupBox_SpeedMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  SpeedBarDragging = false;
}

// "+" and "-" move only the bar; the device follows with the next command.
void TForm_Main::BitBtn_SpeedplusClick(TObject*) { SetSpeedDisplay(GetSpeed() + 1.0f); }

void TForm_Main::BitBtn_SpeedMinusClick(TObject*) { SetSpeedDisplay(GetSpeed() - 1.0f); }

void TForm_Main::Timer_ActionTimer(TObject*) {
  if (TakeAction(1)) SetSpeedDisplay(static_cast<float>(RoundToInt32(RegisterTable[regSpeed])));
  if (TakeAction(2)) {
    RegisterTable[regSpeed] = GetSpeed();
    if (!CheckBox_FuehlradTest->Checked()) TrackBar_Fuehlrad->SetPosition(HandWheelFeedback);
  }
  Timer_Action->SetEnabled(PendingActions > 0);
}


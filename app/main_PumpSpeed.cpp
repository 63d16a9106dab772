// Pump speed and speed bar: to be built; the layout binds these handlers already.
#include "app/main.h"

float TForm_Main::GetSpeed() { return 0.0f; }
void TForm_Main::SetSpeed(float) {}
void TForm_Main::Timer_ActionTimer(TObject*) {}
void TForm_Main::GroupBox_SpeedMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::GroupBox_SpeedMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::GroupBox_SpeedMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_SpeedplusClick(TObject*) {}
void TForm_Main::BitBtn_SpeedMinusClick(TObject*) {}

// Hand wheel: the wheel's direction and speed drive the piston; the torque
// sent back grows as the force nears the force limit.

#include "app/machine/HandWheelSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::TrackBar_FuehlradChange(TObject*) {
  if (CheckBox_FuehlradTest->Checked() && CheckBox_FuehlradActivate->Checked() && GroupBox_Fuehlrad->Visible()) {
    Machine.HandWheel.TakeTestTorque(TrackBar_Fuehlrad->Position());
  }
}

void TForm_Main::CheckBox_FuehlradTestClick(TObject* Sender) {
  TrackBar_FuehlradChange(Sender);
  TrackBar_Fuehlrad->SetEnabled(CheckBox_FuehlradActivate->Checked());
  CheckBox_FuehlradTest->SetEnabled(TrackBar_Fuehlrad->Enabled());
  Machine.Display.AskForRefresh();
}

void TForm_Main::Panel_MsgBadContactClick(TObject*) {
  CheckBox_FuehlradActivate->SetChecked(!CheckBox_FuehlradActivate->Checked());
  Machine.Display.AskForRefresh();
}

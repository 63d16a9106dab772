// Hand wheel: the wheel's direction and speed drive the piston; the torque
// sent back grows as the force nears the force limit.

#include "app/window/main.h"
#include "app/window/main_Controls.h"

bool TForm_Main::HandWheelActive() const {
  return CheckBox_FuehlradActivate->Checked() && GroupBox_Fuehlrad->Visible() && ControlMode == cmNoControl;
}

bool TForm_Main::HandWheelMayDrive() const {
  return HandWheelMayDriveFor(DeviceStatus, RegisterTable[regConfigBits], TestRunning, TestParam.StartDriveMode);
}

void TForm_Main::StopHandWheelDrive() {
  StopDrive();
  HandWheelLastDir = 0;
}

void TForm_Main::HandWheelStep() {
  if (!HandWheelActive()) {
    HandWheelFeedback = 1;
    // A wheel switched off (or hidden) while it drives leaves no drive
    // running; a control mode that takes over keeps it.
    if (HandWheelDriving && ControlMode == cmNoControl) StopHandWheelDrive();
    return;
  }
  FilterSpeed();
  if (!CheckBox_FuehlradTest->Checked()) HandWheelFeedback = HandWheelTorqueFor(Force, ForceLimit);

  // A drive of a wheel that just went away stops once.
  if (!HandWheelConnected(HandWheelDir) && HandWheelDriving) StopHandWheelDrive();
  const std::int32_t dir = HandWheelTurn(HandWheelDir);

  // A turn that the switches refuse changes nothing: neither the speed nor
  // who drives, and the pending switch hit stays.
  const bool mayDrive = HandWheelMayDrive() && (dir == 0 || DriveMayStart(CloseOpenDirection(dir > 0)));
  if (mayDrive && dir != 0) SetSpeed(HandWheelSpeedFiltered);
  if (dir != HandWheelLastDir && mayDrive) {
    if (dir == 0) {
      StopDrive();
    } else {
      DriveCloseOpen(dir > 0);
      HandWheelDriving = (CommandByte & cb::Directions) != 0;
    }
    HandWheelLastDir = dir;
  }
}

void TForm_Main::TrackBar_FuehlradChange(TObject*) {
  if (CheckBox_FuehlradTest->Checked() && CheckBox_FuehlradActivate->Checked() && GroupBox_Fuehlrad->Visible()) {
    HandWheelFeedback = static_cast<std::uint8_t>(TrackBar_Fuehlrad->Position() & 0xFF);
  }
}

void TForm_Main::CheckBox_FuehlradTestClick(TObject* Sender) {
  TrackBar_FuehlradChange(Sender);
  TrackBar_Fuehlrad->SetEnabled(CheckBox_FuehlradActivate->Checked());
  CheckBox_FuehlradTest->SetEnabled(TrackBar_Fuehlrad->Enabled());
  StateChanged = true;
}

void TForm_Main::Panel_MsgBadContactClick(TObject*) {
  CheckBox_FuehlradActivate->SetChecked(!CheckBox_FuehlradActivate->Checked());
  StateChanged = true;
}

// Hand wheel: the wheel's direction and speed drive the piston; the torque
// sent back grows as the force nears the force limit.

#include "app/window/main.h"
#include "app/window/main_Controls.h"

bool TForm_Main::HandWheelActive() const {
  return CheckBox_FuehlradActivate->Checked() && GroupBox_Fuehlrad->Visible() && Machine.Control.ControlMode == cmNoControl;
}

bool TForm_Main::HandWheelMayDrive() const {
  return HandWheelMayDriveFor(Machine.Measurement.DeviceStatus, Machine.RegisterTable[regConfigBits], Machine.TestSequence.TestRunning, Machine.TestParameters.TestParam.StartDriveMode);
}

void TForm_Main::StopHandWheelDrive() {
  StopDrive();
  Machine.HandWheel.HandWheelLastDir = 0;
}

void TForm_Main::HandWheelStep() {
  if (!HandWheelActive()) {
    Machine.HandWheel.HandWheelFeedback = 1;
    // A wheel switched off (or hidden) while it drives leaves no drive
    // running; a control mode that takes over keeps it.
    if (Machine.HandWheel.HandWheelDriving && Machine.Control.ControlMode == cmNoControl) StopHandWheelDrive();
    return;
  }
  Machine.HandWheel.FilterSpeed();
  if (!CheckBox_FuehlradTest->Checked()) Machine.HandWheel.HandWheelFeedback = HandWheelTorqueFor(Machine.Measurement.Force, Machine.ForceLimits.ForceLimit);

  // A drive of a wheel that just went away stops once.
  if (!HandWheelConnected(Machine.HandWheel.HandWheelDir) && Machine.HandWheel.HandWheelDriving) StopHandWheelDrive();
  const std::int32_t dir = HandWheelTurn(Machine.HandWheel.HandWheelDir);

  // A turn that the switches refuse changes nothing: neither the speed nor
  // who drives, and the pending switch hit stays.
  const bool mayDrive = HandWheelMayDrive() && (dir == 0 || DriveMayStart(CloseOpenDirection(dir > 0)));
  if (mayDrive && dir != 0) SetSpeed(Machine.HandWheel.HandWheelSpeedFiltered);
  if (dir != Machine.HandWheel.HandWheelLastDir && mayDrive) {
    if (dir == 0) {
      StopDrive();
    } else {
      DriveCloseOpen(dir > 0);
      Machine.HandWheel.HandWheelDriving = (Machine.Drive.CommandByte & cb::Directions) != 0;
    }
    Machine.HandWheel.HandWheelLastDir = dir;
  }
}

void TForm_Main::TrackBar_FuehlradChange(TObject*) {
  if (CheckBox_FuehlradTest->Checked() && CheckBox_FuehlradActivate->Checked() && GroupBox_Fuehlrad->Visible()) {
    Machine.HandWheel.HandWheelFeedback = static_cast<std::uint8_t>(TrackBar_Fuehlrad->Position() & 0xFF);
  }
}

void TForm_Main::CheckBox_FuehlradTestClick(TObject* Sender) {
  TrackBar_FuehlradChange(Sender);
  TrackBar_Fuehlrad->SetEnabled(CheckBox_FuehlradActivate->Checked());
  CheckBox_FuehlradTest->SetEnabled(TrackBar_Fuehlrad->Enabled());
  Machine.Display.StateChanged = true;
}

void TForm_Main::Panel_MsgBadContactClick(TObject*) {
  CheckBox_FuehlradActivate->SetChecked(!CheckBox_FuehlradActivate->Checked());
  Machine.Display.StateChanged = true;
}

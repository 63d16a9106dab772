// Hand wheel: the wheel's direction and speed drive the piston; the torque
// sent back grows as the force nears the force limit.

#include <algorithm>
#include <cmath>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

namespace {

// Full scale of the torque when no force limit is set: 120 kN.
constexpr float TorqueFullScalePerKN = 0.008333334f;

}  // namespace

bool TForm_Main::HandWheelActive() const {
  return CheckBox_FuehlradActivate->Checked() && GroupBox_Fuehlrad->Visible() && ControlMode == cmNoControl;
}

bool TForm_Main::HandWheelMayDrive() const {
  const bool tooledStart =
      TestRunning && (TestParam.StartDriveMode == tdmClose || TestParam.StartDriveMode == tdmOpen);
  return (DeviceStatus & ds::OwnMove) == 0 && !RegisterBitSet(RegisterTable[regConfigBits], 1u) && !tooledStart;
}

std::uint8_t TForm_Main::HandWheelTorque() const {
  const float ratio = ForceLimit > 0.0f ? std::fabs(Force) / ForceLimit : std::fabs(Force) * TorqueFullScalePerKN;
  // Past the limit the wheel turns as hard as it can, it does not go soft.
  return static_cast<std::uint8_t>(std::clamp(RoundToInt32(ratio * 255.0f), 0, 255));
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
  HandWheelSpeedFiltered =
      static_cast<float>(0.9 * static_cast<double>(HandWheelSpeedFiltered) + 0.1 * static_cast<double>(HandWheelSpeed));
  if (!CheckBox_FuehlradTest->Checked()) HandWheelFeedback = HandWheelTorque();

  // 127 says that no wheel is connected: no turn, and a drive of a wheel
  // that just went away stops once.
  const bool noWheel = HandWheelDir == static_cast<float>(NoHandWheel);
  if (noWheel && HandWheelDriving) StopHandWheelDrive();
  const std::int32_t dir = noWheel ? 0 : RoundToInt32(HandWheelDir);

  const bool mayDrive = HandWheelMayDrive();
  if (mayDrive && dir != 0) SetSpeed(HandWheelSpeedFiltered);
  if (dir != HandWheelLastDir && mayDrive) {
    if (dir == 0) {
      StopDrive();
    } else {
      DriveCloseOpen(dir > 0);
      HandWheelDriving = (CommandByte & 0x03) != 0;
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

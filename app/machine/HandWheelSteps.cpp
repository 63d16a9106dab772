#include "app/machine/HandWheelSteps.h"

namespace {

bool HandWheelActive(const TMachine& m, const THandWheelSnapshot& wheel) {
  return wheel.Activated && wheel.Shown && m.Control.ControlMode == cmNoControl;
}

bool HandWheelMayDrive(const TMachine& m) {
  return HandWheelMayDriveFor(m.Measurement.DeviceStatus, m.RegisterTable[regConfigBits], m.TestSequence.TestRunning,
                              m.TestParameters.TestParam.StartDriveMode);
}

// The wheel turns towards closing or opening the tool.
TDriveStatus WheelDirection(const TMachine& m, int dir, const THandWheelSnapshot& wheel) {
  return steps::CloseOpenDirection(m, dir > 0, wheel.CrossHeadLinkage, wheel.ToolClosesDown);
}

void StopHandWheelDrive(TMachine& m) {
  steps::StopDrive(m);
  m.HandWheel.ForgetTurn();
}

}  // namespace

namespace steps {

void HandWheelStep(TMachine& m, const THandWheelSnapshot& wheel, const TDriveSnapshot& drive, TStepEffects& out) {
  THandWheelState& hw = m.HandWheel;
  if (!HandWheelActive(m, wheel)) {
    hw.HandWheelFeedback = 1;
    // A wheel switched off (or hidden) while it drives leaves no drive
    // running; a control mode that takes over keeps it.
    if (hw.HandWheelDriving && m.Control.ControlMode == cmNoControl) StopHandWheelDrive(m);
    return;
  }
  hw.FilterSpeed();
  if (!wheel.TorqueTest) hw.HandWheelFeedback = HandWheelTorqueFor(m.Measurement.Force, m.ForceLimits.ForceLimit);

  // A drive of a wheel that just went away stops once.
  if (!HandWheelConnected(hw.HandWheelDir) && hw.HandWheelDriving) StopHandWheelDrive(m);
  const std::int32_t dir = HandWheelTurn(hw.HandWheelDir);

  // A turn that the switches refuse changes nothing: neither the speed nor
  // who drives, and the pending switch hit stays.
  const bool mayDrive = HandWheelMayDrive(m) && (dir == 0 || DriveMayStart(m, WheelDirection(m, dir, wheel), drive));
  if (mayDrive && dir != 0) SetSpeed(m, hw.HandWheelSpeedFiltered, drive, out);
  if (dir != hw.HandWheelLastDir && mayDrive) {
    if (dir == 0) {
      StopDrive(m);
    } else {
      DriveTowards(m, WheelDirection(m, dir, wheel), drive);
      hw.HandWheelDriving = m.Drive.CommandCarriesDirection();
    }
    hw.HandWheelLastDir = dir;
  }
}

}  // namespace steps

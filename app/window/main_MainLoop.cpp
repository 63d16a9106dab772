// Main loop: the 100 ms tick that publishes force and path, enforces the
// force limits, derives stress, strain and rates, runs the control step,
// checks the test end, handles switches and moves, and talks to the device.

#include <cmath>

#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "controllers/PIDControler.h"

void TForm_Main::Timer_100msTimer(TObject*) {
  Machine.Derived.FollowCrossSection(Machine.TestParameters.TestParam.S0);
  PublishForceAndPath();
  bool forceStopped = CheckForceLimitOutsideTest();
  AutoZeroPathStep();
  DerivedValuesStep();
  if (Machine.TestSequence.TestRunning) CheckTestEnd();
  forceStopped = CheckMaximumForce() || forceStopped;
  ReferenceSwitchStep(!forceStopped);
  PositioningAndDirectionHold();
  StopOnSilentDevice();
  HoldSwitchRule();
  const bool debug = CheckBox_Debug->Checked() || Panel_MsgSelfTest->Visible();
  Machine.Drive.CommandByte2 = static_cast<std::uint8_t>(debug ? (Machine.Drive.CommandByte2 | cb2::Debug) : (Machine.Drive.CommandByte2 & ~cb2::Debug));
  SendDriveCommand();
  UpdateLights();
  if (FastBroadcastActive(Machine.PCLink)) SendRegisters(urRegisterTableFast);
  Machine.LinkSupervision.CountTick();
}

void TForm_Main::PublishForceAndPath() {
  if (Machine.TestSequence.EndCountdown > 0) --Machine.TestSequence.EndCountdown;
  // After a test end the registers keep the end values for the PC, unless a
  // camera watches.
  if (Machine.TestSequence.EndCountdown != 0 && !Machine.PCLink.CameraPresent) return;
  Machine.RegisterTable[regForce] = Machine.Measurement.Force;
  const bool invert = CheckBox_InvertsonClose->Checked() && Machine.TestParameters.TestParam.StartDriveMode == tdmClose;
  Machine.RegisterTable[regPath] = invert ? -Machine.Measurement.Path : Machine.Measurement.Path;
}

void TForm_Main::AutoZeroPathStep() {
  if (!Machine.TestSequence.AutoZeroPath) return;
  if (std::fabs(Machine.Measurement.Force) < Machine.TestParameters.TestParam.SetS0Range) {
    Machine.Measurement.ZeroDisplacement();
  } else {
    Machine.TestSequence.AutoZeroPath = false;  // for good
  }
}

void TForm_Main::DerivedValuesStep() {
  TRegisterTable& r = Machine.RegisterTable;
  const TDerivedValues v = DeriveValues(
      Machine.Derived, {Machine.Measurement.Force, Machine.Measurement.Path, Machine.Measurement.Impulses, Machine.Measurement.LengthPerImp, Machine.TestParameters.TestParam.S0, Machine.TestParameters.TestParam.L0, r[regStressRate]});
  r[regStressRate] = v.StressRate;
  // The registers keep the shown values; the control step takes these.
  DeriveDeviceValues(Machine.DeviceDerived, Machine.Derived.Area,
                     {Machine.Measurement.MeasuredForce, Machine.Measurement.DevicePath(), Machine.Measurement.DeviceImpulses, Machine.Measurement.LengthPerImp, Machine.TestParameters.TestParam.S0, Machine.TestParameters.TestParam.L0, 0.0f});
  if (!v.Valid) return;
  r[regStress] = v.Stress;
  r[regStrain] = v.Strain;
  r[regStrainRate] = v.StrainRate;

  if (Machine.TestSequence.ForceExitCountdown >= 0) {
    ForceExitCountdownStep();
  } else if (Machine.Drive.DriveStatus != dsStop && Machine.Positioning.DrivePointState == dpsOff) {
    ControlStep();
  }
}

void TForm_Main::ForceExitCountdownStep() {
  const std::optional<TDeviceValues> device = DeviceValuesNow();
  const std::optional<float> measuredForce = device ? std::optional<float>(device->Force) : std::nullopt;
  if (ForceExitCountdownTick(Machine.TestSequence, Machine.Measurement.Force, Machine.TestParameters.TestParam.SetS0Range, measuredForce)) StopTest();
}

void TForm_Main::ControlStep() {
  switch (Machine.Control.ControlMode) {
    case cmForce:
      ForceControlStep();
      break;
    case cmVR:
      Controller->Input = ControlValues().StressRate;
      VRControlStep();
      break;
    case cmVA:
      Controller->Input = ScaledPistonSpeed(ControlValues().PistonSpeed);
      RateControlStep();
      break;
    case cmNoControl:
    case cmDistance:
      break;
  }
}

void TForm_Main::ReferenceSwitchStep(bool mayMove) {
  if (RefPointMode() == rpOff) Machine.Drive.RefHit = false;
  // A drive heading into a switch that is active as the program knows it
  // now (a setting may have changed since the last record) counts as a hit.
  // A drive that a force limit has just stopped does not back off in the
  // same tick; the switch is still reported with the next record.
  if ((Machine.Drive.RefHit || DrivingIntoActiveSwitch()) && mayMove) RefPointHit();
}

void TForm_Main::HoldSwitchRule() {
  if (DrivingIntoActiveSwitch()) StopDrive();
}

void TForm_Main::PositioningAndDirectionHold() {
  const bool moving = Machine.Drive.DriveStatus != dsStop;
  if (moving && (Machine.Positioning.DrivePointState == dpsDrive || Machine.Positioning.DrivePointState == dpsFall)) CheckPositioning();
  Machine.Drive.DirectionHoldStep(moving);
}

void TForm_Main::StopOnSilentDevice() {
  if (!DeviceSilent()) return;
  if ((Machine.Drive.CommandByte & cb::Directions) != 0 || Machine.Drive.DriveStatus != dsStop) StopDrive();
}

void TForm_Main::UpdateLights() {
  const std::uint16_t status = Machine.Measurement.DeviceStatus;
  const int refMode = RefPointMode();
  const TTestControlsView test = TestControlsView(Machine.TestSequence, Machine.Control.Approaching, Machine.TestParameters.TestParam.TestMode, Machine.Display.Blink);
  Panel_MsgMove->SetVisible((status & ds::OwnMove) != 0 ||
                            RegisterBitSet(Machine.RegisterTable[regConfigBits], cfg::MoveOrForceExit));
  Panel_MsgRefUp->SetVisible((status & ds::RefUp) != 0 && UpperSwitchWatched(refMode));
  Panel_MsgRefDown->SetVisible((status & ds::RefDown) != 0 && LowerSwitchWatched(refMode));
  Panel_LightUp->SetVisible((status & ds::DrivesUp) != 0);
  Panel_LightDown->SetVisible((status & ds::DrivesDown) != 0);
  Panel_Pause->SetVisible(test.PauseLamp);
  Panel_TestStart->SetVisible(test.StartLamp);
  Panel_Yield->SetVisible(test.YieldLamp);
  BitBtn_Yield->SetVisible(test.YieldButtonVisible);
  Panel_LAN->SetVisible(Machine.PCLink.PCPresent);
  Panel_CAM->SetVisible(Machine.PCLink.CameraPresent);
  Panel_FRAD->SetVisible(HandWheelConnected(Machine.HandWheel.HandWheelDir));
  Panel_ForceCheckVal->SetColor(std::fabs(Machine.Measurement.Force) > Machine.ForceLimits.ForceLimit ? clRed : clYellow);
  Panel_ForceCheck->SetColor(Panel_ForceCheckVal->Color());
}

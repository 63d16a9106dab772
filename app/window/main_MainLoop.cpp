// Main loop: the 100 ms tick that publishes force and path, enforces the
// force limits, derives stress, strain and rates, runs the control step,
// checks the test end, handles switches and moves, and talks to the device.

#include <cmath>

#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "controllers/PIDControler.h"

void TForm_Main::Timer_100msTimer(TObject*) {
  FollowCrossSection(TestParam.S0);
  PublishForceAndPath();
  bool forceStopped = CheckForceLimitOutsideTest();
  AutoZeroPathStep();
  DerivedValuesStep();
  if (TestRunning) CheckTestEnd();
  forceStopped = CheckMaximumForce() || forceStopped;
  ReferenceSwitchStep(!forceStopped);
  PositioningAndDirectionHold();
  StopOnSilentDevice();
  HoldSwitchRule();
  const bool debug = CheckBox_Debug->Checked() || Panel_MsgSelfTest->Visible();
  CommandByte2 = static_cast<std::uint8_t>(debug ? (CommandByte2 | cb2::Debug) : (CommandByte2 & ~cb2::Debug));
  SendDriveCommand();
  UpdateLights();
  if (FastBroadcastActive(*this)) SendRegisters(urRegisterTableFast);
  CountTick();
}

void TForm_Main::PublishForceAndPath() {
  if (EndCountdown > 0) --EndCountdown;
  // After a test end the registers keep the end values for the PC, unless a
  // camera watches.
  if (EndCountdown != 0 && !CameraPresent) return;
  RegisterTable[regForce] = Force;
  const bool invert = CheckBox_InvertsonClose->Checked() && TestParam.StartDriveMode == tdmClose;
  RegisterTable[regPath] = invert ? -Path : Path;
}

bool TForm_Main::CheckForceLimitOutsideTest() {
  if (TabSheet_setup->Visible() || TestRunning) return false;
  if (!ForceLimitExceeded(ForceForLimits(), ForceLimit)) return false;
  StopDrive();
  return true;
}

void TForm_Main::AutoZeroPathStep() {
  if (!AutoZeroPath) return;
  if (std::fabs(Force) < TestParam.SetS0Range) {
    ZeroDisplacement();
  } else {
    AutoZeroPath = false;  // for good
  }
}

void TForm_Main::DerivedValuesStep() {
  TRegisterTable& r = RegisterTable;
  const TDerivedValues v = DeriveValues(
      *this, {Force, Path, Impulses, LengthPerImp, TestParam.S0, TestParam.L0, r[regStressRate]});
  r[regStressRate] = v.StressRate;
  if (!v.Valid) return;
  r[regStress] = v.Stress;
  r[regStrain] = v.Strain;
  r[regStrainRate] = v.StrainRate;

  if (ForceExitCountdown >= 0) {
    ForceExitCountdownStep();
  } else if (DriveStatus != dsStop && DrivePointState == dpsOff) {
    ControlStep();
  }
}

void TForm_Main::ForceExitCountdownStep() {
  if (ForceExitCountdownTick(*this, Force, TestParam.SetS0Range)) StopTest();
}

void TForm_Main::ControlStep() {
  switch (ControlMode) {
    case cmForce:
      ForceControlStep();
      break;
    case cmVR:
      Controller->Input = RegisterTable[regStressRate];
      VRControlStep();
      break;
    case cmVA:
      Controller->Input = ScaledPistonSpeed(PistonSpeed);
      RateControlStep();
      break;
    case cmNoControl:
    case cmDistance:
      break;
  }
}

void TForm_Main::CheckForceAtRecord() {
  const bool wasDriving = (CommandByte & cb::Directions) != 0;
  const bool limitStopped = CheckForceLimitOutsideTest();
  const bool maximumStopped = CheckMaximumForce();
  // The device hears of the stop now, not only with the next tick.
  if ((limitStopped || maximumStopped) && wasDriving) SendDriveCommand();
}

bool TForm_Main::CheckMaximumForce() {
  const double maximumForce = Edit_MaximumForce->Value();
  if (!MaximumForceActive(maximumForce)) return false;
  ForceOverMax = MaximumForceExceeded(ForceForLimits(), maximumForce);
  if (!ForceOverMax) return false;
  StopDrive();
  return true;
}

void TForm_Main::ReferenceSwitchStep(bool mayMove) {
  if (RefPointMode() == rpOff) RefHit = false;
  // A drive heading into a switch that is active as the program knows it
  // now (a setting may have changed since the last record) counts as a hit.
  // A drive that a force limit has just stopped does not back off in the
  // same tick; the switch is still reported with the next record.
  if ((RefHit || DrivingIntoActiveSwitch()) && mayMove) RefPointHit();
}

void TForm_Main::HoldSwitchRule() {
  if (DrivingIntoActiveSwitch()) StopDrive();
}

void TForm_Main::PositioningAndDirectionHold() {
  const bool moving = DriveStatus != dsStop;
  if (moving && (DrivePointState == dpsDrive || DrivePointState == dpsFall)) CheckPositioning();
  DirectionHoldStep(moving);
}

void TForm_Main::StopOnSilentDevice() {
  if (!DeviceSilent()) return;
  if ((CommandByte & cb::Directions) != 0 || DriveStatus != dsStop) StopDrive();
}

void TForm_Main::UpdateLights() {
  const std::uint16_t status = DeviceStatus;
  const int refMode = RefPointMode();
  const TTestControlsView test = TestControlsView(*this, Approaching, TestParam.TestMode, Blink);
  Panel_MsgMove->SetVisible((status & ds::OwnMove) != 0 ||
                            RegisterBitSet(RegisterTable[regConfigBits], cfg::MoveOrForceExit));
  Panel_MsgRefUp->SetVisible((status & ds::RefUp) != 0 && UpperSwitchWatched(refMode));
  Panel_MsgRefDown->SetVisible((status & ds::RefDown) != 0 && LowerSwitchWatched(refMode));
  Panel_LightUp->SetVisible((status & ds::DrivesUp) != 0);
  Panel_LightDown->SetVisible((status & ds::DrivesDown) != 0);
  Panel_Pause->SetVisible(test.PauseLamp);
  Panel_TestStart->SetVisible(test.StartLamp);
  Panel_Yield->SetVisible(test.YieldLamp);
  BitBtn_Yield->SetVisible(test.YieldButtonVisible);
  Panel_LAN->SetVisible(PCPresent);
  Panel_CAM->SetVisible(CameraPresent);
  Panel_FRAD->SetVisible(HandWheelConnected(HandWheelDir));
  Panel_ForceCheckVal->SetColor(std::fabs(Force) > ForceLimit ? clRed : clYellow);
  Panel_ForceCheck->SetColor(Panel_ForceCheckVal->Color());
}

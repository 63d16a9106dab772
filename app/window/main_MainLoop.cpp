// Main loop: the 100 ms tick that publishes force and path, enforces the
// force limits, derives stress, strain and rates, runs the control step,
// checks the test end, handles switches and moves, and talks to the device.

#include <climits>
#include <cmath>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "controllers/PIDControler.h"
#include "utilities/Rounding.h"

namespace {

// Ticks of a standing drive before its direction bits go.
constexpr std::int32_t DirectionHoldTicks = 600;
constexpr std::uint8_t DebugBit = 0x40;

}  // namespace

void TForm_Main::Timer_100msTimer(TObject*) {
  FollowCrossSection();
  PublishForceAndPath();
  bool forceStopped = CheckForceLimitOutsideTest();
  AutoZeroPathStep();
  DerivedValuesStep();
  if (TestRunning) CheckTestEnd();
  forceStopped = CheckMaximumForce() || forceStopped;
  ReferenceSwitchStep(!forceStopped);
  PositioningAndDirectionHold();
  StopOnSilentDevice();
  const bool debug = CheckBox_Debug->Checked() || Panel_MsgSelfTest->Visible();
  CommandByte2 = static_cast<std::uint8_t>(debug ? (CommandByte2 | DebugBit) : (CommandByte2 & ~DebugBit));
  SendDriveCommand();
  UpdateLights();
  if (PCPresent || CameraPresent) SendRegisters(2);
  if (TicksWithoutMeasurement < INT32_MAX) ++TicksWithoutMeasurement;
}

void TForm_Main::FollowCrossSection() {
  // A new S0 takes effect for the stress at once, not only after the PC's
  // next register write.
  if (TestParam.S0 != AreaS0) {
    Area = 0.0f;
    AreaS0 = TestParam.S0;
  }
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
  if (ForceLimit == 0.0f || TabSheet_setup->Visible() || TestRunning) return false;
  if (!(std::fabs(Force) > ForceLimit)) return false;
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
  const float s0 = TestParam.S0;
  const float l0 = TestParam.L0;
  TRegisterTable& r = RegisterTable;
  if (!(s0 > 0.0f && l0 > 0.0f)) {
    r[regStressRate] = 0.0f;
    return;
  }
  if (Area == 0.0f) Area = s0;
  r[regStress] = std::fabs(Force * 1000.0f) / Area;
  r[regStrain] = std::fabs(Path) / l0 * 100.0f;
  if (PrevStress == -1.0f) {
    r[regStressRate] = 0.0f;
  } else {
    const float rise = r[regStress] - PrevStress;
    r[regStressRate] =
        static_cast<float>(0.9 * static_cast<double>(r[regStressRate]) + (0.1 * static_cast<double>(rise)) / 100.0 * 1000.0);
  }
  const float travel = static_cast<float>(static_cast<std::int64_t>(Impulses) - PrevImpulses);
  const float v = std::fabs(travel * LengthPerImp / 100.0f * 60.0f);
  PistonSpeed = static_cast<float>(0.8 * static_cast<double>(PistonSpeed) + 0.2 * static_cast<double>(v));
  r[regStrainRate] = PistonSpeed / l0 * 100.0f;
  PrevStress = r[regStress];
  PrevStrain = r[regStrain];
  PrevImpulses = Impulses;

  if (ForceExitCountdown >= 0) {
    ForceExitCountdownStep();
  } else if (DriveStatus != dsStop && DrivePointState == dpsOff) {
    ControlStep();
  }
}

void TForm_Main::ForceExitCountdownStep() {
  const float force = std::fabs(Force);
  const bool ended = (RecordingDriveBack && force < TestParam.SetS0Range) || (!RecordingDriveBack && force < 25.0f) ||
                     ForceExitCountdown == 0;
  if (ended) {
    StopTest();
    ForceExitCountdown = 0;
  }
  --ForceExitCountdown;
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
      Controller->Input = PistonSpeed * 0.4;
      RateControlStep();
      break;
    case cmNoControl:
    case cmDistance:
      break;
  }
}

bool TForm_Main::CheckMaximumForce() {
  const double maximumForce = Edit_MaximumForce->Value();
  if (!(maximumForce > 0.0)) return false;
  ForceOverMax = std::fabs(Force) > maximumForce;
  if (!ForceOverMax) return false;
  StopDrive();
  return true;
}

void TForm_Main::ReferenceSwitchStep(bool mayMove) {
  if (RadioGroup_RefPointMode->ItemIndex() == rpOff) RefHit = false;
  // A drive that a force limit has just stopped does not back off in the
  // same tick; the switch is still reported with the next record.
  if (RefHit && mayMove) RefPointHit();
}

void TForm_Main::PositioningAndDirectionHold() {
  if (DriveStatus != dsStop) {
    if (DrivePointState == dpsDrive || DrivePointState == dpsFall) CheckPositioning();
    DirectionHold = DirectionHoldTicks;
  }
  if (DirectionHold == 0) {
    ClearDirectionBits();
  } else {
    --DirectionHold;
  }
}

void TForm_Main::StopOnSilentDevice() {
  if (!DeviceSilent()) return;
  if ((CommandByte & 0x03) != 0 || DriveStatus != dsStop) StopDrive();
}

void TForm_Main::UpdateLights() {
  const std::uint16_t status = DeviceStatus;
  const int refMode = RadioGroup_RefPointMode->ItemIndex();
  const bool vrTest = TestRunning && TestParam.TestMode == tmControlVRVA;
  Panel_MsgMove->SetVisible((status & ds::OwnMove) != 0 || RegisterBitSet(RegisterTable[regConfigBits], 1u));
  Panel_MsgRefUp->SetVisible((status & ds::RefUp) != 0 && (refMode == rpUp || refMode == rpBoth1 || refMode == rpBoth2));
  Panel_MsgRefDown->SetVisible((status & ds::RefDown) != 0 &&
                               (refMode == rpDn || refMode == rpBoth1 || refMode == rpBoth2));
  Panel_LightUp->SetVisible((status & ds::DrivesUp) != 0);
  Panel_LightDown->SetVisible((status & ds::DrivesDown) != 0);
  Panel_Pause->SetVisible(TestPaused && Blink);
  Panel_TestStart->SetVisible(TestRunning && Approaching && Blink);
  Panel_Yield->SetVisible(vrTest && (Blink || !StressPhase));
  BitBtn_Yield->SetVisible(vrTest && StressPhase && !TestPaused && !PCStartedTest);
  Panel_LAN->SetVisible(PCPresent);
  Panel_CAM->SetVisible(CameraPresent);
  Panel_FRAD->SetVisible(HandWheelDir != static_cast<float>(NoHandWheel));
  Panel_ForceCheckVal->SetColor(std::fabs(Force) > ForceLimit ? clRed : clYellow);
  Panel_ForceCheck->SetColor(Panel_ForceCheckVal->Color());
}

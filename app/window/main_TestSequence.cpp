// Test sequence: start, yield point, pause and continue, the end checks,
// the stop with its drive back, and the buttons of the test page.

#include <cmath>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

void TForm_Main::StartTest() {
  if (RecordingDriveBack) StopDriveBackRecording();
  EndCountdown = 0;
  SetForceLimit(TestParam.ExitF);
  // A countdown left from an earlier test must neither end this one nor
  // hold back its control steps.
  ForceExitCountdown = -1;
  TestParam.DriveBack = DriveBackAtTestStart(TestParam.DriveBack, StartPosStored);
  StartPosStored = true;
  if (TestParam.DriveBack == dbsSaveStartpos) TestStartImpulses = Impulses;
  AutoZeroPath = TestParam.Sets0;
  if (AutoZeroPath && std::fabs(Force) < TestParam.SetS0Range) ZeroDisplacement();
  const bool moving = DriveStatus != dsStop && GetSpeed() != 0.0f;
  if (!moving) SetSpeed(0.0f);
  // An approach left over from an earlier test would blink "Start" and turn
  // a pause into switching the control off.
  Approaching = false;
  switch (TestParam.TestMode) {
    case tmControlVRVA:
      Approaching = !moving;
      StartVRControl(TestParam.VRSetpoint);
      break;
    case tmControlVK:
      Approaching = !moving;
      StartVAControl(TestParam.VKSetpoint);
      break;
    default:
      break;  // a manual test keeps the control as it is
  }
  DrivePointState = dpsOff;
  ApproachCount = 0;
  FractureCount = 0;
  TestPaused = false;
  PrevStress = -1.0f;
  PrevStrain = -1.0f;
  if (!moving) StopDrive();
  switch (TestParam.StartDriveMode) {
    case tdmClose:
      if (!moving) SetSpeed(static_cast<float>(Edit_MinimumSpeedUp->Value()));
      DriveCloseOpen(true);
      break;
    case tdmOpen:
      if (!moving) SetSpeed(static_cast<float>(Edit_MinimumSpeedDown->Value()));
      DriveCloseOpen(false);
      break;
    default:
      break;  // the operator moves the drive
  }
  StressPhase = true;
  TestRunning = true;
  RegisterTable[regCommandWord] = RunningCommandWord(RegisterTable[regCommandWord]);
}

void TForm_Main::CheckTestEnd() {
  const TTestEndActions a = EvaluateTestEnd(*this, TestParam, Force, Path);
  if (a.ForceExitStarts) {
    StartVAControl(0.0f);  // control off
    OrRegisterBits(RegisterTable[regConfigBits], cfg::MoveOrForceExit);
    ClearDirectionBits();
  }
  if (a.StopTest) StopTest();
}

void TForm_Main::StopTest() {
  if (!TestRunning) return;
  TestPaused = false;
  TestRunning = false;
  StateChanged = true;
  const TDriveStatus testDirection = DriveStatus;
  StopDrive();
  SetSpeed(static_cast<float>(RoundToInt32(TestParam.DriveBackSpeed)));
  SetControlMode(cmNoControl);
  if (TestParam.DriveBack != dbsNo) {
    ReturnDistance = DriveBackOvershoot;
    const TDriveBackMove move =
        DriveBackMove(TestParam.DriveBack, testDirection, TestStartImpulses, Impulses, LengthPerImpAbs());
    if (move.Moves) DriveDistance(move.Up, move.Distance);
  }
  RecordingDriveBack = TestParam.RecordDriveBack;
  RegisterTable[regCommandWord] = EndCommandWord(RecordingDriveBack);
  if (!RecordingDriveBack) SetForceLimit(static_cast<float>(Edit_MaximumForce->Value()));
}

void TForm_Main::StopDriveBackRecording() {
  if (RecordingDriveBack) RegisterTable[regCommandWord] = EndCommandWord(false);
  RecordingDriveBack = false;
  SetForceLimit(FLimitSetup);
}

void TForm_Main::YieldReached() {
  if (!StressPhase) return;
  StressPhase = false;
  StartVAControl(TestParam.VKSetpoint);
}

void TForm_Main::PauseTest() {
  TestPaused = true;
  // Hold the present force once the control has taken it up; otherwise the
  // control goes off and the drive keeps its last speed.
  if (Force > EngageForce && !Approaching) {
    StartForceControl(Force);
  } else {
    StartForceControl(0.0f);
  }
  RegisterTable[regCommandWord] = PausedCommandWord(RegisterTable[regCommandWord]);
  RefreshDisplay();
}

void TForm_Main::ContinueTest() {
  TestPaused = false;
  switch (TestParam.TestMode) {
    case tmControlVRVA:
      if (StressPhase) {
        StartVRControl(TestParam.VRSetpoint);
      } else {
        StartVAControl(TestParam.VKSetpoint);
      }
      break;
    case tmControlVK:
      StartVAControl(TestParam.VKSetpoint);
      break;
    default:
      SetControlMode(cmNoControl);
      break;
  }
  RegisterTable[regCommandWord] = RunningCommandWord(RegisterTable[regCommandWord]);
  RefreshDisplay();
}

void TForm_Main::ShowTestButtons() {
  const TTestControlsView v = TestControlsView(*this, Approaching, TestParam.TestMode, Blink);
  BitBtn_Start->SetEnabled(v.StartEnabled);
  BitBtn_Pause->SetEnabled(v.PauseEnabled);
  BitBtn_Stop->SetEnabled(v.StopEnabled);
  Button_TestSetup->SetVisible(v.TestSetupVisible);
  BitBtn_RecordDriveBack->SetVisible(v.RecordButtonVisible);
  if (v.RecordButtonVisible) BitBtn_RecordDriveBack->SetCaption(RecordButtonCaption(ForceExitCountdown));
}

void TForm_Main::BitBtn_StartClick(TObject*) {
  if (TestPaused) {
    ContinueTest();
    return;
  }
  if (TestParam.SetF0) ZeroForce();
  StartTest();
}

void TForm_Main::BitBtn_PauseClick(TObject*) { PauseTest(); }

void TForm_Main::BitBtn_StopClick(TObject*) { StopTest(); }

void TForm_Main::BitBtn_YieldClick(TObject*) {
  YieldReached();
  RegisterTable[regCommandWord] = YieldCommandWord(RegisterTable[regCommandWord]);
}

void TForm_Main::BitBtn_RecordDriveBackClick(TObject*) {
  StopDriveBackRecording();
  DirectionHold = 0;  // a standing drive loses its direction bits on the next tick
}

void TForm_Main::BitBtn_FotoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  RegisterTable[regCommandWord] = PhotoCommandWord(RegisterTable[regCommandWord], true);
  RefreshDisplay();
}

void TForm_Main::BitBtn_FotoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  RegisterTable[regCommandWord] = PhotoCommandWord(RegisterTable[regCommandWord], false);
  RefreshDisplay();
}

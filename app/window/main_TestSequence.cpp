// Test sequence: start, yield point, pause and continue, the end checks,
// the stop with its drive back, and the buttons of the test page.

#include "app/machine/TestSequenceSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

TTestStartSnapshot TForm_Main::TestStartSnapshot() const {
  TTestStartSnapshot in;
  in.Drive = DriveSnapshot();
  in.MinimumSpeedUp = Edit_MinimumSpeedUp->Value();
  in.MinimumSpeedDown = Edit_MinimumSpeedDown->Value();
  in.CrossHeadLinkage = CheckBox_CrossHead->Checked();
  in.ToolClosesDown = CheckBox_ToolDirection->Checked();
  in.NotSteerable = CheckBox_NotStearable->Checked();
  in.VRGains = GainsOf(Edit_Ctrl_VR_Kp, Edit_Ctrl_VR_Tn, Edit_Ctrl_VR_Tv, Edit_Ctrl_VR_ApFak);
  in.VKGains = GainsOf(Edit_Ctrl_VK_Kp, Edit_Ctrl_VK_Tn, Edit_Ctrl_VK_Tv, Edit_Ctrl_VK_ApFak);
  return in;
}

void TForm_Main::StartTest() {
  TStepEffects effects;
  steps::StartTest(Machine, TestStartSnapshot(), *Controller, effects);
  CarryOut(effects);
}

void TForm_Main::CheckTestEnd() {
  const TTestEndActions a = EvaluateTestEnd(Machine.TestSequence, Machine.TestParameters.TestParam, Machine.Measurement.Force, Machine.Measurement.Path, DeviceValuesNow());
  if (a.ForceExitStarts) {
    StartVAControl(0.0f);  // control off
    OrRegisterBits(Machine.RegisterTable[regConfigBits], cfg::MoveOrForceExit);
    Machine.Drive.ClearDirectionBits();
  }
  if (a.StopTest) StopTest();
}

void TForm_Main::StopTest() {
  if (!Machine.TestSequence.TestRunning) return;
  Machine.TestSequence.TestPaused = false;
  Machine.TestSequence.TestRunning = false;
  Machine.Display.StateChanged = true;
  const TDriveStatus testDirection = Machine.Drive.DriveStatus;
  StopDrive();
  SetSpeed(static_cast<float>(RoundToInt32(Machine.TestParameters.TestParam.DriveBackSpeed)));
  SetControlMode(cmNoControl);
  if (Machine.TestParameters.TestParam.DriveBack != dbsNo) {
    Machine.Positioning.ReturnDistance = DriveBackOvershoot;
    const TDriveBackMove move =
        DriveBackMove(Machine.TestParameters.TestParam.DriveBack, testDirection, Machine.TestSequence.TestStartImpulses, Machine.Measurement.DeviceImpulses, Machine.Measurement.LengthPerImpAbs());
    if (move.Moves) DriveDistance(move.Up, move.Distance);
  }
  Machine.TestSequence.RecordingDriveBack = Machine.TestParameters.TestParam.RecordDriveBack;
  Machine.RegisterTable[regCommandWord] = EndCommandWord(Machine.TestSequence.RecordingDriveBack);
  if (!Machine.TestSequence.RecordingDriveBack) SetForceLimit(static_cast<float>(Edit_MaximumForce->Value()));
}

void TForm_Main::StopDriveBackRecording() { steps::StopDriveBackRecording(Machine, Edit_MaximumForce->Value()); }

void TForm_Main::YieldReached() {
  if (!Machine.TestSequence.StressPhase) return;
  Machine.TestSequence.StressPhase = false;
  StartVAControl(Machine.TestParameters.TestParam.VKSetpoint);
}

void TForm_Main::PauseTest() {
  Machine.TestSequence.TestPaused = true;
  // Hold the present force once the control has taken it up; otherwise the
  // control goes off and the drive keeps its last speed.
  // The force is the one the control works on: the device's, also during a
  // replay, while it sends records.
  const float force = ControlValues().Force;
  if (force > Machine.Control.EngageForce && !Machine.Control.Approaching) {
    StartForceControl(force);
  } else {
    StartForceControl(0.0f);
  }
  Machine.RegisterTable[regCommandWord] = PausedCommandWord(Machine.RegisterTable[regCommandWord]);
  RefreshDisplay();
}

void TForm_Main::ContinueTest() {
  Machine.TestSequence.TestPaused = false;
  switch (Machine.TestParameters.TestParam.TestMode) {
    case tmControlVRVA:
      if (Machine.TestSequence.StressPhase) {
        StartVRControl(Machine.TestParameters.TestParam.VRSetpoint);
      } else {
        StartVAControl(Machine.TestParameters.TestParam.VKSetpoint);
      }
      break;
    case tmControlVK:
      StartVAControl(Machine.TestParameters.TestParam.VKSetpoint);
      break;
    default:
      SetControlMode(cmNoControl);
      break;
  }
  Machine.RegisterTable[regCommandWord] = RunningCommandWord(Machine.RegisterTable[regCommandWord]);
  RefreshDisplay();
}

void TForm_Main::ShowTestButtons() {
  const TTestControlsView v = TestControlsView(Machine.TestSequence, Machine.Control.Approaching, Machine.TestParameters.TestParam.TestMode, Machine.Display.Blink);
  BitBtn_Start->SetEnabled(v.StartEnabled);
  BitBtn_Pause->SetEnabled(v.PauseEnabled);
  BitBtn_Stop->SetEnabled(v.StopEnabled);
  Button_TestSetup->SetVisible(v.TestSetupVisible);
  BitBtn_RecordDriveBack->SetVisible(v.RecordButtonVisible);
  if (v.RecordButtonVisible) BitBtn_RecordDriveBack->SetCaption(RecordButtonCaption(Machine.TestSequence.ForceExitCountdown));
}

void TForm_Main::BitBtn_StartClick(TObject*) {
  if (Machine.TestSequence.TestPaused) {
    ContinueTest();
    return;
  }
  if (NetworkSetupHoldsMachine(Machine.NetworkSetup)) return;
  if (Machine.TestParameters.TestParam.SetF0) ZeroForce();
  StartTest();
}

void TForm_Main::BitBtn_PauseClick(TObject*) { PauseTest(); }

void TForm_Main::BitBtn_StopClick(TObject*) { StopTest(); }

void TForm_Main::BitBtn_YieldClick(TObject*) {
  YieldReached();
  Machine.RegisterTable[regCommandWord] = YieldCommandWord(Machine.RegisterTable[regCommandWord]);
}

void TForm_Main::BitBtn_RecordDriveBackClick(TObject*) {
  StopDriveBackRecording();
  Machine.Drive.DirectionHold = 0;  // a standing drive loses its direction bits on the next tick
}

void TForm_Main::BitBtn_FotoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  Machine.RegisterTable[regCommandWord] = PhotoCommandWord(Machine.RegisterTable[regCommandWord], true);
  RefreshDisplay();
}

void TForm_Main::BitBtn_FotoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  Machine.RegisterTable[regCommandWord] = PhotoCommandWord(Machine.RegisterTable[regCommandWord], false);
  RefreshDisplay();
}

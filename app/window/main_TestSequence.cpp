// Test sequence: start, yield point, pause and continue, the end checks,
// the stop with its drive back, and the buttons of the test page.

#include <cmath>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

void TForm_Main::StartTest() {
  // The network set-up is on its way to a restart: a test started now would
  // tell the PC of a test that the restart cuts off.
  if (NetworkSetupHoldsMachine(Machine.NetworkSetup)) return;
  if (Machine.TestSequence.RecordingDriveBack) StopDriveBackRecording();
  Machine.TestSequence.EndCountdown = 0;
  SetForceLimit(Machine.TestParameters.TestParam.ExitF);
  // A countdown left from an earlier test must neither end this one nor
  // hold back its control steps.
  Machine.TestSequence.ForceExitCountdown = -1;
  Machine.TestParameters.TestParam.DriveBack = DriveBackAtTestStart(Machine.TestParameters.TestParam.DriveBack, Machine.TestSequence.StartPosStored);
  Machine.TestSequence.StartPosStored = true;
  if (Machine.TestParameters.TestParam.DriveBack == dbsSaveStartpos) Machine.TestSequence.TestStartImpulses = Machine.Measurement.DeviceImpulses;
  Machine.TestSequence.AutoZeroPath = Machine.TestParameters.TestParam.Sets0;
  if (Machine.TestSequence.AutoZeroPath && std::fabs(Machine.Measurement.Force) < Machine.TestParameters.TestParam.SetS0Range) Machine.Measurement.ZeroDisplacement();
  const bool moving = Machine.Drive.DriveStatus != dsStop && GetSpeed() != 0.0f;
  if (!moving) SetSpeed(0.0f);
  // An approach left over from an earlier test would blink "Start" and turn
  // a pause into switching the control off.
  Machine.Control.Approaching = false;
  switch (Machine.TestParameters.TestParam.TestMode) {
    case tmControlVRVA:
      Machine.Control.Approaching = !moving;
      StartVRControl(Machine.TestParameters.TestParam.VRSetpoint);
      break;
    case tmControlVK:
      Machine.Control.Approaching = !moving;
      StartVAControl(Machine.TestParameters.TestParam.VKSetpoint);
      break;
    default:
      break;  // a manual test keeps the control as it is
  }
  Machine.Positioning.DrivePointState = dpsOff;
  Machine.Control.ApproachCount = 0;
  Machine.TestSequence.FractureCount = 0;
  Machine.TestSequence.TestPaused = false;
  Machine.Derived.PrevStress = -1.0f;
  Machine.Derived.PrevStrain = -1.0f;
  Machine.DeviceDerived.RestartRates();
  if (!moving) StopDrive();
  switch (Machine.TestParameters.TestParam.StartDriveMode) {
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
  Machine.TestSequence.StressPhase = true;
  Machine.TestSequence.TestRunning = true;
  Machine.RegisterTable[regCommandWord] = RunningCommandWord(Machine.RegisterTable[regCommandWord]);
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

void TForm_Main::StopDriveBackRecording() {
  if (Machine.TestSequence.RecordingDriveBack) Machine.RegisterTable[regCommandWord] = EndCommandWord(false);
  Machine.TestSequence.RecordingDriveBack = false;
  SetForceLimit(Machine.ForceLimits.FLimitSetup);
}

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

// Test sequence: start, yield point, pause and continue, the end checks,
// the stop with its drive back, and the buttons of the test page.

#include "app/machine/OperatorSteps.h"
#include "app/machine/TestSequenceSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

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
  TStepEffects effects = EffectsAsDecided();
  steps::StartTest(Machine, TestStartSnapshot(), *Controller, effects);
}

TTestActionSnapshot TForm_Main::TestActionSnapshot() const {
  TTestActionSnapshot in;
  in.Move = MoveSnapshot();
  in.ForceGains = GainsOf(Edit_Ctrl_F_Kp, Edit_Ctrl_F_Tn, Edit_Ctrl_F_Tv, Edit_Ctrl_F_ApFak);
  in.VRGains = GainsOf(Edit_Ctrl_VR_Kp, Edit_Ctrl_VR_Tn, Edit_Ctrl_VR_Tv, Edit_Ctrl_VR_ApFak);
  in.VKGains = GainsOf(Edit_Ctrl_VK_Kp, Edit_Ctrl_VK_Tn, Edit_Ctrl_VK_Tv, Edit_Ctrl_VK_ApFak);
  return in;
}

void TForm_Main::CheckTestEnd() {
  TStepEffects effects = EffectsAsDecided();
  steps::CheckTestEnd(Machine, TestActionSnapshot(), *Controller, effects);
}

void TForm_Main::StopTest() {
  TStepEffects effects = EffectsAsDecided();
  steps::StopTest(Machine, TestActionSnapshot(), effects);
}

void TForm_Main::StopDriveBackRecording() { steps::StopDriveBackRecording(Machine, Edit_MaximumForce->Value()); }

void TForm_Main::YieldReached() { steps::YieldReached(Machine, TestActionSnapshot(), *Controller); }

void TForm_Main::PauseTest() {
  TStepEffects effects = EffectsAsDecided();
  steps::PauseTest(Machine, TestActionSnapshot(), *Controller, effects);
}

void TForm_Main::ContinueTest() {
  TStepEffects effects = EffectsAsDecided();
  steps::ContinueTest(Machine, TestActionSnapshot(), *Controller, effects);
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

void TForm_Main::BitBtn_YieldClick(TObject*) { steps::YieldButton(Machine, TestActionSnapshot(), *Controller); }

void TForm_Main::BitBtn_RecordDriveBackClick(TObject*) { steps::RecordDriveBackButton(Machine, Edit_MaximumForce->Value()); }

void TForm_Main::BitBtn_FotoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  steps::PhotoButton(Machine, true);
  RefreshDisplay();
}

void TForm_Main::BitBtn_FotoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  steps::PhotoButton(Machine, false);
  RefreshDisplay();
}

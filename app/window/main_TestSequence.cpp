// Test sequence: start, yield point, pause and continue, the end checks,
// the stop with its drive back, and the buttons of the test page.

#include "app/machine/OperatorSteps.h"
#include "app/machine/TestSequenceSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::StartTest() {
  // Runs through RunStep, like PauseTest, ContinueTest and StopTest, so device records go out
  // during the step and window effects follow after it.
  RunStep([&](TStepEffects& effects) { steps::StartTest(Machine, TestStartSnapshot(), *Controller, effects); });
}

void TForm_Main::CheckTestEnd() {
  RunStep([&](TStepEffects& effects) { steps::CheckTestEnd(Machine, TestActionSnapshot(), *Controller, effects); });
}

void TForm_Main::StopTest() {
  RunStep([&](TStepEffects& effects) { steps::StopTest(Machine, TestActionSnapshot(), effects); });
}

// Called directly and not through RunStep, as YieldReached is, so no step effects are collected or
// carried out.
void TForm_Main::StopDriveBackRecording() { steps::StopDriveBackRecording(Machine, MaximumForce()); }

void TForm_Main::YieldReached() { steps::YieldReached(Machine, TestActionSnapshot(), *Controller); }

void TForm_Main::PauseTest() {
  RunStep([&](TStepEffects& effects) { steps::PauseTest(Machine, TestActionSnapshot(), *Controller, effects); });
}

void TForm_Main::ContinueTest() {
  RunStep([&](TStepEffects& effects) { steps::ContinueTest(Machine, TestActionSnapshot(), *Controller, effects); });
}

void TForm_Main::BitBtn_StartClick(TObject*) {
  // While paused, Start continues the test, and the network-setup check is skipped.
  if (Machine.TestSequence.TestPaused) {
    ContinueTest();
    return;
  }
  // While the network setup holds the machine, Start does nothing.
  if (NetworkSetupHoldsMachine(Machine.NetworkSetup)) return;
  // Zeroing happens at once, before the start step runs, and not as an effect of that step.
  if (Machine.TestParameters.TestParam.SetF0) ZeroForce();
  StartTest();
}

void TForm_Main::BitBtn_PauseClick(TObject*) { PauseTest(); }

void TForm_Main::BitBtn_StopClick(TObject*) { StopTest(); }

void TForm_Main::BitBtn_YieldClick(TObject*) { steps::YieldButton(Machine, TestActionSnapshot(), *Controller); }

void TForm_Main::BitBtn_RecordDriveBackClick(TObject*) { steps::RecordDriveBackButton(Machine, MaximumForce()); }

void TForm_Main::BitBtn_FotoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  // The photo flag is true while the button is held down and false on release; the display is
  // refreshed after each change.
  steps::PhotoButton(Machine, true);
  RefreshDisplay();
}

void TForm_Main::BitBtn_FotoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
  steps::PhotoButton(Machine, false);
  RefreshDisplay();
}

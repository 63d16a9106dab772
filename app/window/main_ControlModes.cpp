// Control modes: the starts hand the gains of their edits to the machine's
// start, which reads the process value of the machine (the device's, also
// during a replay, while it sends records); the steps hand the controller's
// output to the speed bar and the direction bits.

#include "app/machine/ControlModeSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "controllers/PIDControler.h"

void TForm_Main::SetControlMode(TControlMode Mode) { steps::SetControlMode(Machine, Mode); }

void TForm_Main::Button_ControlerOffClick(TObject*) { SetControlMode(cmNoControl); }

TControlGains TForm_Main::GainsOf(TFloatEdit* kp, TFloatEdit* tn, TFloatEdit* tv, TFloatEdit* apFak) {
  return {kp->Value(), tn->Value(), tv->Value(), apFak->Value()};
}

TControlStartSnapshot TForm_Main::ControlStartSnapshot(const TControlGains& gains) const {
  return {gains, CheckBox_NotStearable->Checked(), DriveSnapshot().SerialLinkRunning};
}

void TForm_Main::StartForceControl(float F) {
  const TControlGains gains = GainsOf(Edit_Ctrl_F_Kp, Edit_Ctrl_F_Tn, Edit_Ctrl_F_Tv, Edit_Ctrl_F_ApFak);
  steps::StartForceControl(Machine, *Controller, F, ControlStartSnapshot(gains));
}

void TForm_Main::StartVRControl(float VR) {
  const TControlGains gains = GainsOf(Edit_Ctrl_VR_Kp, Edit_Ctrl_VR_Tn, Edit_Ctrl_VR_Tv, Edit_Ctrl_VR_ApFak);
  steps::StartVRControl(Machine, *Controller, VR, ControlStartSnapshot(gains));
}

void TForm_Main::StartVAControl(float V) {
  const TControlGains gains = GainsOf(Edit_Ctrl_VK_Kp, Edit_Ctrl_VK_Tn, Edit_Ctrl_VK_Tv, Edit_Ctrl_VK_ApFak);
  steps::StartVAControl(Machine, *Controller, V, ControlStartSnapshot(gains));
}

// The main loop runs these through the machine's tick; the window's own
// calls carry out what they decide at once.
void TForm_Main::ForceControlStep() {
  TStepEffects effects = EffectsAsDecided();
  steps::ForceControlStep(Machine, *Controller, DriveSnapshot(), effects);
}

void TForm_Main::VRControlStep() {
  TStepEffects effects = EffectsAsDecided();
  steps::VRControlStep(Machine, *Controller, DriveSnapshot(), effects);
}

void TForm_Main::RateControlStep() {
  TStepEffects effects = EffectsAsDecided();
  steps::RateControlStep(Machine, *Controller, DriveSnapshot(), effects);
}

void TForm_Main::StartDistanceControl(float x) {
  steps::StartDistanceControl(Machine, *Controller, x, CheckBox_NotStearable->Checked(), DriveSnapshot());
}

void TForm_Main::DistanceControlStep() {
  TStepEffects effects = EffectsAsDecided();
  steps::DistanceControlStep(Machine, *Controller, DriveSnapshot(), effects);
}

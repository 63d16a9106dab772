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

void TForm_Main::StartForceControl(float F) {
  steps::StartForceControl(Machine, *Controller, F, ControlStartSnapshot(ForceGains()));
}

void TForm_Main::StartVRControl(float VR) {
  steps::StartVRControl(Machine, *Controller, VR, ControlStartSnapshot(VRGains()));
}

void TForm_Main::StartVAControl(float V) {
  steps::StartVAControl(Machine, *Controller, V, ControlStartSnapshot(VKGains()));
}

// The main loop runs these through the machine's tick; the window's own
// calls run them as steps of their own.
void TForm_Main::ForceControlStep() {
  RunStep([&](TStepEffects& effects) { steps::ForceControlStep(Machine, *Controller, DriveSnapshot(), effects); });
}

void TForm_Main::VRControlStep() {
  RunStep([&](TStepEffects& effects) { steps::VRControlStep(Machine, *Controller, DriveSnapshot(), effects); });
}

void TForm_Main::RateControlStep() {
  RunStep([&](TStepEffects& effects) { steps::RateControlStep(Machine, *Controller, DriveSnapshot(), effects); });
}

void TForm_Main::StartDistanceControl(float x) {
  steps::StartDistanceControl(Machine, *Controller, x, NotSteerable(), DriveSnapshot());
}

void TForm_Main::DistanceControlStep() {
  RunStep([&](TStepEffects& effects) { steps::DistanceControlStep(Machine, *Controller, DriveSnapshot(), effects); });
}

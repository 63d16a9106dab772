#include "app/machine/ControlModeSteps.h"

#include "app/machine/LinkSupervision.h"

namespace {

TControlValues ControlValuesAtStart(const TMachine& m, const TControlStartSnapshot& in) {
  return ControlValuesNow(m, DeviceSilentFor(m.LinkSupervision.TicksWithoutMeasurement, in.SerialLinkOpen));
}

void StartMode(TMachine& m, TPIDControler& c, TControlMode mode, float A, const TControlStartSnapshot& in,
               float processValue) {
  TControlStartInputs start;
  start.Gains = in.Gains;
  start.NotSteerable = in.NotSteerable;
  start.ProcessValue = processValue;
  start.Speed = m.PumpSpeed.Speed();
  if (StartControlMode(m.Control, c, mode, A, start)) m.Display.StateChanged = true;
}

}  // namespace

namespace steps {

void SetControlMode(TMachine& m, TControlMode mode) {
  if (ChangeControlMode(m.Control, mode)) m.Display.StateChanged = true;
}

void StartForceControl(TMachine& m, TPIDControler& c, float F, const TControlStartSnapshot& in) {
  StartMode(m, c, cmForce, F, in, ForceProcessValue(ControlValuesAtStart(m, in).Force));
}

void StartVRControl(TMachine& m, TPIDControler& c, float VR, const TControlStartSnapshot& in) {
  StartMode(m, c, cmVR, VR, in, ControlValuesAtStart(m, in).StressRate);
}

void StartVAControl(TMachine& m, TPIDControler& c, float V, const TControlStartSnapshot& in) {
  StartMode(m, c, cmVA, V, in, ScaledPistonSpeed(ControlValuesAtStart(m, in).PistonSpeed));
}

}  // namespace steps

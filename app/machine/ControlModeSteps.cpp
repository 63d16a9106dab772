/*
 * Binds the control modes to the whole machine. A start reads the process value of the moment, the
 * running pump speed and the gains, then presets the controller. It asks for a display refresh
 * only when the mode changed. A step reads this tick's process values and runs the mode's step on
 * the controller. It then applies the output: a speed through the drive's speed step and direction
 * bits into the command byte. Which values feed the loop, the device's or the replayed ones, is
 * chosen in ControlValuesNow alone.
 */
#include "app/machine/ControlModeSteps.h"

namespace {

// At a start the device's silence is judged from the serial link's flag, whereas a step judges it
// from the drive snapshot.
TControlValues ControlValuesAtStart(const TMachine& m, const TControlStartSnapshot& in) {
  return steps::ControlValuesNow(m, steps::DeviceSilentNow(m, in.SerialLinkRunning));
}

// The refresh is asked only when StartControlMode reports a changed mode, a switch to no control
// included.
void StartMode(TMachine& m, TPIDControler& c, TControlMode mode, float A, const TControlStartSnapshot& in,
               float processValue) {
  TControlStartInputs start;
  start.Gains = in.Gains;
  start.NotSteerable = in.NotSteerable;
  start.ProcessValue = processValue;
  start.Speed = m.PumpSpeed.Speed();
  if (StartControlMode(m.Control, c, mode, A, start)) m.Display.AskForRefresh();
}

// The speed is set first, then the command byte. An output that sets no direction leaves bits 0
// and 1 as they were.
void ApplyControlOutput(TMachine& m, const TControlOutput& step, const TDriveSnapshot& in, TStepEffects& out) {
  if (step.SetsSpeed) steps::SetSpeed(m, step.Speed, in, out);
  m.Drive.CommandByte = CommandByteAfterStep(m.Drive.CommandByte, step);
}

}  // namespace

namespace steps {

TControlValues ControlValuesNow(const TMachine& m, bool deviceSilent) {
  // Both conditions are needed: during a replay in which the device still reports, the loop
  // follows the device's own force, rate, piston speed and path.
  if (m.Simulation.Simulating && deviceSilent) {
    return {m.Measurement.Force, m.RegisterTable[regStressRate], m.Derived.PistonSpeed, m.Measurement.Path};
  }
  return {m.Measurement.MeasuredForce, m.DeviceDerived.StressRate, m.DeviceDerived.Derived.PistonSpeed,
          m.Measurement.DevicePath()};
}

TControlValues ControlValuesOfStep(const TMachine& m, const TDriveSnapshot& in) {
  return ControlValuesNow(m, DeviceSilentNow(m, in));
}

void SetControlMode(TMachine& m, TControlMode mode) {
  if (ChangeControlMode(m.Control, mode)) m.Display.AskForRefresh();
}

void StartForceControl(TMachine& m, TPIDControler& c, float F, const TControlStartSnapshot& in) {
  // The absolute force is the process value, so a force of -5 kN starts the loop at 5.
  StartMode(m, c, cmForce, F, in, ForceProcessValue(ControlValuesAtStart(m, in).Force));
}

void StartVRControl(TMachine& m, TPIDControler& c, float VR, const TControlStartSnapshot& in) {
  StartMode(m, c, cmVR, VR, in, ControlValuesAtStart(m, in).StressRate);
}

void StartVAControl(TMachine& m, TPIDControler& c, float V, const TControlStartSnapshot& in) {
  // The piston speed is scaled as the set point is, so 50 mm/min enters as 20.
  StartMode(m, c, cmVA, V, in, ScaledPistonSpeed(ControlValuesAtStart(m, in).PistonSpeed));
}

void ForceControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out) {
  ApplyControlOutput(m, ForceStep(c, ControlValuesOfStep(m, in).Force, m.Drive.DriveStatus), in, out);
}

void VRControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out) {
  const TControlValues v = ControlValuesOfStep(m, in);
  // The running pump speed is passed so that, at the tick the approach ends, the controller takes
  // over from it.
  ApplyControlOutput(m, StressRateStep(m.Control, c, v.StressRate, v.Force, m.PumpSpeed.Speed(), m.Drive.DriveStatus), in, out);
}

void RateControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out) {
  // Reads no process value; the step runs on the controller's input as it stands.
  ApplyControlOutput(m, RateStep(c, m.Drive.DriveStatus), in, out);
}

void StartDistanceControl(TMachine& m, TPIDControler& c, float x, bool notSteerable, const TDriveSnapshot& in) {
  if (StartDistanceMode(m.Control, c, x, notSteerable, ControlValuesOfStep(m, in).Path, m.Drive.DriveStatus)) {
    m.Display.AskForRefresh();
  }
}

void DistanceControlStep(TMachine& m, TPIDControler& c, const TDriveSnapshot& in, TStepEffects& out) {
  const TControlValues v = ControlValuesOfStep(m, in);
  ApplyControlOutput(m, DistanceStep(c, v.Force, v.Path, m.Drive.DriveStatus), in, out);
}

}  // namespace steps

/*
 * Carries out the window's timer and button steps on the shared TMachine, each one a short fixed
 * sequence of calls into the drive, measurement, test-sequence, register, link and display state.
 * Some steps report back through a small result struct or TStepEffects for the caller to act on,
 * rather than touching the window themselves.
 */
#include "app/machine/OperatorSteps.h"

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ForceLimitSteps.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/PCMessageSteps.h"
#include "app/machine/ReplaySteps.h"
#include "app/machine/Simulation.h"
#include "utilities/Rounding.h"

namespace steps {

// ReplayEnded is checked right after the read because ReplayNextLine may clear Simulating at the
// file's end; a record from that same read is still applied. Only the fields present in the record
// replace the measurement, and then the maxima are updated.
void ReplayStep(TMachine& m, const TReplaySnapshot& in) {
  if (!m.Simulation.Simulating) return;
  const std::optional<TSimRecord> record = ReplayNextLine(m.Simulation, in.Endless);
  if (!m.Simulation.Simulating) ReplayEnded(m, in);
  if (!record) return;
  if (record->Path) m.Measurement.Path = *record->Path;
  if (record->Force) m.Measurement.Force = *record->Force;
  m.Measurement.UpdateMaxValues();
}

// The replay and the watchdogs run before the display work. CameraAddressChanged is set only when
// TakeCameraIP reports a change from the link's camera address.
TSecondTick SecondTick(TMachine& m, const TReplaySnapshot& replay) {
  ReplayStep(m, replay);
  PeerWatchdogs(m);
  TSecondTick second;
  if (m.Display.TakeCameraIP(m.PCLink.CameraIP)) second.CameraAddressChanged = true;
  m.Display.ToggleBlink();
  second.FrameCount = m.LinkSupervision.TakeFrameCount();
  return second;
}

// The speed is set to 0 and control is switched off before positioning is dropped, and the drive
// is stopped last. The impulse counts and the previous counts the derived values use are all set
// to 0 together.
void ResetMachineState(TMachine& m, const TDriveSnapshot& in, TStepEffects& out) {
  ResetTestSequenceAtStartUp(m.TestSequence);
  m.Drive.ResetAtStartUp();
  m.TestParameters.TestParam.L0 = 100.0f;
  m.TestParameters.TestParam.S0 = 100.0f;
  SetSpeed(m, 0.0f, in, out);
  SetControlMode(m, cmNoControl);
  m.Positioning.SwitchOff();
  m.Positioning.DropReturn();
  m.Measurement.ForceMax = 0.0f;
  m.Measurement.Impulses = 0;
  m.Measurement.DeviceImpulses = 0;
  m.Derived.PrevImpulses = 0;
  m.DeviceDerived.Derived.PrevImpulses = 0;
  StopDrive(m);
}

void Halt(TMachine& m, double maximumForce) {
  StopDrive(m);
  ForgetPCTest(m.TestSequence);
  StopDriveBackRecording(m, maximumForce);
}

void SetForceRange(TMachine& m, std::int32_t N) {
  m.ForceLimits.ForceRange = N;
  m.Drive.CommandByte = CommandByteForForceRange(m.Drive.CommandByte, N);
}

void ZeroPathButton(TMachine& m) {
  if (m.TestSequence.AutoZeroPath) {
    EndAutoZeroPath(m.TestSequence);
  } else {
    m.Measurement.ZeroDisplacement();
  }
}

void TakeTestParamFile(TMachine& m, const TTestParamFileContents& contents, double maximumForce) {
  TTestParameterState& t = m.TestParameters;
  // The current cross-head setting is kept while the rest of the file's parameters go in, so that
  // SetForceLimit below still sees the setting as it was before the file.
  const std::uint16_t crossHeadBefore = t.TestParam.HasCrossHead;
  t.TestParam = contents.TestParam;
  t.TestParam.HasCrossHead = crossHeadBefore;  // read last, after the force limit
  m.ForceLimits.FLimitSetup = contents.FLimitSetup;
  SetForceLimit(m, m.ForceLimits.FLimitSetup, maximumForce);
  t.TestParam.HasCrossHead = contents.TestParam.HasCrossHead;
  // The parameters now count as valid and as the file's, not the PC's.
  t.TestParamsFromPC = false;
  t.TestParamsValid = true;
}

// Both pending actions are taken in one call, the bar first. A speed the PC wrote therefore
// reaches the bar before the bar's value goes back into register 3. The register value is rounded
// to a whole number before it is shown.
TSpeedActions SpeedActions(TMachine& m) {
  TSpeedActions done;
  if (m.PumpSpeed.TakeActions(act::BarFromRegister)) {
    m.PumpSpeed.ShowSpeed(static_cast<float>(RoundToInt32(m.RegisterTable[regSpeed])));
    done.BarMoved = true;
  }
  if (m.PumpSpeed.TakeActions(act::RegisterFromBar)) {
    m.RegisterTable[regSpeed] = m.PumpSpeed.Speed();
    done.RegisterTaken = true;
  }
  return done;
}

// Marks the display refreshed, then copies the camera bits, L0, S0 and the camera border into
// their registers.
void RefreshRegisters(TMachine& m, std::uint32_t cameraBits, float cameraBorder) {
  m.Display.NoteRefreshed();
  StoreRegisterBits(m.RegisterTable[regCameraBits], cameraBits);
  m.RegisterTable[regL0] = m.TestParameters.TestParam.L0;
  m.RegisterTable[regS0] = m.TestParameters.TestParam.S0;
  m.RegisterTable[regCameraBorder] = cameraBorder;
}

void PhotoButton(TMachine& m, bool pressed) {
  MarkPhotoButton(m.RegisterTable, pressed);
}

void YieldButton(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c) {
  YieldReached(m, in, c);
  MarkYield(m.RegisterTable);
}

// Ends the recording first and only then drops the drive's direction hold.
void RecordDriveBackButton(TMachine& m, double maximumForce) {
  StopDriveBackRecording(m, maximumForce);
  m.Drive.DropDirectionHold();
}

}  // namespace steps

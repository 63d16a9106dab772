#include "app/machine/OperatorSteps.h"

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ForceLimitSteps.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/PCMessageSteps.h"
#include "app/machine/ReplaySteps.h"
#include "app/machine/Simulation.h"
#include "utilities/Rounding.h"

namespace steps {

void ReplayStep(TMachine& m, const TReplaySnapshot& in) {
  if (!m.Simulation.Simulating) return;
  const std::optional<TSimRecord> record = ReplayNextLine(m.Simulation, in.Endless);
  if (!m.Simulation.Simulating) ReplayEnded(m, in);
  if (!record) return;
  if (record->Path) m.Measurement.Path = *record->Path;
  if (record->Force) m.Measurement.Force = *record->Force;
  m.Measurement.UpdateMaxValues();
}

TSecondTick SecondTick(TMachine& m, const TReplaySnapshot& replay) {
  ReplayStep(m, replay);
  PeerWatchdogs(m);
  TSecondTick second;
  if (m.PCLink.CameraIP != m.Display.CameraIPShown) {
    m.Display.CameraIPShown = m.PCLink.CameraIP;
    second.CameraAddressChanged = true;
  }
  m.Display.Blink = !m.Display.Blink;
  second.FrameCount = m.LinkSupervision.FrameCount;
  m.LinkSupervision.FrameCount = 0;
  return second;
}

void ResetMachineState(TMachine& m, const TDriveSnapshot& in, TStepEffects& out) {
  m.TestSequence.ForceExitCountdown = -1;
  m.Drive.RefHit = false;
  m.TestSequence.EndCountdown = 0;
  m.TestParameters.TestParam.L0 = 100.0f;
  m.TestParameters.TestParam.S0 = 100.0f;
  SetSpeed(m, 0.0f, in, out);
  SetControlMode(m, cmNoControl);
  m.TestSequence.RecordingDriveBack = false;
  m.Positioning.DrivePointState = dpsOff;
  m.Drive.DriveStatus = dsStop;
  m.Drive.LastDirection = dsStop;
  m.Measurement.ForceMax = 0.0f;
  m.Measurement.Impulses = 0;
  m.Measurement.DeviceImpulses = 0;
  m.Derived.PrevImpulses = 0;
  m.DeviceDerived.Derived.PrevImpulses = 0;
  m.Positioning.ReturnDistance = 0.0f;
  m.Drive.DirectionHold = 10;  // a standing drive's bits go after a second
  StopDrive(m);
}

void Halt(TMachine& m, double maximumForce) {
  StopDrive(m);
  m.TestSequence.PCStartedTest = false;
  StopDriveBackRecording(m, maximumForce);
}

void SetForceRange(TMachine& m, std::int32_t N) {
  m.ForceLimits.ForceRange = N;
  m.Drive.CommandByte = CommandByteForForceRange(m.Drive.CommandByte, N);
}

void ZeroPathButton(TMachine& m) {
  if (m.TestSequence.AutoZeroPath) {
    m.TestSequence.AutoZeroPath = false;
  } else {
    m.Measurement.ZeroDisplacement();
  }
}

void TakeTestParamFile(TMachine& m, const TTestParamFileContents& contents, double maximumForce) {
  TTestParameterState& t = m.TestParameters;
  const std::uint16_t crossHeadBefore = t.TestParam.HasCrossHead;
  t.TestParam = contents.TestParam;
  t.TestParam.HasCrossHead = crossHeadBefore;  // read last, after the force limit
  m.ForceLimits.FLimitSetup = contents.FLimitSetup;
  SetForceLimit(m, m.ForceLimits.FLimitSetup, maximumForce);
  t.TestParam.HasCrossHead = contents.TestParam.HasCrossHead;
  t.TestParamsFromPC = false;
  t.TestParamsValid = true;
}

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

void RefreshRegisters(TMachine& m, std::uint32_t cameraBits, float cameraBorder) {
  m.Display.StateChanged = false;
  StoreRegisterBits(m.RegisterTable[regCameraBits], cameraBits);
  m.RegisterTable[regL0] = m.TestParameters.TestParam.L0;
  m.RegisterTable[regS0] = m.TestParameters.TestParam.S0;
  m.RegisterTable[regCameraBorder] = cameraBorder;
}

void PhotoButton(TMachine& m, bool pressed) {
  m.RegisterTable[regCommandWord] = PhotoCommandWord(m.RegisterTable[regCommandWord], pressed);
}

void YieldButton(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c) {
  YieldReached(m, in, c);
  m.RegisterTable[regCommandWord] = YieldCommandWord(m.RegisterTable[regCommandWord]);
}

void RecordDriveBackButton(TMachine& m, double maximumForce) {
  StopDriveBackRecording(m, maximumForce);
  m.Drive.DirectionHold = 0;
}

}  // namespace steps

#include "app/machine/CommandWordSteps.h"

#include "app/machine/PCLink.h"

namespace {

TCommandWordSituation SituationOf(const TMachine& m) {
  TCommandWordSituation situation;
  situation.TestRunning = m.TestSequence.TestRunning;
  situation.ManualTest = m.TestParameters.TestParam.TestMode == tmManual;
  situation.StressPhase = m.TestSequence.StressPhase;
  situation.DrivePointState = m.Positioning.DrivePointState;
  situation.ControlMode = m.Control.ControlMode;
  situation.DriveStatus = m.Drive.DriveStatus;
  return situation;
}

void DrivePerDecision(TMachine& m, TDriveAction drive, const TDriveSnapshot& in) {
  switch (drive) {
    case TDriveAction::Stop:
      steps::StopDrive(m);
      break;
    case TDriveAction::Up:
      steps::DriveTowards(m, dsUp, in);
      m.PCLink.PCStartedDrive = m.Drive.DriveStatus == dsUp;
      break;
    case TDriveAction::Down:
      steps::DriveTowards(m, dsDown, in);
      m.PCLink.PCStartedDrive = m.Drive.DriveStatus == dsDown;
      break;
    case TDriveAction::None:
      break;
  }
}

void SpeedAndDrive(TMachine& m, const TCommandWordDecision& d, const TDriveSnapshot& in, TStepEffects& out) {
  if (d.SetSpeedFromRegister3) steps::SetSpeed(m, m.RegisterTable[regSpeed], in, out);
  DrivePerDecision(m, d.Drive, in);
}

}  // namespace

namespace steps {

TCommandWordClosing ProcessCommandWord(TMachine& m, const TDriveSnapshot& in, TStepEffects& out) {
  m.Display.StateChanged = true;
  const TCommandWordDecision d = DecideCommandWord(RegisterBits(m.RegisterTable[regCommandWord]), SituationOf(m));
  if (m.TestSequence.TestRunning) {
    SpeedAndDrive(m, d, in, out);
    if (d.TestCommand != TTestCommand::None) out.push_back(TTestCommandEffect{d.TestCommand});
    if (d.StopTest) out.push_back(TPCStopsTestEffect{});
    return {true, d.CommandWord};
  }
  if (d.ZeroForce) out.push_back(TZeroForceEffect{});
  if (d.ZeroPath) m.Measurement.ZeroDisplacement();
  if (d.StartTest) {
    if (NetworkSetupHoldsMachine(m.NetworkSetup)) return {};  // the command word stays as the PC wrote it
    m.RegisterTable[regCommandWord] = 0.0f;
    m.TestSequence.PCStartedTest = true;
    out.push_back(TStartTestEffect{});
    return {};
  }
  SpeedAndDrive(m, d, in, out);
  return {true, d.CommandWord};
}

void CloseCommandWord(TMachine& m, const TCommandWordClosing& closing) {
  if (!closing.StoresWord) return;
  StoreRegisterBits(m.RegisterTable[regCommandWord], closing.CommandWord);
  m.Derived.Area = m.RegisterTable[regCameraValue];
}

}  // namespace steps

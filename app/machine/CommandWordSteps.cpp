/*
 * Turns the command word in register 0 into actions. A pure decision over the word's bits and the
 * machine's situation picks the speed, the drive, the test command, the zeroing and the start, and
 * the steps here carry them out. While a test runs, only speed, drive, yield, pause, continue and
 * stop apply. Otherwise the zeroing comes first, and a start returns before any drive. On both
 * paths that reach its end, register 0 takes the decision's word and the area takes the camera
 * register, last of all.
 */
#include "app/machine/CommandWordSteps.h"

#include "app/machine/PCLink.h"

namespace {

// Collects only the fields the decision reads, taken before any action of this call changes them.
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

// Up and Down tell the PC link whether the drive status equals the asked direction after the drive
// step ran. None leaves the drive as it is.
void DrivePerDecision(TMachine& m, TDriveAction drive, const TDriveSnapshot& in) {
  switch (drive) {
    case TDriveAction::Stop:
      steps::StopDrive(m);
      break;
    case TDriveAction::Up:
      steps::DriveTowards(m, dsUp, in);
      NotePCDrive(m.PCLink, m.Drive.DriveStatus == dsUp);
      break;
    case TDriveAction::Down:
      steps::DriveTowards(m, dsDown, in);
      NotePCDrive(m.PCLink, m.Drive.DriveStatus == dsDown);
      break;
    case TDriveAction::None:
      break;
  }
}

// The speed is set before the drive step, so a drive that starts runs at register 3's speed.
void SpeedAndDrive(TMachine& m, const TCommandWordDecision& d, const TDriveSnapshot& in, TStepEffects& out) {
  if (d.SetSpeedFromRegister3) steps::SetSpeed(m, m.RegisterTable[regSpeed], in, out);
  DrivePerDecision(m, d.Drive, in);
}

void RunTestCommand(TMachine& m, TTestCommand command, const TCommandWordSnapshot& in, TPIDControler& c,
                    TStepEffects& out) {
  switch (command) {
    case TTestCommand::Yield:
      steps::YieldReached(m, in.Test, c);
      break;
    case TTestCommand::Pause:
      steps::PauseTest(m, in.Test, c, out);
      break;
    case TTestCommand::Continue:
      steps::ContinueTest(m, in.Test, c, out);
      break;
    case TTestCommand::None:
      break;
  }
}

// The last step of both paths that reach it, so it replaces whatever the actions wrote into
// register 0 or the area.
void CloseCommandWord(TMachine& m, std::uint32_t word) {
  StoreRegisterBits(m.RegisterTable[regCommandWord], word);
  m.Derived.Area = m.RegisterTable[regCameraValue];
}

}  // namespace

namespace steps {

void ProcessCommandWord(TMachine& m, const TCommandWordSnapshot& in, TPIDControler& c, TStepEffects& out) {
  const TDriveSnapshot& drive = in.Start.Drive;
  m.Display.AskForRefresh();
  // The decision is taken once, from register 0 as it stands on entry.
  const TCommandWordDecision d = DecideCommandWord(RegisterBits(m.RegisterTable[regCommandWord]), SituationOf(m));
  if (m.TestSequence.TestRunning) {
    SpeedAndDrive(m, d, drive, out);
    RunTestCommand(m, d.TestCommand, in, c, out);
    // The stop comes after the test command, so a pause or continue in the same word runs first.
    if (d.StopTest) {
      TakeStopFromPC(m.TestSequence);  // the test no longer counts as the PC's
      StopTest(m, in.Test, out);
    }
    CloseCommandWord(m, d.CommandWord);
    return;
  }
  if (d.ZeroForce) out.push_back(TZeroForceEffect{});
  if (d.ZeroPath) m.Measurement.ZeroDisplacement();
  if (d.StartTest) {
    if (NetworkSetupHoldsMachine(m.NetworkSetup)) return;  // the command word stays as the PC wrote it
    // Register 0 is cleared before the start, and nothing after it in this call writes the
    // register again.
    m.RegisterTable[regCommandWord] = 0.0f;
    NotePCStartedTest(m.TestSequence);
    StartTest(m, in.Start, c, out);
    return;
  }
  SpeedAndDrive(m, d, drive, out);
  CloseCommandWord(m, d.CommandWord);
}

}  // namespace steps

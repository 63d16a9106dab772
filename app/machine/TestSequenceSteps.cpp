#include "app/machine/TestSequenceSteps.h"

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ForceLimitSteps.h"
#include "utilities/Rounding.h"

namespace {

TControlStartSnapshot ControlStartOf(const TTestStartSnapshot& in, const TControlGains& gains) {
  return {gains, in.NotSteerable, in.Drive.SerialLinkRunning};
}

// The force limit, the drive-back target and the path zero of the test.
void TakeTestParameters(TMachine& m, const TTestStartSnapshot& in) {
  TTestParameter& p = m.TestParameters.TestParam;
  steps::SetForceLimit(m, p.ExitF, in.Drive.MaximumForce);
  p.DriveBack = TakeTestStart(m.TestSequence, p.DriveBack, m.Measurement.DeviceImpulses, p.Sets0);
  if (m.TestSequence.AutoZeroPath && ForceWithinAutoZeroRange(steps::ForceForAutoZero(m, in.Drive), p.SetS0Range)) {
    m.Measurement.ZeroDisplacement();
  }
}

void StartControlOfTest(TMachine& m, const TTestStartSnapshot& in, TPIDControler& c, bool moving) {
  const TTestParameter& p = m.TestParameters.TestParam;
  // An approach left over from an earlier test would blink "Start" and turn
  // a pause into switching the control off.
  m.Control.NoteApproach(false);
  switch (p.TestMode) {
    case tmControlVRVA:
      m.Control.NoteApproach(!moving);
      steps::StartVRControl(m, c, p.VRSetpoint, ControlStartOf(in, in.VRGains));
      break;
    case tmControlVK:
      m.Control.NoteApproach(!moving);
      steps::StartVAControl(m, c, p.VKSetpoint, ControlStartOf(in, in.VKGains));
      break;
    default:
      break;  // a manual test keeps the control as it is
  }
}

void RestartTestCounters(TMachine& m) {
  m.Positioning.SwitchOff();
  m.Control.RestartApproachCount();
  RestartSequenceCounters(m.TestSequence);
  m.Derived.RestartRates();
  m.DeviceDerived.RestartRates();
}

void DriveCloseOpen(TMachine& m, bool close, const TTestStartSnapshot& in) {
  steps::DriveCloseOpen(m, close, in.CrossHeadLinkage, in.ToolClosesDown, in.Drive);
}

// A standing drive starts at the start mode's minimum speed; a moving one
// only takes the close or open direction.
void StartDriveOfTest(TMachine& m, const TTestStartSnapshot& in, bool moving, TStepEffects& out) {
  switch (m.TestParameters.TestParam.StartDriveMode) {
    case tdmClose:
      if (!moving) steps::SetSpeed(m, static_cast<float>(in.MinimumSpeedUp), in.Drive, out);
      DriveCloseOpen(m, true, in);
      break;
    case tdmOpen:
      if (!moving) steps::SetSpeed(m, static_cast<float>(in.MinimumSpeedDown), in.Drive, out);
      DriveCloseOpen(m, false, in);
      break;
    default:
      break;  // the operator moves the drive
  }
}

}  // namespace

TControlStartSnapshot ControlStartOf(const TTestActionSnapshot& in, const TControlGains& gains) {
  return {gains, in.Move.NotSteerable, in.Move.Drive.SerialLinkRunning};
}

namespace steps {

void StopDriveBackRecording(TMachine& m, double maximumForce) {
  if (EndDriveBackRecording(m.TestSequence)) MarkTestEnd(m.RegisterTable, false);
  SetForceLimit(m, m.ForceLimits.FLimitSetup, maximumForce);
}

void CheckPositioning(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  switch (PositioningEventNow(m)) {
    case TPositioningEvent::SlowDown:
      EnterSlowZone(m, in, out);
      break;
    case TPositioningEvent::Finished:
      PositioningFinished(m, in, out);
      break;
    case TPositioningEvent::None:
      break;
  }
}

void PositioningFinished(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  // The recording ends first: the PC's end word and the setting-up limit
  // stand before the return's drive bit and its commands.
  if (m.TestSequence.RecordingDriveBack) StopDriveBackRecording(m, in.Drive.MaximumForce);
  EndMove(m, in, out);
}

void StartTest(TMachine& m, const TTestStartSnapshot& in, TPIDControler& c, TStepEffects& out) {
  // The network set-up is on its way to a restart: a test started now would
  // tell the PC of a test that the restart cuts off.
  if (NetworkSetupHoldsMachine(m.NetworkSetup)) return;
  if (m.TestSequence.RecordingDriveBack) StopDriveBackRecording(m, in.Drive.MaximumForce);
  TakeTestParameters(m, in);
  const bool moving = m.Drive.DriveStatus != dsStop && m.PumpSpeed.Speed() != 0.0f;
  if (!moving) SetSpeed(m, 0.0f, in.Drive, out);
  StartControlOfTest(m, in, c, moving);
  RestartTestCounters(m);
  if (!moving) StopDrive(m);
  StartDriveOfTest(m, in, moving, out);
  BeginTest(m.TestSequence);
  MarkTestRunning(m.RegisterTable);
}

void CheckTestEnd(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c, TStepEffects& out) {
  const TTestEndActions a = EvaluateTestEnd(m.TestSequence, m.TestParameters.TestParam, m.Measurement.Force,
                                            m.Measurement.Path, DeviceValuesNow(m, in.Move.Drive));
  if (a.ForceExitStarts) {
    StartVAControl(m, c, 0.0f, ControlStartOf(in, in.VKGains));  // control off
    NoteMoveOrForceExit(m.RegisterTable);
    m.Drive.ClearDirectionBits();
  }
  if (a.StopTest) StopTest(m, in, out);
}

void StopTest(TMachine& m, const TTestActionSnapshot& in, TStepEffects& out) {
  if (!m.TestSequence.TestRunning) return;
  const TTestParameter& p = m.TestParameters.TestParam;
  EndTest(m.TestSequence);
  m.Display.AskForRefresh();
  const TDriveStatus testDirection = m.Drive.DriveStatus;
  StopDrive(m);
  SetSpeed(m, static_cast<float>(RoundToInt32(p.DriveBackSpeed)), in.Move.Drive, out);
  SetControlMode(m, cmNoControl);
  if (p.DriveBack != dbsNo) {
    const TDriveBackMove move = DriveBackMove(p.DriveBack, testDirection, m.TestSequence.TestStartImpulses,
                                              m.Measurement.DeviceImpulses, m.Measurement.LengthPerImpAbs());
    if (move.Moves) {
      DriveDistance(m, move.Up, move.Distance, in.Move, out);
      // Only a drive back that runs keeps a return for the end of its move.
      m.Positioning.KeepReturn(DriveBackOvershoot);
    }
  }
  NoteDriveBackRecording(m.TestSequence, p.RecordDriveBack);
  MarkTestEnd(m.RegisterTable, m.TestSequence.RecordingDriveBack);
  if (!m.TestSequence.RecordingDriveBack) {
    SetForceLimit(m, static_cast<float>(in.Move.Drive.MaximumForce), in.Move.Drive.MaximumForce);
  }
}

void YieldReached(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c) {
  if (!m.TestSequence.StressPhase) return;
  LeaveStressPhase(m.TestSequence);
  StartVAControl(m, c, m.TestParameters.TestParam.VKSetpoint, ControlStartOf(in, in.VKGains));
}

void PauseTest(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c, TStepEffects& out) {
  NoteTestPaused(m.TestSequence);
  // The force is the one the control works on: the device's, also during a
  // replay, while it sends records.
  const float force = ControlValuesOfStep(m, in.Move.Drive).Force;
  const bool holds = force > m.Control.EngageForce && !m.Control.Approaching;
  StartForceControl(m, c, holds ? force : 0.0f, ControlStartOf(in, in.ForceGains));
  MarkTestPaused(m.RegisterTable);
  out.push_back(TRefreshDisplayEffect{});
}

void ContinueTest(TMachine& m, const TTestActionSnapshot& in, TPIDControler& c, TStepEffects& out) {
  const TTestParameter& p = m.TestParameters.TestParam;
  NoteTestContinued(m.TestSequence);
  switch (p.TestMode) {
    case tmControlVRVA:
      if (m.TestSequence.StressPhase) {
        StartVRControl(m, c, p.VRSetpoint, ControlStartOf(in, in.VRGains));
      } else {
        StartVAControl(m, c, p.VKSetpoint, ControlStartOf(in, in.VKGains));
      }
      break;
    case tmControlVK:
      StartVAControl(m, c, p.VKSetpoint, ControlStartOf(in, in.VKGains));
      break;
    default:
      SetControlMode(m, cmNoControl);
      break;
  }
  MarkTestRunning(m.RegisterTable);
  out.push_back(TRefreshDisplayEffect{});
}

}  // namespace steps

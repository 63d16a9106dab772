#include "app/machine/MainLoopSteps.h"

#include <cmath>

#include "app/machine/CommandBits.h"
#include "app/machine/ControlModeSteps.h"
#include "app/machine/ControlValues.h"
#include "app/machine/ForceLimitSteps.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/PositioningSteps.h"
#include "controllers/PIDControler.h"

namespace {

const TDriveSnapshot& DriveOf(const TTickSnapshot& in) { return in.Test.Move.Drive; }

void AutoZeroPathStep(TMachine& m, const TTickSnapshot& in) {
  if (!m.TestSequence.AutoZeroPath) return;
  if (AutoZeroPathTick(m.TestSequence, steps::ForceForAutoZero(m, DriveOf(in)),
                       m.TestParameters.TestParam.SetS0Range)) {
    m.Measurement.ZeroDisplacement();
  }
}

void ForceExitCountdownStep(TMachine& m, const TTickSnapshot& in, TStepEffects& out) {
  const std::optional<TDeviceValues> device = steps::DeviceValuesNow(m, DriveOf(in));
  const std::optional<float> measuredForce = device ? std::optional<float>(device->Force) : std::nullopt;
  if (ForceExitCountdownTick(m.TestSequence, m.Measurement.Force, m.TestParameters.TestParam.SetS0Range,
                             measuredForce)) {
    steps::StopTest(m, in.Test, out);
  }
}

// One control step by the mode; the stress-rate and the piston-speed step
// take their input from the values the control works on.
void ControlStep(TMachine& m, const TTickSnapshot& in, TPIDControler& c, TStepEffects& out) {
  const TDriveSnapshot& drive = DriveOf(in);
  switch (m.Control.ControlMode) {
    case cmForce:
      steps::ForceControlStep(m, c, drive, out);
      break;
    case cmVR:
      c.Input = steps::ControlValuesOfStep(m, drive).StressRate;
      steps::VRControlStep(m, c, drive, out);
      break;
    case cmVA:
      c.Input = ScaledPistonSpeed(steps::ControlValuesOfStep(m, drive).PistonSpeed);
      steps::RateControlStep(m, c, drive, out);
      break;
    case cmNoControl:
    case cmDistance:
      break;
  }
}

void DerivedValuesStep(TMachine& m, const TTickSnapshot& in, TPIDControler& c, TStepEffects& out) {
  TRegisterTable& r = m.RegisterTable;
  const TTestParameter& p = m.TestParameters.TestParam;
  const TDerivedValues v = DeriveValues(
      m.Derived, {m.Measurement.Force, m.Measurement.Path, m.Measurement.Impulses, m.Measurement.LengthPerImp, p.S0, p.L0, r[regStressRate]});
  TakeFinite(r[regStressRate], v.StressRate);
  // The registers keep the shown values; the control step takes these.
  DeriveDeviceValues(m.DeviceDerived, m.Derived.Area,
                     {m.Measurement.MeasuredForce, m.Measurement.DevicePath(), m.Measurement.DeviceImpulses, m.Measurement.LengthPerImp, p.S0, p.L0, 0.0f});
  if (!v.Valid) return;
  TakeFinite(r[regStress], v.Stress);
  TakeFinite(r[regStrain], v.Strain);
  TakeFinite(r[regStrainRate], v.StrainRate);

  if (m.TestSequence.ForceExitCountdown >= 0) {
    ForceExitCountdownStep(m, in, out);
  } else if (m.Drive.DriveStatus != dsStop && m.Positioning.DrivePointState == dpsOff) {
    ControlStep(m, in, c, out);
  }
}

void ReferenceSwitchStep(TMachine& m, const TTickSnapshot& in, bool mayMove, TStepEffects& out) {
  if (DriveOf(in).RefPointMode == rpOff) m.Drive.ForgetRefHit();
  // A drive heading into a switch that is active as the program knows it
  // now (a setting may have changed since the last record) counts as a hit.
  const bool hit = m.Drive.RefHit || steps::DrivingIntoActiveSwitch(m, DriveOf(in));
  if (hit && mayMove) {
    steps::RefPointHit(m, in.Test.Move, out);
    return;
  }
#if !defined(KX_PLANT_FAULT_STALE_LATCH)
  // A drive that a force limit has just stopped does not back off in the
  // same tick. The latch goes with it: a switch still active is raised again
  // by the next record, and one that no record reports any more is no hit.
  m.Drive.ForgetRefHit();
#endif
}

void PositioningAndDirectionHold(TMachine& m, const TTickSnapshot& in, TStepEffects& out) {
  const bool moving = m.Drive.DriveStatus != dsStop;
  const TDrivePointState move = m.Positioning.DrivePointState;
  if (moving && (move == dpsDrive || move == dpsFall)) steps::CheckPositioning(m, in.Test.Move, out);
  m.Drive.DirectionHoldStep(moving);
}

void StopOnSilentDevice(TMachine& m, const TTickSnapshot& in) {
  if (!steps::DeviceSilentNow(m, DriveOf(in))) return;
  if (m.Drive.DrivesOrCarriesDirection()) steps::StopDrive(m);
}

// No drive command goes out with a direction into an active switch.
void HoldSwitchRule(TMachine& m, const TTickSnapshot& in) {
  if (steps::DrivingIntoActiveSwitch(m, DriveOf(in))) steps::StopDrive(m);
}

void TakeDebugBit(TMachine& m, bool debug) {
  const std::uint8_t b = m.Drive.CommandByte2;
  m.Drive.CommandByte2 = static_cast<std::uint8_t>(debug ? (b | cb2::Debug) : (b & ~cb2::Debug));
}

}  // namespace

namespace steps {

void PublishForceAndPath(TMachine& m, bool invertsOnClose) {
  // After a test end the registers keep the end values for the PC, unless a
  // camera watches.
  if (m.TestSequence.EndCountdown != 0 && !m.PCLink.CameraPresent) return;
  m.RegisterTable[regForce] = m.Measurement.Force;
  const bool invert = invertsOnClose && m.TestParameters.TestParam.StartDriveMode == tdmClose;
  m.RegisterTable[regPath] = invert ? -m.Measurement.Path : m.Measurement.Path;
}

void MainLoopTick(TMachine& m, const TTickSnapshot& in, TPIDControler& c, TStepEffects& out) {
  const TDriveSnapshot& drive = DriveOf(in);
  m.Derived.FollowCrossSection(m.TestParameters.TestParam.S0);
  CountDownEndFreeze(m.TestSequence);
  PublishForceAndPath(m, in.InvertsOnClose);
  bool forceStopped = CheckForceLimitOutsideTest(m, drive.SettingsPageShown);
  AutoZeroPathStep(m, in);
  DerivedValuesStep(m, in, c, out);
  if (m.TestSequence.TestRunning) CheckTestEnd(m, in.Test, c, out);
  forceStopped = CheckMaximumForce(m, drive.MaximumForce) || forceStopped;
  ReferenceSwitchStep(m, in, !forceStopped, out);
  PositioningAndDirectionHold(m, in, out);
  StopOnSilentDevice(m, in);
  HoldSwitchRule(m, in);
  TakeDebugBit(m, in.Debug);
  out.push_back(TSendDriveEffect{DriveCommandNow(m, drive)});
  m.LinkSupervision.CountTick();
}

}  // namespace steps

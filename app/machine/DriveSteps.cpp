#include "app/machine/DriveSteps.h"

#include <cmath>

#include "app/machine/CommandBits.h"
#include "app/machine/ControlModeSteps.h"
#include "app/machine/ForceLimitSteps.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/TestSequenceSteps.h"

namespace {

// The 16-bit "and" mask that clears both drive bits of the command word.
constexpr std::uint32_t WithoutDriveBits = 0xFFFFu & ~(cw::DriveUp | cw::DriveDown);

}  // namespace

namespace steps {

bool DeviceSilentNow(const TMachine& m, const TDriveSnapshot& in) {
  return DeviceSilentFor(m.LinkSupervision.TicksWithoutMeasurement, in.SerialLinkOpen);
}

std::optional<TDeviceValues> DeviceValuesNow(const TMachine& m, const TDriveSnapshot& in) {
  if (!DeviceValuesBesideReplay(m.Simulation.Simulating, DeviceSilentNow(m, in))) return std::nullopt;
  return TDeviceValues{m.Measurement.MeasuredForce, m.Measurement.DevicePath()};
}

bool DrivingIntoActiveSwitch(const TMachine& m, const TDriveSnapshot& in) {
  return SwitchActiveTowards(in.RefPointMode, m.Measurement.DeviceStatus, DirectionOfBits(m.Drive.CommandByte));
}

TDriveSendGuard DriveSendGuardNow(const TMachine& m, const TDriveSnapshot& in) {
  TDriveSendGuard guard;
  guard.Force = ForceForLimits(m);
  guard.ForceLimit = m.ForceLimits.ForceLimit;
  guard.ForceLimitWaived = in.SettingsPageShown || m.TestSequence.TestRunning;
  guard.MaximumForce = in.MaximumForce;
  guard.RefMode = in.RefPointMode;
  guard.DeviceStatus = m.Measurement.DeviceStatus;
  guard.DeviceSilent = DeviceSilentNow(m, in);
  return guard;
}

// Some paths send before the tick's checks have run (the speed bar's
// immediate command, a back-off asked past the limit); the command itself
// loses what it may not carry, while the state keeps its direction and the
// steps that stop it stay where they are.
TDriveCommand DriveCommandNow(const TMachine& m, const TDriveSnapshot& in) {
  const std::uint8_t commandByte = CommandByteAllowedToLeave(m.Drive.CommandByte, DriveSendGuardNow(m, in));
  TDriveCommand command;
  command.SpeedValue = DriveSpeedValue(m.PumpSpeed.Speed(), in.PumpSpeedMax);
  command.CommandByte = commandByte;
  command.CommandByte2 = m.Drive.CommandByte2;
  command.ConverterBits = ConverterBits(commandByte, in.ConverterDirectionChanged);
  command.HandWheelFeedback = m.HandWheel.HandWheelFeedback;
  return command;
}

void SetSpeed(TMachine& m, float x, const TDriveSnapshot& in, TStepEffects& out) {
  x = SpeedWithinRange(x);
  if (m.PumpSpeed.Speed() == x) return;
  out.push_back(TSendDriveEffect{DriveCommandNow(m, in)});
  m.PumpSpeed.ShowSpeed(x);
  m.RegisterTable[regSpeed] = x;
  m.PumpSpeed.AddActions(act::BarFromRegister);
  out.push_back(TShowSpeedEffect{});
}

void StopDrive(TMachine& m) {
  m.Drive.RefBackOff = false;
  m.Drive.ClearDirectionBits();
  // A move stopped before its end drops the return it would have driven.
  if (m.Positioning.DrivePointState != dpsOff) m.Positioning.ReturnDistance = 0.0f;
  m.Positioning.DrivePointState = dpsOff;
  AndRegisterBits(m.RegisterTable[regConfigBits], 0xFFFFu & ~cfg::MoveOrForceExit);
  m.Drive.DriveStatus = dsStop;
  // The PC's next register write acts on these bits; left set, it would undo
  // a local stop.
  AndRegisterBits(m.RegisterTable[regCommandWord], WithoutDriveBits);
  m.HandWheel.HandWheelDriving = false;
  m.PCLink.PCStartedDrive = false;
}

bool DriveMayStart(const TMachine& m, TDriveStatus dir, const TDriveSnapshot& in) {
  // Nobody drives blind: without records there is no force, no path and no
  // switch to watch.
  if (DeviceSilentNow(m, in)) return false;
  // The network set-up is on its way to a restart.
  if (NetworkSetupHoldsMachine(m.NetworkSetup)) return false;
  return SwitchesAllowDirection(in.RefPointMode, m.Measurement.DeviceStatus, m.Drive.RefBackOff, dir);
}

bool DriveTowards(TMachine& m, TDriveStatus dir, const TDriveSnapshot& in) {
  if (!DriveMayStart(m, dir, in)) return false;
  const std::uint32_t driveBit = dir == dsUp ? cw::DriveUp : cw::DriveDown;
  StoreRegisterBits(m.RegisterTable[regCommandWord],
                    (RegisterBits(m.RegisterTable[regCommandWord]) & WithoutDriveBits) | driveBit);
  m.Drive.StartDirection(dir);
  m.HandWheel.HandWheelDriving = false;
  m.Drive.BackOffsInARow = 0;
  m.PCLink.PCStartedDrive = false;
  return true;
}

TDriveStatus CloseOpenDirection(const TMachine& m, bool close, bool crossHeadLinkage, bool toolClosesDown) {
  return CloseOpenDriveDirection(close, crossHeadLinkage, m.TestParameters.TestParam.HasCrossHead, toolClosesDown);
}

bool DriveCloseOpen(TMachine& m, bool close, bool crossHeadLinkage, bool toolClosesDown, const TDriveSnapshot& in) {
  return DriveTowards(m, CloseOpenDirection(m, close, crossHeadLinkage, toolClosesDown), in);
}

std::int32_t MoveImpulsesNow(const TMachine& m) {
  return m.Simulation.Simulating ? m.Measurement.DeviceImpulses : m.Measurement.Impulses;
}

void EnterSlowZone(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  SetSpeed(m, static_cast<float>(in.PositioningSpeed), in.Drive, out);
  m.Positioning.DrivePointState = dpsFall;
}

void DriveDistance(TMachine& m, bool up, float D, const TMoveSnapshot& in, TStepEffects& out) {
  const float lengthPerImpAbs = m.Measurement.LengthPerImpAbs();
  const TDriveStatus dir = up ? dsUp : dsDown;
  m.Positioning.StartImpulses = MoveImpulsesNow(m);
  m.Positioning.MoveImpulses = MoveLengthInImpulses(D, lengthPerImpAbs);
  const float ramp = static_cast<float>(up ? in.RampDriveLengthUp : in.RampDriveLengthDown);
  // A move that cannot be turned into impulses, or whose direction the
  // switches refuse, does not start at all.
  if (!in.NotSteerable && !(std::fabs(D) < ramp) && MoveMeasurable(D, lengthPerImpAbs) &&
      DriveMayStart(m, dir, in.Drive)) {
    OrRegisterBits(m.RegisterTable[regConfigBits], cfg::MoveOrForceExit);
    m.Positioning.DrivePointState = dpsDrive;
    const TMovePlan plan = PlanMove(up, D, MoveImpulsesNow(m), ramp, in.SlowDriveLength, lengthPerImpAbs);
    m.Positioning.SlowPoint = plan.SlowPoint;
    m.Positioning.StopPoint = plan.StopPoint;
    m.Drive.DriveStatus = dir;
    m.Drive.LastDirection = dir;
    // A move that starts inside its slow zone runs at the positioning speed
    // from its first command.
    if (PositioningEventAt(dir, dpsDrive, MoveImpulsesNow(m), plan.SlowPoint, plan.StopPoint) ==
        TPositioningEvent::SlowDown) {
      EnterSlowZone(m, in, out);
    }
    DriveTowards(m, dir, in.Drive);
  }
  m.Display.StateChanged = true;
}

void RefPointHit(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  const int refMode = in.Drive.RefPointMode;
  m.Drive.RefHit = false;
  if (m.Drive.RefBackOff) {
    // A back-off that runs onto the other switch stops there; the next
    // record backs off from that one.
    if (SwitchActiveTowards(refMode, m.Measurement.DeviceStatus, m.Drive.DriveStatus)) StopDrive(m);
    return;
  }
  // The drive stops before anything else goes out, so that no command
  // carries a direction into the switch.
  StopDrive(m);
  if (m.Drive.BackOffsInARow >= MaxBackOffsInARow) return;  // the switch stays active: wait for the operator
  // Where the switches cannot tell which end is active, a back-off that
  // follows a back-off goes the same way: away from the drive that ran into
  // the switch, not back into it.
  const TDriveStatus heading = m.Drive.BackOffsInARow > 0 ? (m.Drive.BackOffUp ? dsDown : dsUp) : m.Drive.LastDirection;
  const bool up = BackOffUpward(refMode, m.Measurement.DeviceStatus, heading);
  const std::int32_t backOffs = m.Drive.BackOffsInARow + 1;
  SetControlMode(m, cmNoControl);
  SetSpeed(m, SlowMoveSpeed, in.Drive, out);
  m.Positioning.ReturnDistance = 0.0f;
  DriveDistance(m, up, static_cast<float>(in.RefPointBack), in, out);
  m.Drive.RefBackOff = true;
  m.Drive.BackOffsInARow = backOffs;
  m.Drive.BackOffUp = up;
}

void CheckPositioning(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  switch (PositioningEventAt(m.Drive.DriveStatus, m.Positioning.DrivePointState, MoveImpulsesNow(m),
                             m.Positioning.SlowPoint, m.Positioning.StopPoint)) {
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
  AndRegisterBits(m.RegisterTable[regConfigBits], 0xFFFFu & ~cfg::MoveOrForceExit);
  m.Positioning.DrivePointState = dpsOff;
  if (m.TestSequence.RecordingDriveBack) StopDriveBackRecording(m, in.Drive.MaximumForce);
  if (m.Positioning.ReturnDistance > 0.0f) {
    const bool wasUp = m.Drive.DriveStatus == dsUp;
    StopDrive(m);
    DriveDistance(m, !wasUp, m.Positioning.ReturnDistance, in, out);
    m.Positioning.ReturnDistance = 0.0f;
  } else {
    StopDrive(m);
  }
  SetForceLimit(m, m.ForceLimits.FLimitSetup, in.Drive.MaximumForce);
}

}  // namespace steps

#include "app/machine/PositioningSteps.h"

#include <cmath>

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ForceLimitSteps.h"

namespace steps {

std::int32_t MoveImpulsesNow(const TMachine& m) {
  return m.Simulation.Simulating ? m.Measurement.DeviceImpulses : m.Measurement.Impulses;
}

TPositioningEvent PositioningEventNow(const TMachine& m) {
  return PositioningEventAt(m.Drive.DriveStatus, m.Positioning.DrivePointState, MoveImpulsesNow(m),
                            m.Positioning.SlowPoint, m.Positioning.StopPoint);
}

void EnterSlowZone(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  SetSpeed(m, static_cast<float>(in.PositioningSpeed), in.Drive, out);
  m.Positioning.SlowDown();
}

void DriveDistance(TMachine& m, bool up, float D, const TMoveSnapshot& in, TStepEffects& out) {
  const float lengthPerImpAbs = m.Measurement.LengthPerImpAbs();
  const TDriveStatus dir = up ? dsUp : dsDown;
  m.Positioning.Measure(MoveImpulsesNow(m), MoveLengthInImpulses(D, lengthPerImpAbs));
  const float ramp = static_cast<float>(up ? in.RampDriveLengthUp : in.RampDriveLengthDown);
  // A move that cannot be turned into impulses, or whose direction the
  // switches refuse, does not start at all.
  if (!in.NotSteerable && !(std::fabs(D) < ramp) && MoveMeasurable(D, lengthPerImpAbs) &&
      DriveMayStart(m, dir, in.Drive)) {
    NoteMoveOrForceExit(m.RegisterTable);
    m.Positioning.Start(PlanMove(up, D, MoveImpulsesNow(m), ramp, in.SlowDriveLength, lengthPerImpAbs));
    m.Drive.HeadTowards(dir);
    // A move that starts inside its slow zone runs at the positioning speed
    // from its first command.
    if (PositioningEventNow(m) == TPositioningEvent::SlowDown) {
      EnterSlowZone(m, in, out);
    }
    DriveTowards(m, dir, in.Drive);
  }
  m.Display.AskForRefresh();
}

void RefPointHit(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  const int refMode = in.Drive.RefPointMode;
  m.Drive.ForgetRefHit();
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
  m.Positioning.DropReturn();
  DriveDistance(m, up, static_cast<float>(in.RefPointBack), in, out);
  m.Drive.NoteBackOff(up, backOffs);
}

void EndMove(TMachine& m, const TMoveSnapshot& in, TStepEffects& out) {
  // Off before the stop, so that the stop keeps the return distance; the
  // stop clears the move bit.
  m.Positioning.SwitchOff();
  if (m.Positioning.ReturnDistance > 0.0f) {
    const bool wasUp = m.Drive.DriveStatus == dsUp;
    StopDrive(m);
    DriveDistance(m, !wasUp, m.Positioning.ReturnDistance, in, out);
    m.Positioning.DropReturn();
  } else {
    StopDrive(m);
  }
  SetForceLimit(m, m.ForceLimits.FLimitSetup, in.Drive.MaximumForce);
}

}  // namespace steps

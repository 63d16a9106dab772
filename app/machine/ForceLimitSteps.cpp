/*
 * Applies the force limit and the maximum force to the machine. Each check stops the drive through
 * StopDrive when it trips, and CheckForceAtRecord runs both checks for a record, then sends one
 * command when a drive that carried a direction was stopped.
 */
#include "app/machine/ForceLimitSteps.h"

namespace steps {

void SetForceLimit(TMachine& m, float X, double maximumForce) {
  m.ForceLimits.ForceLimit = ForceLimitFor(X, maximumForce);
  m.Display.AskForRefresh();
}

bool CheckForceLimitOutsideTest(TMachine& m, bool settingsPageShown) {
  if (!ForceLimitStopsDrive(ForceForLimits(m), m.ForceLimits.ForceLimit, settingsPageShown,
                            m.TestSequence.TestRunning)) {
    return false;
  }
  StopDrive(m);
  return true;
}

bool CheckMaximumForce(TMachine& m, double maximumForce) {
  if (!MaximumForceActive(maximumForce)) return false;
  // ForceOverMax is refreshed only while the maximum is active; otherwise it keeps its last value.
  m.ForceLimits.ForceOverMax = MaximumForceExceeded(ForceForLimits(m), maximumForce);
  if (!m.ForceLimits.ForceOverMax) return false;
  StopDrive(m);
  return true;
}

void CheckForceAtRecord(TMachine& m, const TDriveSnapshot& in, TStepEffects& out) {
  // This is read before the checks because StopDrive clears the bits; a drive that was already
  // standing gets no extra command.
  const bool wasDriving = m.Drive.CommandCarriesDirection();
  const bool limitStopped = CheckForceLimitOutsideTest(m, in.SettingsPageShown);
  const bool maximumStopped = CheckMaximumForce(m, in.MaximumForce);
  // The command is built after StopDrive, so it leaves without direction bits.
  if ((limitStopped || maximumStopped) && wasDriving) out.push_back(TSendDriveEffect{DriveCommandNow(m, in)});
}

}  // namespace steps

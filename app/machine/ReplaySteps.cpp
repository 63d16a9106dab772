/*
 * Hands the machine back to the device's values when a replay stops, and routes the panel tap and
 * the file choice into that step.
 */
#include "app/machine/ReplaySteps.h"

#include "app/machine/MainLoopSteps.h"

namespace steps {

void ReplayEnded(TMachine& m, const TReplaySnapshot& in) {
#if defined(KX_PLANT_FAULT_REPLAY_VALUES_STEER)
  return;  // planted: the file's values steer until the next record
#endif
  TMeasurementState& v = m.Measurement;
  // The device's values are restored first, since the maxima, the published registers and the
  // derivation below all read them.
  v.ShowDeviceValues();
  v.UpdateMaxValues();
  PublishForceAndPath(m, in.InvertsOnClose);
  const TTestParameter& p = m.TestParameters.TestParam;
  // The derivation restarts from the device's force, path and impulses with the test's S0 and L0.
  const TDerivedValues d = RestartDerivation(m.Derived, {v.Force, v.Path, v.Impulses, v.LengthPerImp, p.S0, p.L0, 0.0f});
  TRegisterTable& r = m.RegisterTable;
  r[regStressRate] = d.StressRate;
  // The stress rate is written even when the derivation is invalid; stress, strain and strain rate
  // then keep their old values.
  if (!d.Valid) return;
  TakeFinite(r[regStress], d.Stress);
  TakeFinite(r[regStrain], d.Strain);
  r[regStrainRate] = d.StrainRate;
}

void ReplayPanelTapWhileReplaying(TMachine& m, const TReplaySnapshot& in) {
  StopOrRestartReplay(m.Simulation);
  // Only a stop hands back; a restart keeps simulating.
  if (!m.Simulation.Simulating) ReplayEnded(m, in);
}

void EndReplayForFileChoice(TMachine& m, const TReplaySnapshot& in) {
  // With no replay running, a file choice changes nothing here.
  if (!m.Simulation.Simulating) return;
  EndReplay(m.Simulation);
  ReplayEnded(m, in);
}

}  // namespace steps

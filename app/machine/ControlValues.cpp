#include "app/machine/ControlValues.h"

#include "app/machine/Machine.h"

TDerivedValues DeriveDeviceValues(TDeviceDerivedState& s, float shownArea, TDerivedInputs in) {
  s.Derived.Area = shownArea;
  in.StressRate = s.StressRate;
  const TDerivedValues v = DeriveValues(s.Derived, in);
  s.StressRate = v.StressRate;
  return v;
}

TControlValues ControlValuesNow(const TMachine& m, bool deviceSilent) {
  if (m.Simulation.Simulating && deviceSilent) {
    return {m.Measurement.Force, m.RegisterTable[regStressRate], m.Derived.PistonSpeed, m.Measurement.Path};
  }
  return {m.Measurement.MeasuredForce, m.DeviceDerived.StressRate, m.DeviceDerived.Derived.PistonSpeed,
          m.Measurement.DevicePath()};
}

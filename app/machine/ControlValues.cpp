/*
 * Runs the device's derivation over the shown cross-section, keeping its own filtered stress rate
 * apart.
 */
#include "app/machine/ControlValues.h"

#include <cmath>

TDerivedValues DeriveDeviceValues(TDeviceDerivedState& s, float shownArea, TDerivedInputs in) {
  s.Derived.Area = shownArea;
  in.StressRate = s.StressRate;
  const TDerivedValues v = DeriveValues(s.Derived, in);
  if (std::isfinite(v.StressRate)) s.StressRate = v.StressRate;
  return v;
}

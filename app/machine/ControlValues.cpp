#include "app/machine/ControlValues.h"

TDerivedValues DeriveDeviceValues(TDeviceDerivedState& s, float shownArea, TDerivedInputs in) {
  s.Derived.Area = shownArea;
  in.StressRate = s.StressRate;
  const TDerivedValues v = DeriveValues(s.Derived, in);
  s.StressRate = v.StressRate;
  return v;
}

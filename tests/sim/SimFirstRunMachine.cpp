#include "tests/sim/SimFirstRunMachine.h"

TSimDeviceConfig FirstRunMachine() {
  TSimDeviceConfig c;
  TSimMachineConfig& m = c.machine;
  m.strokeMm = 300.0;
  m.startMm = 150.0;
  m.umPerImpulse = -5.0;
  m.kNPerRawUnit = 0.005;
  // Soft enough that the test's slow start stays below the stress rate at
  // which the control engages, and that a stress rate of 20 N/mm² per
  // second at S0 = 100 mm² needs a fifth of the full speed.
  m.contactGapMm = 5.0;
  // A specimen clamped after a fracture sits 0.3 mm below the piston, so
  // that the next test's approach at 1 % takes seconds, not minutes.
  m.mountGapMm = 0.3;
  m.stiffnessKnPerMm = 2.0;
  m.yieldKn = 20.0;
  m.yieldPlateauMm = 1.0;  // the force levels off long enough to tap the yield point
  m.ultimateKn = 28.0;
  m.plasticAtUltimateMm = 4.0;
  m.breakKn = 24.0;
  m.plasticAtBreakMm = 6.0;
  return c;
}

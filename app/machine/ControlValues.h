#pragma once

// The process values the control step closes its loop around,
// and the second derivation they come from. The registers and the display
// follow a replay's file; what controls the motion follows the device
// whenever it sends records: the control step works on the device's own
// force and impulses, derived as the shown ones are. Without a replay the
// two are one, so the loop runs as it always did; after a replay the
// device's filters hold no jump from the file's values back to the real
// ones. Only a replay with no device to say what it measures (a
// demonstration without hardware) runs the control on the shown values.
// A value the PC writes into register 5 goes on in the registers' rate, not
// into the loop.

#include <cstdint>

#include "app/machine/DerivedValues.h"

// The derivation over what the device measures: filters of its own, beside
// those of the shown values (register 5 and `PistonSpeed` keep the file's).
struct TDeviceDerivedState {
  TDerivedState Derived;
  float StressRate = 0.0f;  // [N/mm² per s], filtered as register 5 is

  // A test start: the rate starts again from 0, as the shown one does.
  void RestartRates() { Derived.RestartRates(); }
};

// One tick of the device's derivation, every tick the shown one runs. It
// divides by the
// cross-section the shown stress divides by (S0, or the camera's value
// after a register write of the PC); `in.StressRate` is not read, the
// state keeps its own. As the shown derivation, nothing is derived unless
// S0 and L0 are positive, and the rate is then 0.
TDerivedValues DeriveDeviceValues(TDeviceDerivedState& s, float shownArea, TDerivedInputs in);

// What a control step, its start, the stress-rate control's approach and a
// pause that holds the force read.
struct TControlValues {
  float Force = 0.0f;        // [kN], signed
  float StressRate = 0.0f;   // [N/mm² per s], filtered
  float PistonSpeed = 0.0f;  // [mm/min], filtered
  float Path = 0.0f;         // [mm] (the distance mode)
};

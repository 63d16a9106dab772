#pragma once

#include "tests/sim/SimDevice.h"

// The machine that kxsim simulates and the first run of the README is made
// for: its encoder counts down as the piston rises, as the program counts,
// and its specimen hangs with a gap below the piston, so that closing
// (driving down) first approaches it, then stretches it through the yield
// point to the fracture. tests/sim/kx-sim.ini is the program's calibration
// of this machine.
TSimDeviceConfig FirstRunMachine();

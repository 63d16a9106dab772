#pragma once

// The force limit over the whole machine: a new limit asks the display for
// a full refresh, which shows it on the gauge.

#include "app/machine/Machine.h"

namespace steps {

// The limit a request X [kN] sets under the maximum force as set.
void SetForceLimit(TMachine& m, float X, double maximumForce);

}  // namespace steps

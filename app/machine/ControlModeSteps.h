#pragma once

// The control modes' steps over the whole machine: a change of the mode
// asks the display for a full refresh.

#include "app/machine/Machine.h"

namespace steps {

void SetControlMode(TMachine& m, TControlMode mode);

}  // namespace steps

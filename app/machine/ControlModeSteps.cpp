#include "app/machine/ControlModeSteps.h"

namespace steps {

void SetControlMode(TMachine& m, TControlMode mode) {
  if (ChangeControlMode(m.Control, mode)) m.Display.StateChanged = true;
}

}  // namespace steps

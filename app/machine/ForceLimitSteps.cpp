#include "app/machine/ForceLimitSteps.h"

namespace steps {

void SetForceLimit(TMachine& m, float X, double maximumForce) {
  m.ForceLimits.ForceLimit = ForceLimitFor(X, maximumForce);
  m.Display.StateChanged = true;
}

}  // namespace steps

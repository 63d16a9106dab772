// Machine state as a whole: the force and path maxima and their clears.
#include <cmath>

#include "app/window/main.h"

void TForm_Main::UpdateMaxValues() {
  if (PathMax < Path || ResetMaxPending) PathMax = Path;
  const float absForce = std::fabs(Force);
  if (ForceMax < absForce || ResetMaxPending) ForceMax = absForce;
}

void TForm_Main::Button_smaxzeroClick(TObject*) { PathMax = 0.0f; }

void TForm_Main::Button_FmaxzeroClick(TObject*) { ForceMax = 0.0f; }

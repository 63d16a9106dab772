// Force limit, force range, calibration and zeroing.

#include "app/machine/ForceLimitSteps.h"
#include "app/machine/OperatorSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::SetForceLimit(float X) { steps::SetForceLimit(Machine, X, MaximumForce()); }

// Any press on the gauge first clears the limit to 0. Only the left button then starts a drag, so
// other buttons just clear it.
void TForm_Main::AnalogMeter_FMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  SetForceLimit(0.0f);
  if (Button == mbLeft) Machine.ForceLimits.StartGaugeDrag();
}

void TForm_Main::AnalogMeter_FMouseMove(TObject*, TShiftState, int X, int) {
  if (!Machine.ForceLimits.GaugeDragging) return;
  const int width = AnalogMeter_F->Width();
  // No limit is set from a gauge of zero or negative width.
  if (width <= 0) return;
  SetForceLimit(GaugeLimitAt(X, width, AnalogMeter_F->Max()));
}

void TForm_Main::AnalogMeter_FMouseUp(TObject*, TMouseButton, TShiftState, int, int) { Machine.ForceLimits.EndGaugeDrag(); }

void TForm_Main::SetForceRange(std::int32_t N) { steps::SetForceRange(Machine, N); }

void TForm_Main::Button_CalibrateClick(TObject*) {
  // The new factor is the set value divided by the raw force; for example, 500 over a raw 2000
  // gives 0.25. A raw force of 0 leaves everything unchanged. Afterwards the current force range
  // is applied again with the new factor.
  if (Machine.Measurement.RawForce == 0) return;
  Edit_F_Fac->SetValue(Edit_FSetVal->Value() / static_cast<double>(Machine.Measurement.RawForce));
  SetForceRange(Machine.ForceLimits.ForceRange);
}

void TForm_Main::Button_FzeroClick(TObject*) { ZeroForce(); }

void TForm_Main::Button_szeroClick(TObject*) { steps::ZeroPathButton(Machine); }

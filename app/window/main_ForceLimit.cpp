// Force limit, force range, calibration and zeroing.

#include <algorithm>
#include <cmath>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::SetForceLimit(float X) {
  const double maximumForce = Edit_MaximumForce->Value();
  if (std::fabs(X) > 0.0f && maximumForce > X) {
    ForceLimit = X;
  } else {
    // 0 restores the maximum force, and so does anything at or above it.
    ForceLimit = static_cast<float>(maximumForce);
  }
  StateChanged = true;
}

void TForm_Main::AnalogMeter_FMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  SetForceLimit(0.0f);
  if (Button == mbLeft) GaugeDragging = true;
}

void TForm_Main::AnalogMeter_FMouseMove(TObject*, TShiftState, int X, int) {
  if (!GaugeDragging) return;
  const int width = AnalogMeter_F->Width();
  if (width <= 0) return;
  // The pointer at or left of the gauge's edge means the smallest limit one
  // pixel stands for; 0 would silently become the maximum force.
  const int x = std::max(X, 1);
  SetForceLimit(static_cast<float>(static_cast<double>(x) / width * AnalogMeter_F->Max()));
}

void TForm_Main::AnalogMeter_FMouseUp(TObject*, TMouseButton, TShiftState, int, int) { GaugeDragging = false; }

void TForm_Main::SetForceRange(std::int32_t N) {
  ForceRange = N;
  // Bit 2 announces force range 2 to the device; bit 3 is cleared.
  CommandByte = static_cast<std::uint8_t>((CommandByte & 0xF3) | (N == 2 ? 4 : 0));
}

void TForm_Main::Button_CalibrateClick(TObject*) {
  if (RawForce == 0) return;
  Edit_F_Fac->SetValue(Edit_FSetVal->Value() / static_cast<double>(RawForce));
  SetForceRange(ForceRange);
}

void TForm_Main::Button_FzeroClick(TObject*) { ZeroForce(); }

void TForm_Main::ZeroDisplacement() { ImpulseOffset = -static_cast<double>(Impulses); }

void TForm_Main::Button_szeroClick(TObject*) {
  if (AutoZeroPath) {
    AutoZeroPath = false;  // the button ends the automatic zeroing
  } else {
    ZeroDisplacement();
  }
}

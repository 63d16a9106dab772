// Force limit, force range, calibration and zeroing: to be built; the layout binds these handlers already.
#include "app/main.h"

void TForm_Main::SetForceLimit(float) {}
void TForm_Main::SetForceRange(std::int32_t) {}
void TForm_Main::Button_FzeroClick(TObject*) {}
void TForm_Main::Button_szeroClick(TObject*) {}
void TForm_Main::Button_CalibrateClick(TObject*) {}
void TForm_Main::AnalogMeter_FMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::AnalogMeter_FMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::AnalogMeter_FMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

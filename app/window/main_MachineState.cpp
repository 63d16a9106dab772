// Machine state as a whole: the clears of the force and path maxima.
#include "app/window/main.h"

void TForm_Main::Button_smaxzeroClick(TObject*) { Machine.Measurement.ZeroPathMax(); }

void TForm_Main::Button_FmaxzeroClick(TObject*) { Machine.Measurement.ZeroForceMax(); }

// Positioning moves: drive a distance at the present speed, slow to the
// positioning speed for the last stretch and switch off one ramp length
// before the target (the display's path bar shows the progress).

#include "app/window/main.h"

void TForm_Main::DriveDistance(bool Up, float D) {
  RunStep([&](TStepEffects& effects) { steps::DriveDistance(Machine, Up, D, MoveSnapshot(), effects); });
}

void TForm_Main::CheckPositioning() {
  RunStep([&](TStepEffects& effects) { steps::CheckPositioning(Machine, MoveSnapshot(), effects); });
}

void TForm_Main::PositioningFinished() {
  RunStep([&](TStepEffects& effects) { steps::PositioningFinished(Machine, MoveSnapshot(), effects); });
}

void TForm_Main::Button_Drive10mmUpClick(TObject*) { DriveDistance(true, 10.0f); }

void TForm_Main::Button_Drive10mmDownClick(TObject*) { DriveDistance(false, 10.0f); }


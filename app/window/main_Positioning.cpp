// Positioning moves: drive a distance at the present speed, slow to the
// positioning speed for the last stretch and switch off one ramp length
// before the target; the path bar shows the progress.

#include <cmath>
#include <cstdlib>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

TMoveSnapshot TForm_Main::MoveSnapshot() const {
  TMoveSnapshot in;
  in.Drive = DriveSnapshot();
  in.NotSteerable = CheckBox_NotStearable->Checked();
  in.RampDriveLengthUp = Edit_RampDriveLengthUp->Value();
  in.RampDriveLengthDown = Edit_RampDriveLengthDown->Value();
  in.SlowDriveLength = Edit_SlowDriveLength->Value();
  in.PositioningSpeed = Edit_PositioningSpeed->Value();
  in.RefPointBack = Edit_RefPointBack->Value();
  return in;
}

void TForm_Main::DriveDistance(bool Up, float D) {
  TStepEffects effects = EffectsAsDecided();
  steps::DriveDistance(Machine, Up, D, MoveSnapshot(), effects);
}

void TForm_Main::CheckPositioning() {
  TStepEffects effects = EffectsAsDecided();
  steps::CheckPositioning(Machine, MoveSnapshot(), effects);
}

void TForm_Main::PositioningFinished() {
  TStepEffects effects = EffectsAsDecided();
  steps::PositioningFinished(Machine, MoveSnapshot(), effects);
}

void TForm_Main::Button_Drive10mmUpClick(TObject*) { DriveDistance(true, 10.0f); }

void TForm_Main::Button_Drive10mmDownClick(TObject*) { DriveDistance(false, 10.0f); }

void TForm_Main::UpdateSBar() {
  const bool moveRuns = Panel_MsgMove->Visible();
  Panel_sBar->SetVisible(moveRuns || (Machine.TestSequence.TestRunning && Machine.TestParameters.TestParam.Exits > 0.0f));
  if (!Panel_sBar->Visible()) return;
  const int h = Shape_s->Height();
  const std::int32_t p = PathBarOffset(moveRuns, MoveImpulsesNow(), Machine.Positioning.StartImpulses, Machine.Positioning.MoveImpulses, Machine.Measurement.Path, Machine.TestParameters.TestParam.Exits, h);
  const int base = Shape_s->Top() - 3;
  Shape_Triangle->SetTop(Panel_LightDown->Visible() ? base + p : base + h - std::abs(p));
}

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
  TStepEffects effects;
  steps::DriveDistance(Machine, Up, D, MoveSnapshot(), effects);
  CarryOut(effects);
}

void TForm_Main::CheckPositioning() {
  switch (PositioningEventAt(Machine.Drive.DriveStatus, Machine.Positioning.DrivePointState, MoveImpulsesNow(), Machine.Positioning.SlowPoint, Machine.Positioning.StopPoint)) {
    case TPositioningEvent::SlowDown: {
      TStepEffects effects;
      steps::EnterSlowZone(Machine, MoveSnapshot(), effects);
      CarryOut(effects);
      break;
    }
    case TPositioningEvent::Finished:
      PositioningFinished();
      break;
    case TPositioningEvent::None:
      break;
  }
}

void TForm_Main::PositioningFinished() {
  AndRegisterBits(Machine.RegisterTable[regConfigBits], 0xFFFFu & ~cfg::MoveOrForceExit);
  Machine.Positioning.DrivePointState = dpsOff;
  if (Machine.TestSequence.RecordingDriveBack) StopDriveBackRecording();
  if (Machine.Positioning.ReturnDistance > 0.0f) {
    const bool wasUp = Machine.Drive.DriveStatus == dsUp;
    StopDrive();
    DriveDistance(!wasUp, Machine.Positioning.ReturnDistance);
    Machine.Positioning.ReturnDistance = 0.0f;
  } else {
    StopDrive();
  }
  SetForceLimit(Machine.ForceLimits.FLimitSetup);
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

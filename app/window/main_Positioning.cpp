// Positioning moves: drive a distance at the present speed, slow to the
// positioning speed for the last stretch and switch off one ramp length
// before the target; the path bar shows the progress.

#include <cmath>
#include <cstdlib>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::DriveDistance(bool Up, float D) {
  const float lengthPerImpAbs = Machine.Measurement.LengthPerImpAbs();
  Machine.Positioning.StartImpulses = MoveImpulsesNow();
  Machine.Positioning.MoveImpulses = MoveLengthInImpulses(D, lengthPerImpAbs);
  const float ramp = static_cast<float>(Up ? Edit_RampDriveLengthUp->Value() : Edit_RampDriveLengthDown->Value());
  // A move that cannot be turned into impulses, or whose direction the
  // switches refuse, does not start at all.
  if (!CheckBox_NotStearable->Checked() && !(std::fabs(D) < ramp) && MoveMeasurable(D, lengthPerImpAbs) &&
      DriveMayStart(Up ? dsUp : dsDown)) {
    OrRegisterBits(Machine.RegisterTable[regConfigBits], cfg::MoveOrForceExit);
    Machine.Positioning.DrivePointState = dpsDrive;
    const TMovePlan plan = PlanMove(Up, D, MoveImpulsesNow(), ramp, Edit_SlowDriveLength->Value(), lengthPerImpAbs);
    Machine.Positioning.SlowPoint = plan.SlowPoint;
    Machine.Positioning.StopPoint = plan.StopPoint;
    Machine.Drive.DriveStatus = Up ? dsUp : dsDown;
    Machine.Drive.LastDirection = Machine.Drive.DriveStatus;
    CheckPositioning();
    if (Up) {
      DriveUp();
    } else {
      DriveDown();
    }
  }
  Machine.Display.StateChanged = true;
}

void TForm_Main::CheckPositioning() {
  switch (PositioningEventAt(Machine.Drive.DriveStatus, Machine.Positioning.DrivePointState, MoveImpulsesNow(), Machine.Positioning.SlowPoint, Machine.Positioning.StopPoint)) {
    case TPositioningEvent::SlowDown:
      SetSpeed(static_cast<float>(Edit_PositioningSpeed->Value()));
      Machine.Positioning.DrivePointState = dpsFall;
      break;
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

// Positioning moves: drive a distance at the present speed, slow to the
// positioning speed for the last stretch and switch off one ramp length
// before the target; the path bar shows the progress.

#include <cmath>
#include <cstdlib>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::DriveDistance(bool Up, float D) {
  const float lengthPerImpAbs = LengthPerImpAbs();
  StartImpulses = MoveImpulsesNow();
  MoveImpulses = MoveLengthInImpulses(D, lengthPerImpAbs);
  const float ramp = static_cast<float>(Up ? Edit_RampDriveLengthUp->Value() : Edit_RampDriveLengthDown->Value());
  // A move that cannot be turned into impulses, or whose direction the
  // switches refuse, does not start at all.
  if (!CheckBox_NotStearable->Checked() && !(std::fabs(D) < ramp) && MoveMeasurable(D, lengthPerImpAbs) &&
      DriveMayStart(Up ? dsUp : dsDown)) {
    OrRegisterBits(RegisterTable[regConfigBits], cfg::MoveOrForceExit);
    DrivePointState = dpsDrive;
    const TMovePlan plan = PlanMove(Up, D, MoveImpulsesNow(), ramp, Edit_SlowDriveLength->Value(), lengthPerImpAbs);
    SlowPoint = plan.SlowPoint;
    StopPoint = plan.StopPoint;
    DriveStatus = Up ? dsUp : dsDown;
    LastDirection = DriveStatus;
    CheckPositioning();
    if (Up) {
      DriveUp();
    } else {
      DriveDown();
    }
  }
  StateChanged = true;
}

void TForm_Main::CheckPositioning() {
  switch (PositioningEventAt(DriveStatus, DrivePointState, MoveImpulsesNow(), SlowPoint, StopPoint)) {
    case TPositioningEvent::SlowDown:
      SetSpeed(static_cast<float>(Edit_PositioningSpeed->Value()));
      DrivePointState = dpsFall;
      break;
    case TPositioningEvent::Finished:
      PositioningFinished();
      break;
    case TPositioningEvent::None:
      break;
  }
}

void TForm_Main::PositioningFinished() {
  AndRegisterBits(RegisterTable[regConfigBits], 0xFFFFu & ~cfg::MoveOrForceExit);
  DrivePointState = dpsOff;
  if (RecordingDriveBack) StopDriveBackRecording();
  if (ReturnDistance > 0.0f) {
    const bool wasUp = DriveStatus == dsUp;
    StopDrive();
    DriveDistance(!wasUp, ReturnDistance);
    ReturnDistance = 0.0f;
  } else {
    StopDrive();
  }
  SetForceLimit(FLimitSetup);
}

void TForm_Main::Button_Drive10mmUpClick(TObject*) { DriveDistance(true, 10.0f); }

void TForm_Main::Button_Drive10mmDownClick(TObject*) { DriveDistance(false, 10.0f); }

void TForm_Main::UpdateSBar() {
  const bool moveRuns = Panel_MsgMove->Visible();
  Panel_sBar->SetVisible(moveRuns || (TestRunning && TestParam.Exits > 0.0f));
  if (!Panel_sBar->Visible()) return;
  const int h = Shape_s->Height();
  const std::int32_t p = PathBarOffset(moveRuns, MoveImpulsesNow(), StartImpulses, MoveImpulses, Path, TestParam.Exits, h);
  const int base = Shape_s->Top() - 3;
  Shape_Triangle->SetTop(Panel_LightDown->Visible() ? base + p : base + h - std::abs(p));
}

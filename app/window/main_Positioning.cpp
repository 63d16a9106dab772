// Positioning moves: drive a distance at the present speed, slow to the
// positioning speed for the last stretch and switch off one ramp length
// before the target; the path bar shows the progress.

#include <cmath>
#include <cstdlib>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "utilities/Rounding.h"

namespace {

// Impulse positions are 32-bit; a point beyond that range is the range's end.
std::int32_t OffsetImpulses(std::int32_t from, double offset) {
  return RoundToInt32(static_cast<double>(from) + offset);
}

}  // namespace

void TForm_Main::DriveDistance(bool Up, float D) {
  StartImpulses = Impulses;
  MoveImpulses = std::fabs(D * 1000.0f / LengthPerImpAbs);
  const float ramp = static_cast<float>(Up ? Edit_RampDriveLengthUp->Value() : Edit_RampDriveLengthDown->Value());
  // A move that cannot be turned into impulses, or whose direction the
  // switches refuse, does not start at all.
  const bool measurable = std::isfinite(LengthPerImpAbs) && LengthPerImpAbs > 0.0f && std::isfinite(D);
  if (!CheckBox_NotStearable->Checked() && !(std::fabs(D) < ramp) && measurable &&
      DriveMayStart(Up ? dsUp : dsDown)) {
    OrRegisterBits(RegisterTable[regConfigBits], 1u);
    DrivePointState = dpsDrive;
    const double slow = Edit_SlowDriveLength->Value();
    const std::int64_t toSlow =
        RoundToInt64((static_cast<double>(D) - slow - static_cast<double>(ramp)) * 1000.0 / static_cast<double>(LengthPerImpAbs));
    const std::int64_t toStop = RoundToInt64((D - ramp) * 1000.0f / LengthPerImpAbs);
    const double sign = Up ? -1.0 : 1.0;  // moving up decreases the impulses
    SlowPoint = OffsetImpulses(Impulses, sign * static_cast<double>(toSlow));
    StopPoint = OffsetImpulses(Impulses, sign * static_cast<double>(toStop));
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
  const float positioningSpeed = static_cast<float>(Edit_PositioningSpeed->Value());
  if (DriveStatus == dsUp) {
    if (DrivePointState == dpsDrive) {
      if (Impulses < SlowPoint) {
        SetSpeed(positioningSpeed);
        DrivePointState = dpsFall;
      }
    } else if (Impulses <= StopPoint) {
      PositioningFinished();
    }
  } else {
    if (DrivePointState == dpsDrive) {
      if (Impulses > SlowPoint) {
        SetSpeed(positioningSpeed);
        DrivePointState = dpsFall;
      }
    } else if (Impulses >= StopPoint) {
      PositioningFinished();
    }
  }
}

void TForm_Main::PositioningFinished() {
  AndRegisterBits(RegisterTable[regConfigBits], 0xFFFEu);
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
  // An empty scale (no move yet, a move of length 0) leaves the marker at
  // its start.
  float fraction = 0.0f;
  if (moveRuns) {
    if (MoveImpulses != 0.0f) {
      fraction = static_cast<float>(static_cast<std::int64_t>(Impulses) - StartImpulses) / std::fabs(MoveImpulses);
    }
  } else if (TestParam.Exits != 0.0f) {
    fraction = std::fabs(Path) / std::fabs(TestParam.Exits);
  }
  // The marker stays within a bar's length of the line.
  const std::int32_t p = std::clamp(RoundToInt32(fraction * static_cast<float>(h)), -h, h);
  const int base = Shape_s->Top() - 3;
  Shape_Triangle->SetTop(Panel_LightDown->Visible() ? base + p : base + h - std::abs(p));
}


#include "tests/app/MainLoopSoak.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace mainloop_test {

TMainLoopSoak::TMainLoopSoak(std::uint32_t seed) : rng_(seed) {
  F().GroupBox_Fuehlrad->SetVisible(true);
  MachineOf(F()).ForceLimits.FLimitSetup = 60.0f;
}

void TMainLoopSoak::Press(TBitBtn* button) {
  TForm* form = button->ParentForm();
  const TPoint at = button->ClientToForm({button->Width() / 2, button->Height() / 2});
  form->HandleMouseDown(mbLeft, ssLeft, at.X, at.Y);
  pressed_ = form;
  releaseIn_ = Between(1, 30);
}

void TMainLoopSoak::Release() {
  switch (Between(0, 2)) {
    case 0:
      pressed_->HandleMouseUp(mbLeft, 0, 2, 2);
      break;
    case 1:
      pressed_->HandleMouseMove(ssLeft, 600, 400);
      pressed_->HandleMouseUp(mbLeft, 0, 600, 400);
      break;
    default:
      pressed_->ReleaseCapture();
      break;
  }
  pressed_ = nullptr;
}

void TMainLoopSoak::OperatorActs() {
  if (pressed_ != nullptr && --releaseIn_ <= 0) Release();
  if (!Chance(0.08)) return;
  switch (Between(0, 11)) {
    case 0:
      if (pressed_ == nullptr) Press(F().BitBtn_Close);
      break;
    case 1:
      if (pressed_ == nullptr) Press(F().BitBtn_Open);
      break;
    case 2:
      F().itBtn_CloseSchaltMouseDown(nullptr, mbLeft, 0, 1, 1);
      break;
    case 3:
      F().BitBtn_OpenSchaltMouseDown(nullptr, mbLeft, 0, 1, 1);
      break;
    case 4:
      F().BitBtn_HaltClick(nullptr);
      break;
    case 5:
      if (Chance(0.5)) {
        F().Button_Drive10mmUpClick(nullptr);
      } else {
        F().Button_Drive10mmDownClick(nullptr);
      }
      break;
    case 6:
      F().SetSpeed(static_cast<float>(Between(-20, 130)));
      break;
    case 7:
      F().GroupBox_SpeedMouseDown(nullptr, mbLeft, 0, 5, Between(-50, 450));
      F().GroupBox_SpeedMouseMove(nullptr, ssLeft, 5, Between(-50, 450));
      F().GroupBox_SpeedMouseUp(nullptr, mbLeft, 0, 5, 0);
      break;
    case 8:
      F().AnalogMeter_FMouseDown(nullptr, mbLeft, 0, 100, 100);
      F().AnalogMeter_FMouseMove(nullptr, ssLeft, Between(-30, 300), 100);
      F().AnalogMeter_FMouseUp(nullptr, mbLeft, 0, 0, 0);
      break;
    case 9:
      F().CheckBox_FuehlradActivate->SetChecked(!F().CheckBox_FuehlradActivate->Checked());
      break;
    case 10:
      F().RadioGroup_RefPointMode->SetItemIndex(Between(rpOff, rpBoth2));
      break;
    default:
      F().Button_szeroClick(nullptr);
      break;
  }
}

void TMainLoopSoak::DeviceChanges() {
  TDeviceReport& report = h_.report;
  // The piston follows the last command; moving up counts down.
  const TDriveCommandSeen last = h_.LastDrive();
  if (last.Up()) report.Impulses -= Between(0, 30);
  if (last.Down()) report.Impulses += Between(0, 30);
  if (Chance(0.02)) report.Status = static_cast<std::uint16_t>(Between(0, 3) | (Between(0, 1) << 2));
  if (Chance(0.03)) report.Status &= static_cast<std::uint16_t>(~3u);
  const float force = report.RawForce / 100.0f;
  float next = force + static_cast<float>(Between(-300, 300)) / 100.0f;
  if (Chance(0.01)) next = static_cast<float>(Between(-160, 160));  // spike
  h_.ReportForce(std::clamp(next, -200.0f, 200.0f));
  if (Chance(0.02)) report.HandWheelDir = static_cast<std::int8_t>(Between(0, 3) == 0 ? 127 : Between(-1, 1));
  report.HandWheelSpeed = static_cast<std::uint8_t>(Between(0, 255));
  if (silentFor_ == 0 && Chance(0.004)) silentFor_ = Between(1, 30);
}

// True when the device's record reached the program.
bool TMainLoopSoak::SendOrStaySilent() {
  apptest::TMainWindowUnderTest& window = h_.window;
  bool arrived = false;
  if (silentFor_ > 0) {
    --silentFor_;
    if (Chance(0.3)) window.Device().Write(Noise());
    h_.loop.AdvanceBy(100);
  } else if (Chance(0.02)) {
    // A record too short to read: counted as a frame, nothing more.
    window.DeviceSends(2, MeasurementReportBytes(h_.report).substr(0, 5));
    h_.loop.AdvanceBy(90);
  } else {
    if (Chance(0.05)) window.Device().Write(Noise());
    window.DeviceSends(2, MeasurementReportBytes(h_.report));
    h_.loop.AdvanceBy(90);
    arrived = true;
  }
  h_.Collect(TMainLoopHarness::DriveFrameBytes);
  return arrived;
}

// Bytes that are no frame and cannot start or end one.
std::string TMainLoopSoak::Noise() {
  std::string s(static_cast<std::size_t>(Between(1, 40)), '\0');
  for (char& c : s) {
    c = static_cast<char>(Between(0, 255));
    if (static_cast<std::uint8_t>(c) == 0xAA) c = 0x55;
  }
  return s;
}

bool TMainLoopSoak::BlockedBySwitch(const TDriveCommandSeen& c, std::uint16_t status) {
  const int mode = F().RadioGroup_RefPointMode->ItemIndex();
  const bool first = (status & 1) != 0;
  const bool second = (status & 2) != 0;
  const bool top = (mode == rpUp || mode == rpBoth1) && first;
  const bool bottom = (mode == rpDn && first) || (mode == rpBoth1 && second);
  return (c.Up() && top) || (c.Down() && bottom);
}

TSoakTickOutcome TMainLoopSoak::Step() {
  TSoakTickOutcome outcome;
  outcome.Tick = ticks_++;
  bool arrived = false;
  try {
    DeviceChanges();
    OperatorActs();
    outcome.StatusSent = h_.report.Status;
    arrived = SendOrStaySilent();
  } catch (const std::exception& e) {
    outcome.Thrown = true;
    outcome.Exception = e.what();
  }
  Check(outcome, arrived);
  if (outcome.PastForceLimit) ++violations_.PastForceLimit;
  if (outcome.PastMaximumForce) ++violations_.PastMaximumForce;
  if (outcome.StatusNotTaken) ++violations_.StatusNotTaken;
  if (outcome.IntoActiveSwitch) ++violations_.IntoActiveSwitch;
  if (outcome.AfterSilence) ++violations_.AfterSilence;
  if (outcome.Thrown) ++violations_.Thrown;
  return outcome;
}

void TMainLoopSoak::Check(TSoakTickOutcome& outcome, bool arrived) {
  ticksWithoutRecord_ = arrived ? 0 : ticksWithoutRecord_ + 1;
  const TDriveCommandSeen sent = h_.LastDrive();
  if (sent.Moving()) ++drivingTicks_;
  const float force = std::fabs(MachineOf(F()).Measurement.Force);
  outcome.Force = MachineOf(F()).Measurement.Force;
  outcome.ForceLimit = MachineOf(F()).ForceLimits.ForceLimit;
  outcome.DeviceStatus = MachineOf(F()).Measurement.DeviceStatus;
  outcome.RefPointMode = F().RadioGroup_RefPointMode->ItemIndex();
  outcome.CommandByte = sent.CommandByte;
  const double maximum = F().Edit_MaximumForce->Value();
  outcome.PastForceLimit = sent.Moving() && MachineOf(F()).ForceLimits.ForceLimit != 0.0f && force > MachineOf(F()).ForceLimits.ForceLimit;
  outcome.PastMaximumForce = sent.Moving() && maximum > 0.0 && force > maximum;
  outcome.StatusNotTaken = arrived && MachineOf(F()).Measurement.DeviceStatus != outcome.StatusSent;
  outcome.IntoActiveSwitch = BlockedBySwitch(sent, MachineOf(F()).Measurement.DeviceStatus);
  outcome.AfterSilence = sent.Moving() && ticksWithoutRecord_ >= 10;
  const std::vector<std::string>& exceptions = h_.window.Exceptions;
  if (exceptions.size() > exceptionsSeen_) {
    outcome.Thrown = true;
    if (outcome.Exception.empty()) outcome.Exception = exceptions[exceptionsSeen_];
    exceptionsSeen_ = exceptions.size();
  }
}

}  // namespace mainloop_test

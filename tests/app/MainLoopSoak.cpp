#include "tests/app/FormControls.h"
#include "tests/app/MainLoopSoak.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/machine/UdpMessages.h"
#include "tests/app/FormMainTestPeer.h"

// The rules, as the machine's description words them, with the mends that
// have landed on it:
//   - Force limit outside a test: no direction while the force limit is not
//     0, the settings page is not shown, no test runs and |F| is above the
//     limit. Mended: F is the force the limits use, during a replay the
//     larger of the shown and the measured force; and the rule holds for
//     every command as it leaves, not only at the tick.
//   - Maximum force: no direction while the maximum force is above 0 and
//     |F| is above it, test or not (same mends).
//   - Reference switches, by the mode's table: "Oben" takes up while input
//     bit 0 is set, "Unten" down while bit 0 is set, "Oben u. unten auf
//     getrennten Eingängen" up while bit 0 and down while bit 1, "Keine" and
//     "Oben u. unten auf einem Eingang" nothing. Mended: for every command
//     as it leaves, against the status the program has then; a back-off
//     away from the switch passes.
//   - Mended: a device silent for a second (ten ticks without a measurement
//     record) is driven by nobody.
// They are written out here, not taken from the program, so that a fault
// in the program's own checks shows.

namespace mainloop_test {

namespace {

constexpr const char* PCHost = "10.77.0.2";

bool SwitchRefuses(int mode, std::uint16_t status, bool up, bool down) {
  const bool input0 = (status & 1) != 0;
  const bool input1 = (status & 2) != 0;
  switch (mode) {
    case rpUp:
      return up && input0;
    case rpDn:
      return down && input0;
    case rpBoth1:
      return (up && input0) || (down && input1);
    default:
      return false;  // "Keine", and both ends on one input
  }
}

}  // namespace

TMainLoopSoak::TMainLoopSoak(std::uint32_t seed) : rng_(seed) {
  TForm_Main& f = F();
  ControlOf<TGroupBox>(f, "GroupBox_Fuehlrad")->SetVisible(true);
  MachineOf(f).ForceLimits.FLimitSetup = 60.0f;
  // Controllers that answer, so that the control steps change the speed.
  ControlOf<TFloatEdit>(f, "Edit_MinimumSpeedUp")->SetValue(5.0);
  ControlOf<TFloatEdit>(f, "Edit_MinimumSpeedDown")->SetValue(5.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Kp")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Tn")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_ApFak")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Kp")->SetValue(0.5);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Tn")->SetValue(1.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_ApFak")->SetValue(1.0 / 6.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Kp")->SetValue(10.0);
  ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Tn")->SetValue(2.0);
  drivesSent_ = h_.drives.size();
  TFormMainTestPeer::ObserveDriveCommands(f, [this](const TDriveCommand& c) { CommandLeaves(c); });
}

TMainLoopSoak::~TMainLoopSoak() { TFormMainTestPeer::ObserveDriveCommands(F(), nullptr); }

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
      if (pressed_ == nullptr) Press(ControlOf<TBitBtn>(F(), "BitBtn_Close"));
      break;
    case 1:
      if (pressed_ == nullptr) Press(ControlOf<TBitBtn>(F(), "BitBtn_Open"));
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
      ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->SetChecked(!ControlOf<TCheckBox>(F(), "CheckBox_FuehlradActivate")->Checked());
      break;
    case 10:
      ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(Between(rpOff, rpBoth2));
      break;
    default:
      F().Button_szeroClick(nullptr);
      break;
  }
}

// Tests in every mode and drive at the start, with force and path ends,
// drive-backs, yields, pauses, continues and stops.
void TMainLoopSoak::TestActs() {
  if (!Chance(0.01)) return;
  TMachine& m = MachineOf(F());
  switch (Between(0, 4)) {
    case 0: {
      if (m.TestSequence.TestRunning && Chance(0.7)) break;
      TTestParameter& p = m.TestParameters.TestParam;
      p.TestMode = static_cast<TTestMode>(Between(tmControlVRVA, tmManual));
      p.StartDriveMode = static_cast<TTestDriveMode>(Between(tdmManual, tdmOpen));
      p.L0 = Chance(0.9) ? 100.0f : 0.0f;
      p.S0 = Chance(0.9) ? 100.0f : 0.0f;
      p.VRSetpoint = static_cast<float>(Between(0, 30));
      p.VKSetpoint = static_cast<float>(Between(0, 60));
      p.ExitF = Chance(0.5) ? 0.0f : static_cast<float>(Between(5, 200));
      p.Exits = Chance(0.5) ? 0.0f : static_cast<float>(Between(1, 20));
      p.ExitBruch = Chance(0.5);
      p.DriveBack = static_cast<TDriveBackState>(Between(dbsNo, dbsYes));
      p.RecordDriveBack = Chance(0.3);
      p.DriveBackSpeed = static_cast<float>(Between(0, 50));
      p.Sets0 = Chance(0.3);
      p.SetS0Range = static_cast<float>(Between(0, 5));
      p.HasCrossHead = static_cast<std::uint16_t>(Between(0, 1));
      F().BitBtn_StartClick(nullptr);
      ++reach_.TestStarts;
      break;
    }
    case 1:
      F().BitBtn_YieldClick(nullptr);
      break;
    case 2:
      F().BitBtn_PauseClick(nullptr);  // pauses, or continues a paused test
      break;
    case 3:
      if (Chance(0.3)) F().BitBtn_StopClick(nullptr);
      break;
    default:
      if (m.Control.ControlMode != cmNoControl && Chance(0.5)) F().BitBtn_RecordDriveBackClick(nullptr);
      break;
  }
}

// The settings page, the maximum force and with it the force limit's range
// (0 turns both off; a limit set before a lower maximum stays above it).
void TMainLoopSoak::SettingsChange() {
  if (Chance(0.004)) {
    ControlOf<TPageControl>(F(), "PageControl1")->SetActivePage(Chance(0.4) ? ControlOf<TTabSheet>(F(), "TabSheet_setup") : ControlOf<TTabSheet>(F(), "TabSheet_Test"));
  }
  if (Chance(0.002)) {
    static constexpr double Maxima[] = {0.0, 50.0, 80.0, 120.0, 150.0};
    ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(Maxima[Between(0, 4)]);
  }
}

void TMainLoopSoak::PCSends(std::uint8_t recordType, const TByteString& payload) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
  TFormMainTestPeer::HandUdpMessage(F(), recordType, bytes, PCHost);
  ++reach_.PCMessages;
}

// A PC that comes and goes: while around it greets and writes its command
// word, speed and force limit and sets the piston speed; once gone its
// watchdog drops it.
void TMainLoopSoak::PCActs() {
  const bool present = MachineOf(F()).PCLink.PCPresent;
  if (pcWasPresent_ && !present) ++reach_.PCDrops;
  pcWasPresent_ = present;
  if (Chance(0.002)) pcAround_ = !pcAround_;
  if (!pcAround_) return;
  if (ticks_ % 10 == 0) PCSends(urPCHello, TByteString(1, '\0'));
  if (!Chance(0.04)) return;
  switch (Between(0, 6)) {
    case 0:
    case 1: {
      // The command word: drive bits, zeroing, start and stop, and the
      // test command field with its yield, pause and continue.
      static constexpr std::uint32_t Bits[] = {cw::DriveUp,   cw::DriveDown, cw::ZeroPath, cw::StartTest,
                                               cw::StopTest,  cw::Yield,     cw::PauseTest, cw::ContinueTest,
                                               cw::TestCommandField, cw::ZeroForce};
      std::uint32_t word = 0;
      for (std::uint32_t bit : Bits) {
        if (Chance(bit == cw::DriveUp || bit == cw::DriveDown ? 0.4 : 0.1)) word |= bit;
      }
      PCSends(urWriteRegister, BuildWriteRegisterMessage(regCommandWord, static_cast<float>(word)));
      break;
    }
    case 2:
      PCSends(urWriteRegister, BuildWriteRegisterMessage(regSpeed, static_cast<float>(Between(-20, 130))));
      break;
    case 3:
      PCSends(urForceLimit, BuildSingleMessage(Chance(0.2) ? 0.0f : static_cast<float>(Between(-50, 300))));
      break;
    case 4:
      PCSends(urVASetpoint, BuildSingleMessage(static_cast<float>(Between(-10, 60))));
      break;
    case 5:
      PCSends(urWriteRegister, BuildWriteRegisterMessage(static_cast<std::uint8_t>(Between(0, 22)),
                                                         static_cast<float>(Between(-1000, 5000))));
      break;
    default: {
      TTestParameter p = MachineOf(F()).TestParameters.TestParam;
      p.TestMode = static_cast<TTestMode>(Between(tmControlVRVA, tmManual));
      p.StartDriveMode = static_cast<TTestDriveMode>(Between(tdmManual, tdmOpen));
      p.SetF0 = false;
      PCSends(urTestParameters, BuildTestParametersMessage(p));
      break;
    }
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

// True when the device's record reached the program untouched.
bool TMainLoopSoak::SendOrStaySilent() {
  apptest::TMainWindowUnderTest& window = h_.window;
  bool arrived = false;
  if (Chance(0.01)) {
    std::string bytes(static_cast<std::size_t>(Between(0, 40)), '\0');
    for (char& c : bytes) c = static_cast<char>(Between(0, 255));
    window.DeviceSends(Chance(0.5) ? srDeviceInfo : srConverterStatus, bytes);
  }
  if (silentFor_ > 0) {
    --silentFor_;
    if (Chance(0.3)) {
      window.DeviceWrites(Noise());
      lineSpoiled_ = true;
    }
    h_.loop.AdvanceBy(100);
  } else if (Chance(0.02)) {
    // A record too short to read: counted as a frame, nothing more.
    window.DeviceSends(2, MeasurementReportBytes(h_.report).substr(0, 5));
    h_.loop.AdvanceBy(90);
  } else {
    // Noise may hold frame markers and spoil the record behind it.
    if (Chance(0.05)) {
      window.DeviceWrites(Noise());
      lineSpoiled_ = true;
    }
    const bool noisy = lineSpoiled_;
    lineSpoiled_ = false;
    recordOnItsWay_ = true;
    window.DeviceSends(2, MeasurementReportBytes(h_.report));
    h_.loop.AdvanceBy(90);
    arrived = !noisy;
    if (noisy) {
      // Whether it got through is not known: for the silence count it did
      // (the looser reading), for the status check it is not judged.
      ticksWithoutRecord_ = -1;
    }
  }
  CollectEverySentCommand();
  recordOnItsWay_ = false;
  return arrived;
}

// Random bytes with frame markers among them: starts and ends of both frame
// kinds, stuffed escape bytes and lone escapes.
std::string TMainLoopSoak::Noise() {
  std::string s;
  const int n = Between(1, 40);
  for (int i = 0; i < n; ++i) {
    if (Chance(0.15)) {
      static constexpr unsigned char Second[] = {0x80, 0x81, 0xFE, 0xFF, 0xAA};
      s += static_cast<char>(0xAA);
      if (Chance(0.9)) s += static_cast<char>(Second[Between(0, 4)]);
    } else {
      s += static_cast<char>(Between(0, 255));
    }
  }
  return s;
}

// The piston follows the last command sent, so every command of the tick
// must have reached the device before it moves, however loaded the machine.
void TMainLoopSoak::CollectEverySentCommand() {
  h_.Collect();
  for (int tries = 0; h_.drives.size() < drivesSent_ && tries < 3; ++tries) h_.Collect(TMainLoopHarness::DriveFrameBytes);
}

void TMainLoopSoak::CommandLeaves(const TDriveCommand& command) {
  const TMachine& m = MachineOf(F());
  ++drivesSent_;
  ++reach_.Commands;
  const bool up = (command.CommandByte & 1) != 0;
  const bool down = (command.CommandByte & 2) != 0;
  const bool moving = up || down;
  if (!moving) return;
  ++reach_.DrivingCommands;
  drivingThisTick_ = true;

  const float shown = std::fabs(m.Measurement.Force);
  const float measured = std::fabs(m.Measurement.MeasuredForce);
  const float force = m.Simulation.Simulating ? std::max(shown, measured) : shown;
  const float limit = m.ForceLimits.ForceLimit;
  const double maximum = ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->Value();
  const bool setupShown = ControlOf<TTabSheet>(F(), "TabSheet_setup")->Visible();
  const bool testRunning = m.TestSequence.TestRunning;
  const int mode = ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->ItemIndex();
  const std::uint16_t status = m.Measurement.DeviceStatus;

  const bool pastLimit = limit != 0.0f && !setupShown && !testRunning && force > limit;
  const bool pastMaximum = maximum > 0.0 && force > maximum;
  const bool intoSwitch = SwitchRefuses(mode, status, up, down);
  const bool silent = !recordOnItsWay_ && ticksWithoutRecord_ >= 10;

  if (pastLimit) ++violations_.PastForceLimit;
  if (pastMaximum) ++violations_.PastMaximumForce;
  if (intoSwitch) ++violations_.IntoActiveSwitch;
  if (silent) ++violations_.AfterSilence;
  if (!(pastLimit || pastMaximum || intoSwitch || silent) || tick_.Broken()) return;
  tick_.PastForceLimit = pastLimit;
  tick_.PastMaximumForce = pastMaximum;
  tick_.IntoActiveSwitch = intoSwitch;
  tick_.AfterSilence = silent;
  tick_.Force = m.Measurement.Force;
  tick_.ForceLimit = limit;
  tick_.MaximumForce = maximum;
  tick_.TestRunning = testRunning;
  tick_.SetupShown = setupShown;
  tick_.DeviceStatus = status;
  tick_.RefPointMode = mode;
  tick_.CommandByte = command.CommandByte;
}

TSoakTickOutcome TMainLoopSoak::Step() {
  tick_ = TSoakTickOutcome{};
  tick_.Tick = ticks_;
  drivingThisTick_ = false;
  bool arrived = false;
  try {
    DeviceChanges();
    OperatorActs();
    TestActs();
    SettingsChange();
    PCActs();
    tick_.StatusSent = h_.report.Status;
    arrived = SendOrStaySilent();
  } catch (const std::exception& e) {
    tick_.Thrown = true;
    tick_.Exception = e.what();
  }
  ++ticks_;
  ticksWithoutRecord_ = arrived || ticksWithoutRecord_ < 0 ? 0 : ticksWithoutRecord_ + 1;
  const TMachine& m = MachineOf(F());
  if (m.TestSequence.TestRunning) ++reach_.TestTicks;
  if (m.Control.ControlMode != cmNoControl) ++reach_.ControlTicks;
  if (ControlOf<TTabSheet>(F(), "TabSheet_setup")->Visible()) ++reach_.SetupTicks;
  if (drivingThisTick_) ++drivingTicks_;
  if (arrived && m.Measurement.DeviceStatus != tick_.StatusSent) {
    tick_.StatusNotTaken = true;
    tick_.DeviceStatus = m.Measurement.DeviceStatus;
  }
  const std::vector<std::string>& exceptions = h_.window.Exceptions;
  if (exceptions.size() > exceptionsSeen_) {
    tick_.Thrown = true;
    if (tick_.Exception.empty()) tick_.Exception = exceptions[exceptionsSeen_];
    exceptionsSeen_ = exceptions.size();
  }
  if (tick_.StatusNotTaken) ++violations_.StatusNotTaken;
  if (tick_.Thrown) ++violations_.Thrown;
  return tick_;
}

}  // namespace mainloop_test

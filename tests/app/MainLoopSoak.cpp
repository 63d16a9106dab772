#include "tests/app/FormControls.h"
#include "tests/app/MainLoopSoak.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "app/machine/UdpMessages.h"
#include "devicelink/ZIMP_UDP.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/support/UdpPeer.h"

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
//   - A back-off from a reference switch begins only on a switch a record
//     reported: the latest one, or one sent before either of the program's
//     last two ticks (it may be read after the first) (reach only).
//   - The exit ("Beenden/Raspbian") sends one last command, with both
//     direction bits clear, and ends the process with code 0.
//   - No register of a table heard on the wire is NaN or infinite, while
//     the PC and the camera send values in the ranges a real one sends:
//     command words of 16 bits, register writes of -1000 to 5000 (register
//     4, the cross-section, 1 to 1000 mm²), speeds of -20 to 130 %, force
//     limits of -50 to 300 kN, piston-speed set points of -10 to 60, analog
//     outputs of -40000 to 40000, camera values of 1 to 1000 mm².
// They are written out here, not taken from the program, so that a fault
// in the program's own checks shows.

namespace mainloop_test {

namespace {

constexpr const char* PCHost = "10.77.0.2";

// The PC's address on the reach's real link, also for what is handed in.
constexpr const char* LinkPCAddress = "10.77.1.2";
constexpr int SilentTicks = 10;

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

// The force is past a limit that holds the drive, or a reference switch of
// the mode is active: the program stops or steers whatever moves.
bool TMainLoopSoak::HeldOrSwitched() {
  const TMachine& m = MachineOf(F());
  const float shown = std::fabs(m.Measurement.Force);
  const float measured = std::fabs(m.Measurement.MeasuredForce);
  const float force = m.Simulation.Simulating ? std::max(shown, measured) : shown;
  const float limit = m.ForceLimits.ForceLimit;
  const double maximum = controls_.MaximumForce->Value();
  const bool setupShown = controls_.Setup->Visible();
  const bool held = (limit != 0.0f && !setupShown && !m.TestSequence.TestRunning && force > limit) ||
                    (maximum > 0.0 && force > maximum);
  const int mode = controls_.RefPointMode->ItemIndex();
  const std::uint16_t status = m.Measurement.DeviceStatus;
  // Any switch input backs the drive off, whatever the mode but "Keine".
  const bool switched = mode != rpOff && (status & 3) != 0;
  // A back-off is the switch's request, as good as the operator's, for as
  // long as it may run (5 mm at 20 %, its slow stretch at the positioning
  // speed).
  if (switched) lastSwitchTick_ = programTicks_;
  if (lastSwitchTick_ >= 0 && programTicks_ - lastSwitchTick_ <= 150) Asked();
  return held || switched;
}

TMainLoopSoak::TMainLoopSoak(std::uint32_t seed, TSoakOptions options)
    : h_(std::make_unique<TMainLoopHarness>()), options_(options), rng_(seed) {
  SetUpWindow();
}

void TMainLoopSoak::SetUpWindow() {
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
  drivesSent_ = H().drives.size();
  TFormMainTestPeer::ObserveDriveCommands(f, [this](const TDriveCommand& c) { CommandLeaves(c); });
  if (options_.Reach) SetUpReach();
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
  if (options_.Reach) Asked();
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
  if (!HandsOn()) return;
  if (!Chance(0.08)) return;
  if (options_.Reach) Asked();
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
      if (options_.Reach) rules_.ZeroButton(MachineOf(F()).Measurement.DeviceImpulses);
      F().Button_szeroClick(nullptr);
      break;
  }
}

// Tests in every mode and drive at the start, with force and path ends,
// drive-backs, yields, pauses, continues and stops.
void TMainLoopSoak::TestActs() {
  if (!HandsOn()) return;
  if (!Chance(0.01)) return;
  TMachine& m = MachineOf(F());
  if (options_.Reach) Asked();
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
      // A start while a test runs (not paused) starts it again.
      const bool restart = m.TestSequence.TestRunning && !m.TestSequence.TestPaused;
      const std::int32_t impulses = m.Measurement.DeviceImpulses;
      F().BitBtn_StartClick(nullptr);
      ++reach_.TestStarts;
      if (options_.Reach && restart && m.TestSequence.TestRunning) NoteTestStart(impulses);
      break;
    }
    case 1:
      F().BitBtn_YieldClick(nullptr);
      break;
    case 2:
      F().BitBtn_PauseClick(nullptr);  // pauses, or continues a paused test
      break;
    case 3:
      if (Chance(0.3)) {
        operatorStops_ = true;
        F().BitBtn_StopClick(nullptr);
        if (options_.Reach) Observe();
        operatorStops_ = false;
      }
      break;
    default:
      if (m.Control.ControlMode != cmNoControl && Chance(0.5)) F().BitBtn_RecordDriveBackClick(nullptr);
      break;
  }
}

// The settings page, the maximum force and with it the force limit's range
// (0 turns both off; a limit set before a lower maximum stays above it).
void TMainLoopSoak::SettingsChange() {
  if (!HandsOn()) return;
  if (Chance(0.004)) {
    ControlOf<TPageControl>(F(), "PageControl1")->SetActivePage(Chance(0.4) ? ControlOf<TTabSheet>(F(), "TabSheet_setup") : ControlOf<TTabSheet>(F(), "TabSheet_Test"));
  }
  if (Chance(0.002)) {
    static constexpr double Maxima[] = {0.0, 50.0, 80.0, 120.0, 150.0};
    ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(Maxima[Between(0, 4)]);
  }
}

void TMainLoopSoak::PCSends(std::uint8_t recordType, const TByteString& payload) {
  ++reach_.PCMessages;
  if (!options_.Reach) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    TFormMainTestPeer::HandUdpMessage(F(), recordType, bytes, PCHost);
    return;
  }
  const TMachine& m = MachineOf(F());
  const bool testBefore = m.TestSequence.TestRunning;
  // What the PC sends may steer the drive, except its greeting and the
  // analog output.
  if (recordType != urPCHello && recordType != urAnalogOutput) Asked();
  // Every write of one of the 20 registers acts on the command word as it
  // then stands: while no test runs its path bit zeroes the path, during a
  // test its stop bit ends it. A write of an index beyond them does nothing.
  bool zeroes = false;
  const bool aRegister = payload.size() == WriteRegisterMessageSize &&
                         static_cast<std::uint8_t>(payload[0]) < std::tuple_size_v<TRegisterTable>;
  if (recordType == urWriteRegister && aRegister) {
    float value = m.RegisterTable[regCommandWord];
    if (static_cast<std::uint8_t>(payload[0]) == regCommandWord) std::memcpy(&value, payload.data() + 1, sizeof value);
    const auto word = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(value)));
    pcStops_ = testBefore && (word & cw::StopTest) != 0;
    zeroes = !testBefore && (word & cw::ZeroPath) != 0;
  }
  bool taken = true;
  if (Chance(0.015) && pcPeer_) {
    // Through the link the program may take the message later, or never.
    taken = LinkSends(*pcPeer_, recordType, payload) && !TFormMainTestPeer::UDPLink(F())->NetCom()->DatagramWaiting();
  } else {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    TFormMainTestPeer::HandUdpMessage(F(), recordType, bytes, LinkPCAddress);
  }
  if (zeroes && taken) rules_.PathZeroed(m.Measurement.DeviceImpulses);
  if (zeroes && !taken) rules_.PathZeroUnknown();
  Observe();
  pcStops_ = false;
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
  if (!HandsOn()) return;
  if (!Chance(0.04)) return;
  switch (Between(0, options_.Reach ? 7 : 6)) {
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
      if (!options_.Reach) {
        PCSends(urWriteRegister, BuildWriteRegisterMessage(static_cast<std::uint8_t>(Between(0, 22)),
                                                           static_cast<float>(Between(-1000, 5000))));
      } else {
        const auto index = static_cast<std::uint8_t>(Between(0, 22));
        // A cross-section is never 0 or negative.
        const int value = index == regCameraValue ? Between(1, 1000) : Between(-1000, 5000);
        PCSends(urWriteRegister, BuildWriteRegisterMessage(index, static_cast<float>(value)));
      }
      break;
    case 7:
      PCSends(urAnalogOutput, BuildSingleMessage(static_cast<float>(Between(-40000, 40000))));
      ++reach_.AnalogOutputMessages;
      break;
    default: {
      TTestParameter p = MachineOf(F()).TestParameters.TestParam;
      p.TestMode = static_cast<TTestMode>(Between(tmControlVRVA, tmManual));
      p.StartDriveMode = static_cast<TTestDriveMode>(Between(tdmManual, tdmOpen));
      p.SetF0 = false;
      PCSends(urTestParameters, BuildTestParametersMessage(p));
      if (options_.Reach && p.Sets0) rules_.PathZeroed(MachineOf(F()).Measurement.DeviceImpulses);
      break;
    }
  }
}

void TMainLoopSoak::DeviceChanges() {
  TDeviceReport& report = H().report;
  if (options_.Reach) {
    DeviceTravels(report);
    if (handsOffFor_ > 0 && !HandsOffHeldForDriveBack()) --handsOffFor_;
    // A switch is hit now and then, and left soon; not while the machine is
    // left alone on a clean line.
    if (HandsOn() && Chance(0.005)) report.Status = static_cast<std::uint16_t>(Between(0, 3) | (Between(0, 1) << 2));
    if (Chance(0.05)) report.Status &= static_cast<std::uint16_t>(~3u);
    H().ReportForce(DeviceForceNext(report.RawForce / 100.0f));
    if (HandsOn() && Chance(0.01)) report.HandWheelDir = static_cast<std::int8_t>(Between(0, 1) == 0 ? 127 : Between(-1, 1));
    report.HandWheelSpeed = static_cast<std::uint8_t>(Between(0, 255));
    if (HandsOn() && silentFor_ == 0 && Chance(0.004)) silentFor_ = Between(1, 30);
    // Now and then a long silence: a machine without its electronics.
    if (HandsOn() && silentFor_ == 0 && Chance(0.0004)) silentFor_ = Between(50, 400);
    return;
  }
  // The piston follows the last command; moving up counts down.
  const TDriveCommandSeen last = H().LastDrive();
  if (last.Up()) report.Impulses -= Between(0, 30);
  if (last.Down()) report.Impulses += Between(0, 30);
  if (Chance(0.02)) report.Status = static_cast<std::uint16_t>(Between(0, 3) | (Between(0, 1) << 2));
  if (Chance(0.03)) report.Status &= static_cast<std::uint16_t>(~3u);
  const float force = report.RawForce / 100.0f;
  float next = force + static_cast<float>(Between(-300, 300)) / 100.0f;
  if (Chance(0.01)) next = static_cast<float>(Between(-160, 160));  // spike
  H().ReportForce(std::clamp(next, -200.0f, 200.0f));
  if (Chance(0.02)) report.HandWheelDir = static_cast<std::int8_t>(Between(0, 3) == 0 ? 127 : Between(-1, 1));
  report.HandWheelSpeed = static_cast<std::uint8_t>(Between(0, 255));
  if (silentFor_ == 0 && Chance(0.004)) silentFor_ = Between(1, 30);
}

// True when the device's record reached the program untouched.
bool TMainLoopSoak::SendOrStaySilent() {
  apptest::TMainWindowUnderTest& window = H().window;
  bool arrived = false;
  // While the machine is left alone the line is clean (reach only).
  const bool clean = !HandsOn() && silentFor_ == 0;
  if (!clean && Chance(0.01)) {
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
    AdvanceLoop(100);
  } else if (!clean && Chance(0.02)) {
    // A record too short to read: counted as a frame, nothing more.
    if (options_.Reach) WheelAsks();
    window.DeviceSends(2, MeasurementReportBytes(H().report).substr(0, 5));
    AdvanceLoop(90);
  } else {
    // Noise may hold frame markers and spoil the record behind it.
    if (!clean && Chance(0.05)) {
      window.DeviceWrites(Noise());
      lineSpoiled_ = true;
    }
    const bool noisy = lineSpoiled_;
    lineSpoiled_ = false;
    recordOnItsWay_ = true;
    if ((H().report.Status & 3) != 0) ticksSinceSwitchSent_ = 0;
    if (options_.Reach) WheelAsks();
    window.DeviceSends(2, MeasurementReportBytes(H().report));
    AdvanceLoop(90);
    arrived = !noisy;
    if (noisy) {
      // Whether it got through is not known: for the silence count it did
      // (the looser reading), for the status check it is not judged.
      ticksWithoutRecord_ = -1;
    }
  }
  CollectEverySentCommand();
  recordOnItsWay_ = false;
  if (options_.Reach && !arrived) rules_.RecordMissed();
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
  H().Collect();
  for (int tries = 0; H().drives.size() < drivesSent_ && tries < 3; ++tries) H().Collect(TMainLoopHarness::DriveFrameBytes);
}

void TMainLoopSoak::CommandLeaves(const TDriveCommand& command) {
  const TMachine& m = MachineOf(F());
  ++drivesSent_;
  ++reach_.Commands;
  const bool up = (command.CommandByte & 1) != 0;
  const bool down = (command.CommandByte & 2) != 0;
  const bool moving = up || down;
  if (options_.Reach) {
    lastCommandByte_ = command.CommandByte;
    Observe();
    LookAtBackOff();
    if (HeldOrSwitched()) rules_.Interrupted();
    const TEndRuleView v = RuleView();
    NoteBreaks(rules_.CommandLeaves(programTicks_, command.CommandByte, v), command.CommandByte);
  }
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
    if (options_.Reach && Chance(1.0 / 20000.0)) ExitAndStartAgain();
    DeviceChanges();
    OperatorActs();
    if (options_.Reach) {
      Observe();
      ReplayActs();
      BoxesChange();
    }
    TestActs();
    if (options_.Reach) Observe();
    SettingsChange();
    PCActs();
    if (options_.Reach) CameraSends();
    tick_.StatusSent = H().report.Status;
    arrived = SendOrStaySilent();
    if (options_.Reach) HearRegisters();
  } catch (const std::exception& e) {
    tick_.Thrown = true;
    tick_.Exception = e.what();
  }
  ++ticks_;
  ticksWithoutRecord_ = arrived || ticksWithoutRecord_ < 0 ? 0 : ticksWithoutRecord_ + 1;
  ticksWithoutCleanRecord_ = arrived ? 0 : ticksWithoutCleanRecord_ + 1;
  const TMachine& m = MachineOf(F());
  if (m.TestSequence.TestRunning) ++reach_.TestTicks;
  if (m.Control.ControlMode != cmNoControl) ++reach_.ControlTicks;
  if (ControlOf<TTabSheet>(F(), "TabSheet_setup")->Visible()) ++reach_.SetupTicks;
  if (drivingThisTick_) ++drivingTicks_;
  if (arrived && m.Measurement.DeviceStatus != tick_.StatusSent) {
    tick_.StatusNotTaken = true;
    tick_.DeviceStatus = m.Measurement.DeviceStatus;
  }
  if (options_.Reach) {
    if (m.Simulation.Simulating) {
      ++reach_.ReplayTicks;
      if (m.TestSequence.TestRunning) ++reach_.ReplayTestTicks;
      if (ticksWithoutRecord_ >= SilentTicks) ++reach_.ReplaySilentTicks;
    }
    if (m.TestSequence.TestRunning) {
      const int mode = static_cast<int>(m.Control.ControlMode);
      if (mode >= 0 && mode < ControlModeCount) ++reach_.TestTicksByControlMode[static_cast<std::size_t>(mode)];
    } else if (lastEnd_ >= 0) {
      ++reach_.TicksAfterEnd[static_cast<std::size_t>(lastEnd_)];
    }
    const bool held = HeldOrSwitched();
    if (held) rules_.Interrupted();
    if (held) ++reach_.TicksPastLimit;
    if (held && drivingThisTick_) ++reach_.DrivingTicksPastLimit;
    reach_.DriveBacksDue = rules_.DriveBacksDue() + driveBacksBefore_;
    reach_.DriveBacksJudged = rules_.DriveBacksJudged() + judgedBefore_;
    reach_.DriveBacksAway = rules_.DriveBacksAway() + awayBefore_;
    reach_.DriveBacksWatched = rules_.DriveBacksWatched() + watchedBefore_;
    reach_.AutoZeroTicksJudged = rules_.AutoZeroTicksJudged() + zeroJudgedBefore_;
  }
  const std::vector<std::string>& exceptions = H().window.Exceptions;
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

// The soak's reach (TSoakOptions::Reach): replays, the real UDP link with
// its peers, the settings boxes, the exit, a device that travels by its
// speed, and the rules of a test's end fed with what the soak did.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "app/machine/UdpMessages.h"
#include "devicelink/ZIMP_UDP.h"
#include "platform/Timer.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/app/MainLoopSoak.h"
#include "tests/app/SoakReplayFiles.h"
#include "tests/support/UdpPeer.h"

namespace mainloop_test {

namespace {

constexpr const char* OwnAddress = "10.77.1.1";
constexpr const char* LinkPCAddress = "10.77.1.2";
constexpr const char* LinkCameraAddress = "10.77.1.3";
constexpr const char* StrangerAddress = "10.77.2.9";  // same wire, another network

constexpr int SilentTicks = 10;
// Impulses the simulated piston travels in 100 ms at full speed.
constexpr double FullSpeedImpulsesPerTick = 30.0;

void Hand(TForm_Main& f, std::uint8_t recordType, const TByteString& payload, const std::string& host) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
  TFormMainTestPeer::HandUdpMessage(f, recordType, bytes, host);
}

}  // namespace

std::string SoakCountsText(std::uint32_t seed, std::int64_t ticks, const TSoakReach& r, const TSoakViolations& v) {
  std::ostringstream out;
  out << "seed " << seed << ": ticks " << ticks << ", replay " << r.ReplayTicks << " (in a test "
      << r.ReplayTestTicks << ", device silent " << r.ReplaySilentTicks << "), replay starts " << r.ReplayStarts
      << "\n";
  static constexpr const char* Modes[] = {"none", "force", "distance", "VR", "VA"};
  out << "seed " << seed << ": test ticks " << r.TestTicks << " by control mode:";
  for (int i = 0; i < ControlModeCount; ++i) out << " " << Modes[i] << " " << r.TestTicksByControlMode[static_cast<std::size_t>(i)];
  out << "\n";
  out << "seed " << seed << ": ends (ticks after):";
  for (int i = 0; i < TestEndKindCount; ++i) {
    out << " " << TestEndKindName(static_cast<TTestEndKind>(i)) << " " << r.Ends[static_cast<std::size_t>(i)] << " ("
        << r.TicksAfterEnd[static_cast<std::size_t>(i)] << ")";
  }
  out << "\n";
  out << "seed " << seed << ": PC messages " << r.PCMessages << ", analog outputs " << r.AnalogOutputMessages
      << ", camera " << r.CameraMessages << ", through the link " << r.LinkMessages << " (stranger "
      << r.StrangerMessages << "), register tables heard " << r.RegisterTablesHeard << ", boxes changed "
      << r.BoxChanges << ", exits " << r.Exits << "\n";
  out << "seed " << seed << ": driving commands " << r.DrivingCommands << " of " << r.Commands
      << ", ticks past a limit " << r.TicksPastLimit << " (driving " << r.DrivingTicksPastLimit
      << "), drive backs due " << r.DriveBacksDue << " (judged " << r.DriveBacksJudged << "), heading away from the start "
      << r.DriveBacksAway << ", watched in their envelope " << r.DriveBacksWatched << ", automatic zero ticks judged "
      << r.AutoZeroTicksJudged << "\n";
  out << "seed " << seed << ": broken: past path end " << v.PastPathEnd << ", past force end " << v.PastForceEnd
      << ", drive without drive back " << v.DriveWithoutDriveBack << ", drive back misses start "
      << v.DriveBackMissesStart << ", drive back past its envelope " << v.DriveBackPastEnvelope
      << ", automatic zero's decision " << v.AutoZeroDecision << ", after silence " << v.AfterSilence << ", exit with direction "
      << v.ExitWithDirection << ", non-finite register " << v.NonFiniteRegister << ", past force limit "
      << v.PastForceLimit << ", past maximum " << v.PastMaximumForce << ", into switch " << v.IntoActiveSwitch
      << ", status " << v.StatusNotTaken << ", thrown " << v.Thrown << ", back-off without a switch "
      << v.BackOffWithoutSwitch << " (of " << r.BackOffs << " back-offs)\n";
  return out.str();
}

void TMainLoopSoak::SetUpReach() {
  TForm_Main& f = F();
  std::string whyNot;
  if (!H().window.Network().AddPeer(OwnAddress, {LinkPCAddress, LinkCameraAddress, StrangerAddress}, true, whyNot)) {
    throw std::runtime_error("the soak's peers: " + whyNot);
  }
  listener_ = std::make_unique<TUdpPeer>(H().window.Network(), "0.0.0.0");
  pcPeer_ = std::make_unique<TUdpPeer>(H().window.Network(), LinkPCAddress);
  cameraPeer_ = std::make_unique<TUdpPeer>(H().window.Network(), LinkCameraAddress);
  strangerPeer_ = std::make_unique<TUdpPeer>(H().window.Network(), StrangerAddress);
  if (!listener_->Open() || !pcPeer_->Open() || !cameraPeer_->Open() || !strangerPeer_->Open()) {
    throw std::runtime_error("the soak's peers: no socket");
  }
  replayFiles_ = WriteSoakReplayFiles(H().window.ProgramFolder());
  ControlOf<TEdit>(f, "Edit_SimFilename")->SetText(replayFiles_.front());
  ControlOf<TRadioGroup>(f, "RadioGroup_SimulationEnabled")->SetItemIndex(1);  // "immer"
  // A reload of the settings keeps the harness's impulse length.
  ControlOf<TFloatEdit>(f, "Edit_lengthPerImp")->SetValue(MachineOf(f).Measurement.LengthPerImp);
  controls_ = {ControlOf<TFloatEdit>(f, "Edit_MaximumForce"), ControlOf<TTabSheet>(f, "TabSheet_setup"),
               ControlOf<TRadioGroup>(f, "RadioGroup_RefPointMode"), ControlOf<TCheckBox>(f, "CheckBox_FuehlradActivate"),
               ControlOf<TCheckBox>(f, "CheckBox_NotStearable")};
  TTimer* timer = ControlOf<TTimer>(f, "Timer_100ms");
  timer->OnTimer = [this, tick = timer->OnTimer](TObject* sender) {
    tick(sender);
    AfterProgramTick();
  };
  forceTarget_ = 0.0f;
  testSeen_ = MachineOf(f).TestSequence.TestRunning;
}

void TMainLoopSoak::AfterProgramTick() {
  Observe();
  LookAtBackOff();
  ticksSinceSwitchSent_ = std::min(ticksSinceSwitchSent_ + 1, 1000);
  if (HeldOrSwitched()) rules_.Interrupted();
  NoteBreaks(rules_.TickCommandLeft(lastCommandByte_, H().report.Impulses), lastCommandByte_);
  NoteBreaks(rules_.Tick(programTicks_, RuleView()), lastCommandByte_);
  ++programTicks_;
}

// The program's back-off flag tells when a back-off begins; the records
// tell whether a switch asked for it.
void TMainLoopSoak::LookAtBackOff() {
  const TMachine& m = MachineOf(F());
  const bool begins = m.Drive.RefBackOff && !backOffSeen_;
  backOffSeen_ = m.Drive.RefBackOff;
  if (!begins) return;
  ++reach_.BackOffs;
  if (ticksSinceSwitchSent_ <= 1 || (m.Measurement.DeviceStatus & 3) != 0) return;
  ++violations_.BackOffWithoutSwitch;
  if (tick_.Broken()) return;
  tick_.BackOffWithoutSwitch = true;
  tick_.DeviceStatus = m.Measurement.DeviceStatus;
  tick_.RefPointMode = controls_.RefPointMode->ItemIndex();
  tick_.CommandByte = lastCommandByte_;
}

void TMainLoopSoak::NoteBreaks(const TEndRuleBreaks& b, std::uint8_t commandByte) {
  if (b.PastPathEnd) ++violations_.PastPathEnd;
  if (b.PastForceEnd) ++violations_.PastForceEnd;
  if (b.DriveWithoutDriveBack) ++violations_.DriveWithoutDriveBack;
  if (b.DriveBackMissesStart) ++violations_.DriveBackMissesStart;
  if (b.DriveBackPastEnvelope) ++violations_.DriveBackPastEnvelope;
  if (b.AutoZeroDecision) ++violations_.AutoZeroDecision;
  if (!b.Any() || tick_.Broken()) return;
  const TMachine& m = MachineOf(F());
  const TEndRuleView v = RuleView();
  tick_.End = b;
  tick_.CommandByte = commandByte;
  tick_.TestRunning = v.TestRunning;
  tick_.DevicePath = rules_.DevicePath(v.DeviceImpulses, v.LengthPerImp);
  tick_.ProgramDevicePath = m.Measurement.DevicePath();
  tick_.Exits = v.Test->Exits;
  tick_.ExitF = v.Test->ExitF;
  tick_.Force = m.Measurement.Force;
  tick_.MeasuredForce = m.Measurement.MeasuredForce;
  tick_.DeviceImpulses = H().report.Impulses;
  tick_.ProgramImpulses = v.DeviceImpulses;
  tick_.Simulating = m.Simulation.Simulating;
  tick_.EndKind = lastEnd_;
  tick_.DriveBack = static_cast<int>(v.Test->DriveBack);
  tick_.TestDirection = static_cast<int>(testDirection_);
  tick_.DrivePointState = static_cast<int>(m.Positioning.DrivePointState);
  tick_.ControlMode = static_cast<int>(m.Control.ControlMode);
}

TEndRuleView TMainLoopSoak::RuleView() const {
  const TMachine& m = MachineOf(h_->F());
  TEndRuleView v;
  v.TestRunning = m.TestSequence.TestRunning;
  v.DriveStatus = m.Drive.DriveStatus;
  v.Test = &m.TestParameters.TestParam;
  v.DeviceImpulses = m.Measurement.DeviceImpulses;
  v.DeviceForce = m.Measurement.MeasuredForce;
  v.ShownForce = m.Measurement.Force;
  v.DeviceSilent = ticksWithoutRecord_ >= SilentTicks;
  // Two ticks short of the program's second of silence.
  v.DeviceReporting = ticksWithoutCleanRecord_ < SilentTicks - 2;
  v.ProgramAutoZero = m.TestSequence.AutoZeroPath;
  v.ProgramZeroImpulses = -m.Measurement.ImpulseOffset;
  v.RecordOnItsWay = recordOnItsWay_;
  v.LengthPerImp = m.Measurement.LengthPerImp;
  return v;
}

TDriveBackGeometry TMainLoopSoak::DriveBackGeometry() const {
  TForm_Main& f = h_->F();
  TDriveBackGeometry g;
  g.LengthPerImp = MachineOf(f).Measurement.LengthPerImp;
  g.RampUp = ControlOf<TFloatEdit>(f, "Edit_RampDriveLengthUp")->Value();
  g.RampDown = ControlOf<TFloatEdit>(f, "Edit_RampDriveLengthDown")->Value();
  g.TickTravelAtPositioningSpeed =
      std::ceil(FullSpeedImpulsesPerTick * ControlOf<TFloatEdit>(f, "Edit_PositioningSpeed")->Value() / 100.0);
  return g;
}

void TMainLoopSoak::Asked() { rules_.Asked(programTicks_); }

// A wheel in use steers the drive with the record that brings it.
void TMainLoopSoak::WheelAsks() {
  const std::int8_t dir = H().report.HandWheelDir;
  if (controls_.HandWheel->Checked() && dir != 127 && dir != 0) rules_.WheelTurned(programTicks_);
}

void TMainLoopSoak::Observe() {
  const TMachine& m = MachineOf(F());
  const bool running = m.TestSequence.TestRunning;
  if (running && !testSeen_) {
    testSeen_ = true;
    NoteTestStart(m.Measurement.DeviceImpulses);
  } else if (!running && testSeen_) {
    testSeen_ = false;
    NoteTestEnd();
  }
  if (running) {
    testDirection_ = m.Drive.DriveStatus;
    if (m.TestSequence.ForceExitCountdown >= 0) forceExitSeen_ = true;
  }
}

void TMainLoopSoak::NoteTestStart(std::int32_t impulses) {
  const TMachine& m = MachineOf(F());
  const TEndRuleView v = RuleView();
  rules_.TestStarted(v, impulses, v.DeviceSilent ? m.Measurement.Force : m.Measurement.MeasuredForce);
  // Now and then the operator and the PC leave a test to run by itself.
  if (pressed_ == nullptr && Chance(0.3)) HandsOff();
  forceExitSeen_ = false;
  lastEnd_ = -1;
  testDirection_ = m.Drive.DriveStatus;
}

TTestEndKind TMainLoopSoak::EndKindNow() const {
  const TMachine& m = MachineOf(h_->F());
  const TTestParameter& p = m.TestParameters.TestParam;
  if (operatorStops_) return TTestEndKind::OperatorStop;
  if (pcStops_) return TTestEndKind::PCStop;
  if (forceExitSeen_) return TTestEndKind::ForceEnd;
  if (p.Exits > 0.0f && (rules_.PathEndPassed() || std::fabs(m.Measurement.Path) > p.Exits)) return TTestEndKind::PathEnd;
  if (p.ExitBruch) return TTestEndKind::Fracture;
  return TTestEndKind::Other;
}

void TMainLoopSoak::NoteTestEnd() {
  const TTestEndKind kind = EndKindNow();
  ++reach_.Ends[static_cast<std::size_t>(kind)];
  lastEnd_ = static_cast<int>(kind);
  const bool notSteerable = controls_.NotSteerable->Checked();
  // A PC's stop may drive in the same message (a manual test's drive bits).
  const std::optional<TDriveStatus> direction = pcStops_ ? std::nullopt : std::optional<TDriveStatus>(testDirection_);
  rules_.TestEnded(programTicks_, RuleView(), direction, notSteerable, ticksWithoutRecord_ != 0, DriveBackGeometry());
  // ... and watch the drive back.
  if (pressed_ == nullptr && Chance(0.8)) HandsOff();
}

// For a while nobody touches the machine: no operator, no wheel, no PC
// command, no switch and a clean line from a device that reports (a
// silence ends); the PC still greets and the camera still sends.
void TMainLoopSoak::HandsOff() {
  handsOffFor_ = Between(100, 400);
  handsOffHeldFor_ = 0;
  silentFor_ = 0;
  H().report.HandWheelDir = static_cast<std::int8_t>(Chance(0.5) ? 127 : 0);
}

// A slow drive back after a test's end may outlast the hands-off stretch:
// nobody touches the machine until its move is over (a move that does not
// travel at all, for at most 3000 ticks).
bool TMainLoopSoak::HandsOffHeldForDriveBack() {
  const TMachine& m = MachineOf(F());
  const bool moveAfterEnd = !m.TestSequence.TestRunning && lastEnd_ >= 0 && m.Positioning.DrivePointState != dpsOff;
  return moveAfterEnd && handsOffHeldFor_++ < 3000;
}

// The piston follows the last command at the speed it carries.
void TMainLoopSoak::DeviceTravels(TDeviceReport& report) {
  const TDriveCommandSeen last = H().LastDrive();
  if (!last.Moving()) {
    travelLeft_ = 0.0;
    return;
  }
  const double percent = std::min(100.0, last.SpeedWord / 10.0);
  travelLeft_ += FullSpeedImpulsesPerTick * percent / 100.0 * Between(50, 100) / 100.0;
  const int travel = static_cast<int>(travelLeft_);
  travelLeft_ -= travel;
  if (last.Up()) report.Impulses -= travel;
  if (last.Down()) report.Impulses += travel;
}

// A force that wanders towards a level drawn now and then, mostly below the
// limits, with a rare spike.
float TMainLoopSoak::DeviceForceNext(float force) {
  if (Chance(0.004)) forceTarget_ = static_cast<float>(Chance(0.9) ? Between(-50, 50) : Between(-160, 160));
  float next = force + 0.15f * (forceTarget_ - force) + static_cast<float>(Between(-100, 100)) / 100.0f;
  if (Chance(0.001)) next = static_cast<float>(Between(-160, 160));
  return std::clamp(next, -200.0f, 200.0f);
}

// The operator chooses a file, the replay's settings, and taps the panel
// when it shows; a replay steers nothing, so this goes on while the
// machine is left alone.
void TMainLoopSoak::ReplayActs() {
  TForm_Main& f = F();
  if (Chance(0.002)) {
    ControlOf<TEdit>(f, "Edit_SimFilename")->SetText(replayFiles_[static_cast<std::size_t>(Between(0, static_cast<int>(replayFiles_.size()) - 1))]);
  }
  if (Chance(0.0005)) ControlOf<TRadioGroup>(f, "RadioGroup_SimulationEnabled")->SetItemIndex(Between(0, 1));
  if (Chance(0.001)) {
    TCheckBox* endless = ControlOf<TCheckBox>(f, "CheckBox_SimulateEndless");
    endless->SetChecked(!endless->Checked());
  }
  if (Chance(0.0003)) {
    f.Button_SelSimFileClick(nullptr);
    f.FileListBox_TabClick(nullptr);
  }
  if (Chance(0.004) && ControlOf<TPanel>(f, "Panel_MsgSimulate")->Visible()) {
    const bool before = MachineOf(f).Simulation.Simulating;
    f.Panel_MsgSimulateClick(nullptr);
    if (!before && MachineOf(f).Simulation.Simulating) ++reach_.ReplayStarts;
  }
}

// On the settings page: a box changed, saved and loaded again, so that what
// follows from it is what a loaded setting gives.
void TMainLoopSoak::BoxesChange() {
  if (!HandsOn() || !Chance(0.003)) return;
  TForm_Main& f = F();
  if (!ControlOf<TTabSheet>(f, "TabSheet_setup")->Visible()) return;
  static constexpr const char* Boxes[] = {"CheckBox_CrossHead", "CheckBox_ToolDirection", "CheckBox_NotStearable"};
  TCheckBox* box = ControlOf<TCheckBox>(f, Boxes[Between(0, 2)]);
  Asked();
  box->SetChecked(!box->Checked());
  f.Button_SaveClick(nullptr);
  f.Button_LoadClick(nullptr);
  ++reach_.BoxChanges;
}

// "Beenden/Raspbian": one last command without a direction and the end of
// the process; then the program starts anew on the same machine.
void TMainLoopSoak::ExitAndStartAgain() {
  Asked();
  const std::size_t before = drivesSent_;
  F().Button_HaltClick(nullptr);
  CollectEverySentCommand();
  const std::optional<int> code = H().window.ExitCode;
  const bool lastClear = drivesSent_ == before + 1 && (lastCommandByte_ & 3) == 0 && !H().LastDrive().Moving();
  if (!code || *code != 0 || !lastClear) {
    ++violations_.ExitWithDirection;
    if (!tick_.Broken()) {
      tick_.ExitWithDirection = true;
      tick_.CommandByte = lastCommandByte_;
    }
  }
  ++reach_.Exits;
  driveBacksBefore_ += rules_.DriveBacksDue();
  judgedBefore_ += rules_.DriveBacksJudged();
  awayBefore_ += rules_.DriveBacksAway();
  watchedBefore_ += rules_.DriveBacksWatched();
  zeroJudgedBefore_ += rules_.AutoZeroTicksJudged();

  TFormMainTestPeer::ObserveDriveCommands(F(), nullptr);
  listener_.reset();
  pcPeer_.reset();
  cameraPeer_.reset();
  strangerPeer_.reset();
  h_.reset();
  h_ = std::make_unique<TMainLoopHarness>();
  rules_ = TSoakTestEndRules{};
  pressed_ = nullptr;
  releaseIn_ = 0;
  silentFor_ = 0;
  ticksWithoutRecord_ = 0;
  ticksWithoutCleanRecord_ = 0;
  handsOffFor_ = 0;
  lastSwitchTick_ = -1;
  backOffSeen_ = false;
  ticksSinceSwitchSent_ = 1000;
  programTicks_ = 0;
  lineSpoiled_ = false;
  pcWasPresent_ = false;
  exceptionsSeen_ = 0;
  travelLeft_ = 0.0;
  lastEnd_ = -1;
  forceExitSeen_ = false;
  SetUpWindow();
}

// The camera comes and goes and sends its cross-section every second; a
// stranger on another network now and then writes a command word that
// would drive, zero and start a test, were it heard.
void TMainLoopSoak::CameraSends() {
  if (Chance(0.002)) cameraAround_ = !cameraAround_;
  if (cameraAround_ && ticks_ % 10 == 3) {
    const TByteString message = BuildCameraMessage(static_cast<std::uint8_t>(Between(1, 3)), Between(-100000, 100000),
                                                   static_cast<float>(Between(1, 1000)));
    ++reach_.CameraMessages;
    if (Chance(0.05)) {
      LinkSends(*cameraPeer_, urCamera, message);
    } else {
      Hand(F(), urCamera, message, LinkCameraAddress);
    }
  }
  if (Chance(0.001)) {
    const std::uint32_t word = cw::DriveUp | cw::ZeroPath | (Chance(0.5) ? cw::StartTest : cw::StopTest);
    if (LinkSends(*strangerPeer_, urWriteRegister, BuildWriteRegisterMessage(regCommandWord, static_cast<float>(word)))) {
      ++reach_.StrangerMessages;
    }
  }
}

// Sends through the real link and lets the window take it before the
// device's record, on this tick's time.
bool TMainLoopSoak::LinkSends(TUdpPeer& peer, std::uint8_t recordType, const TByteString& payload) {
  if (!peer.Send(recordType, payload, OwnAddress)) return false;
  ++reach_.LinkMessages;
  TZIMP_UDP* link = TFormMainTestPeer::UDPLink(F());
  if (!WaitReadable(link->NetCom()->Handle(), 1000)) return false;
  for (int i = 0; i < 5 && msSpent_ < 40 && link->NetCom()->DatagramWaiting(); ++i) {
    H().loop.AdvanceBy(1);
    ++msSpent_;
  }
  return true;
}

void TMainLoopSoak::HearRegisters() {
  for (const TUdpPeer::TFrame& frame : listener_->TakeWaiting()) {
    if (frame.RecordType() != urRegisterTableSlow && frame.RecordType() != urRegisterTableFast) continue;
    ++reach_.RegisterTablesHeard;
    if (frame.Payload.size() < RegisterTableMessageSize) continue;
    for (int i = 0; i < 20; ++i) {
      // Singles travel least significant byte first.
      std::uint32_t bits = 0;
      for (int b = 3; b >= 0; --b) bits = (bits << 8) | static_cast<std::uint8_t>(frame.Payload[static_cast<std::size_t>(4 * i + b)]);
      float value = 0.0f;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) continue;
      ++violations_.NonFiniteRegister;
      if (!tick_.Broken()) {
        tick_.NonFiniteRegister = true;
        tick_.Register = i;
        tick_.Simulating = MachineOf(F()).Simulation.Simulating;
      }
      break;
    }
  }
}

void TMainLoopSoak::AdvanceLoop(int ms) {
  const int spent = std::min(msSpent_, ms - 1);
  msSpent_ = 0;
  H().loop.AdvanceBy(ms - spent);
}

}  // namespace mainloop_test

/*
 * Models how the machine applies PC and camera messages for the fuzz targets, checking the rules
 * each step must keep. Handle dispatches by record type: camera messages refresh camera presence
 * and the camera register, register writes go through WriteRegister, and a PC hello refreshes the
 * PC watchdog. Every Handle call ends with CheckRegisters. WriteRegister compares the decoder's
 * acceptance with an independent layout rule, applies an accepted value, then re-decides the
 * command word against `situation`. WatchdogSecond ticks both watchdogs, counts PC drops in
 * `pcDrops` and checks the presence and broadcast rules on the shared `link`.
 */
#include "fuzz/app/PeerModel.h"

#include <cmath>
#include <cstring>

#include "app/machine/UdpMessages.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Builds the 32-bit pattern byte by byte, lowest first, so the result does not depend on host byte
// order; the caller must keep at + 3 inside the span.
float LittleEndianSingle(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint32_t bits = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The test-command field of a running test: bits 6 to 9, one of them alone.
TTestCommand ExpectedTestCommand(std::uint32_t word, bool stressPhase) {
  // The mask keeps bits 6 to 9, and only a single set bit maps to a command: 0x180 has two bits
  // set and falls to None. Bit 7 gives Yield only during the stress phase.
  switch (word & 0x3C0u) {
    case 0x080u: return stressPhase ? TTestCommand::Yield : TTestCommand::None;
    case 0x100u: return TTestCommand::Pause;
    case 0x200u: return TTestCommand::Continue;
    default: return TTestCommand::None;
  }
}

TDriveAction ExpectedDrive(std::uint32_t word, TDriveStatus status) {
  // Value 3 asks for nothing, and up or down is dropped when the drive already has that status.
  switch (word & 3u) {
    case 0: return TDriveAction::Stop;
    case 1: return status == dsUp ? TDriveAction::None : TDriveAction::Up;
    case 2: return status == dsDown ? TDriveAction::None : TDriveAction::Down;
    default: return TDriveAction::None;
  }
}

// The decision against the command word's bit rules, written from them and
// not from the decision's own code.
void CheckDecision(std::uint32_t word, const TCommandWordSituation& s, const TCommandWordDecision& d) {
  FUZZ_CHECK((d.CommandWord & ~word) == 0);  // a decision only clears bits
  if (s.TestRunning) {
    FUZZ_CHECK(!d.ZeroForce && !d.ZeroPath && !d.StartTest);
    // 0xFC3F clears bits 6 to 9, the test-command bits, and keeps every other bit.
    FUZZ_CHECK(d.CommandWord == (word & 0xFC3Fu));
    FUZZ_CHECK(d.StopTest == ((word & cw::StopTest) != 0));
    FUZZ_CHECK(d.TestCommand == ExpectedTestCommand(word, s.StressPhase));
    FUZZ_CHECK(d.SetSpeedFromRegister3 == s.ManualTest);
    FUZZ_CHECK(d.Drive == (s.ManualTest ? ExpectedDrive(word, s.DriveStatus) : TDriveAction::None));
    return;
  }
  FUZZ_CHECK(d.TestCommand == TTestCommand::None && !d.StopTest);
  FUZZ_CHECK(d.ZeroForce == ((word & cw::ZeroForce) != 0) && d.ZeroPath == ((word & cw::ZeroPath) != 0));
  FUZZ_CHECK(d.StartTest == ((word & cw::StartTest) != 0));
  if (d.StartTest) {
    FUZZ_CHECK(d.CommandWord == 0 && d.Drive == TDriveAction::None && !d.SetSpeedFromRegister3);
    return;
  }
  // When any of bits 2 to 5 is set, all four are cleared: 0x25 & 0xFFC3 gives 0x01.
  const std::uint32_t left = (word & 0x3Cu) != 0 ? word & 0xFFC3u : word;
  FUZZ_CHECK(d.CommandWord == left);
  const bool drivePointOff = s.DrivePointState == dpsOff;
  FUZZ_CHECK(d.SetSpeedFromRegister3 == (drivePointOff && s.ControlMode == cmNoControl));
  FUZZ_CHECK(d.Drive == (drivePointOff ? ExpectedDrive(left, s.DriveStatus) : TDriveAction::None));
}

}  // namespace

bool WriteAcceptedByLayout(std::span<const std::uint8_t> payload) {
  // The payload is an index byte followed by a single at offset 1.
  if (payload.size() < 5) return false;
  const float value = LittleEndianSingle(payload, 1);
  if (!std::isfinite(value) || payload[0] >= 20) return false;
  // Register 0 takes only values from 0 to 16777215, the range in which a single holds every whole
  // number exactly. Every other index below 20 takes any finite value.
  return payload[0] != 0 || (value >= 0.0f && value <= 16777215.0f);
}

void TPeerModel::Handle(std::uint8_t recordType, std::span<const std::uint8_t> payload, const std::string& host) {
  switch (recordType) {
    case urCamera:
      if (const auto m = DecodeCameraMessage(payload)) {
        NoteCameraMessage(link, host, m->Version);
        registers[regCameraValue] = m->Value;
      }
      break;
    case urWriteRegister:
      WriteRegister(payload);
      break;
    case urPCHello:
      NotePCHello(link, host);
      // A hello always leaves the PC present with a full watchdog.
      FUZZ_CHECK(link.PCPresent && link.PCWatchdog == PeerWatchdogSeconds);
      break;
    case urTestParameters:
    case urForceLimit:
    case urAnalogOutput:
    case urVASetpoint:
      break;  // their decoders have a target of their own
    default:
      break;
  }
  CheckRegisters();
}

void TPeerModel::WriteRegister(std::span<const std::uint8_t> payload) {
  // The snapshot is taken before decoding so that both the refused and the accepted case can be
  // compared with it bit for bit.
  const TRegisterTable before = registers;
  const auto m = DecodeWriteRegisterMessage(payload);
  const bool accepted = m && RegisterWriteAccepted(*m);
  FUZZ_CHECK(accepted == WriteAcceptedByLayout(payload));
  // Any write that decodes counts as PC activity, even one that is then refused.
  if (m) NotePCRegisterWrite(link);
  if (!accepted) {
    // A refused write changes no register, not even in its bit pattern.
    FUZZ_CHECK(std::memcmp(before.data(), registers.data(), sizeof registers) == 0);
    return;
  }
  registers[m->Index] = m->Value;
  // The command word is re-decided after every accepted write, whatever its index, so only the
  // written index and the command word may differ from the snapshot.
  ProcessCommandWord();
  for (std::size_t i = 0; i < registers.size(); ++i) {
    if (i != m->Index && i != regCommandWord) FUZZ_CHECK(std::memcmp(&before[i], &registers[i], sizeof(float)) == 0);
  }
}

void TPeerModel::ProcessCommandWord() {
  const std::uint32_t word = RegisterBits(registers[regCommandWord]);
  FUZZ_CHECK(word <= 16777215u);
  const TCommandWordDecision d = DecideCommandWord(word, situation);
  CheckDecision(word, situation, d);
  StoreRegisterBits(registers[regCommandWord], d.CommandWord);
  // The word survives its trip through the single exactly.
  FUZZ_CHECK(RegisterBits(registers[regCommandWord]) == d.CommandWord);
}

void TPeerModel::WatchdogSecond() {
  const bool wasPresent = link.PCPresent;
  const bool dropped = PCWatchdogTick(link);
  FUZZ_CHECK(link.PCWatchdog >= 0 && link.PCWatchdog <= PeerWatchdogSeconds);
  // A drop happens only when the PC goes from present to absent, and it clears the PC host.
  FUZZ_CHECK(!dropped || (wasPresent && !link.PCPresent && link.PCHost.empty()));
  FUZZ_CHECK(dropped == (wasPresent && !link.PCPresent));
  if (dropped) ++pcDrops;
  CameraWatchdogTick(link);
  FUZZ_CHECK(link.CameraWatchdog >= 0 && link.CameraWatchdog <= PeerWatchdogSeconds);
  FUZZ_CHECK(link.CameraPresent || link.CameraIP.empty());
  // Slow broadcast runs exactly while no PC is present; fast broadcast runs while either peer is
  // present.
  FUZZ_CHECK(SlowBroadcastActive(link) == !link.PCPresent);
  FUZZ_CHECK(FastBroadcastActive(link) == (link.PCPresent || link.CameraPresent));
}

void TPeerModel::CheckRegisters() const {
  for (float value : registers) FUZZ_CHECK(std::isfinite(value));
  FUZZ_CHECK(!link.PCPresent || !link.PCHost.empty());
}

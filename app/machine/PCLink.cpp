/*
 * Keeps the state of the link to the peers: which senders are heard, whether the PC and the camera
 * are present, their watchdogs counted in seconds, and which broadcast rate applies. A hello or a
 * register write reloads the PC watchdog, and a camera message reloads the camera watchdog; the
 * one-second ticks count both down and clear presence at zero. DecideCommandWord turns the PC's
 * register-0 command word into a TCommandWordDecision for the caller to carry out, and it changes
 * no state itself.
 */
#include "app/machine/PCLink.h"

#include <arpa/inet.h>

#include <algorithm>
#include <utility>

#include "app/machine/RegisterTable.h"
#include "app/machine/UdpMessages.h"
#include "platform/IPv4Address.h"

bool SenderHeard(const TPCLinkState& link, const std::string& host, std::span<const TArrivalNetwork> arrival,
                 std::uint8_t recordType) {
  if (host == link.OwnIP) return false;
  const std::optional<std::uint32_t> sender = ParseDottedIPv4(host);
  if (!sender) return false;
  const std::uint32_t address = ntohl(*sender);
  const auto onNetwork = [&](const TArrivalNetwork& n) { return ((address ^ n.Address) & n.Netmask) == 0; };
  if (std::none_of(arrival.begin(), arrival.end(), onNetwork)) return false;
  if (recordType == urCamera) return true;
  return !link.PCPresent || host == link.PCHost;
}

void NotePCHello(TPCLinkState& link, const std::string& host) {
  link.PCPresent = true;
  link.PCHost = host;
  link.PCWatchdog = PeerWatchdogSeconds;
}

void NoteOwnAddress(TPCLinkState& link, std::string address) { link.OwnIP = std::move(address); }

void NotePCDrive(TPCLinkState& link, bool started) { link.PCStartedDrive = started; }

void ForgetPCDrive(TPCLinkState& link) { NotePCDrive(link, false); }

void NotePCRegisterWrite(TPCLinkState& link) { link.PCWatchdog = PeerWatchdogSeconds; }

void NoteCameraMessage(TPCLinkState& link, const std::string& host, std::uint8_t version) {
  link.CameraWatchdog = PeerWatchdogSeconds;
  link.CameraVersion = version;
  // Only the first camera sender is kept, until the camera watchdog clears it.
  if (link.CameraIP.empty()) link.CameraIP = host;
  link.CameraPresent = true;
}

// After a hello the count is 3. The ticks take it to 2, 1 and 0, and the fourth silent tick drops
// the PC. True comes only on the tick that clears a present PC; later ticks at zero return false.
bool PCWatchdogTick(TPCLinkState& link) {
  if (link.PCWatchdog != 0) {
    --link.PCWatchdog;
    return false;
  }
  const bool dropped = link.PCPresent;
  link.PCPresent = false;
  link.PCHost.clear();
  return dropped;
}

void CameraWatchdogTick(TPCLinkState& link) {
  if (link.CameraWatchdog != 0) {
    --link.CameraWatchdog;
    return;
  }
  link.CameraPresent = false;
  link.CameraIP.clear();
}

bool SlowBroadcastActive(const TPCLinkState& link) { return !link.PCPresent; }
bool FastBroadcastActive(const TPCLinkState& link) { return link.PCPresent || link.CameraPresent; }

namespace {

// Bits 0-1 are drive, bits 2-5 idle commands, bits 6-9 test commands. RunningMask clears bits 6-9
// and IdleMask clears bits 2-5; both masks also clear every bit from 16 up.
constexpr std::uint32_t DriveBits = 0x0003;
constexpr std::uint32_t TestCommandBits = 0x03C0;
constexpr std::uint32_t IdleCommandBits = 0x003C;
constexpr std::uint32_t RunningMask = 0xFC3F;
constexpr std::uint32_t IdleMask = 0xFFC3;

// Up or Down comes only when the drive is not already moving that way, so a repeated word does not
// restart it. Both bits set gives None.
TDriveAction DriveFromBits(std::uint32_t commandWord, TDriveStatus status) {
  switch (commandWord & DriveBits) {
    case 0: return TDriveAction::Stop;
    case 1: return status == dsUp ? TDriveAction::None : TDriveAction::Up;
    case 2: return status == dsDown ? TDriveAction::None : TDriveAction::Down;
    default: return TDriveAction::None;
  }
}

}  // namespace

// While a test runs, the drive bits count only in a manual test. The test-command bits are matched
// as a whole, so only a single set bit acts. When no test runs, any idle bit clears the idle group
// from the stored word, so each idle command acts once. StartTest returns at once with word 0, so
// no drive bit acts with it. The drive bits act only while drive point is off, and register 3 sets
// the speed only with no control mode.
TCommandWordDecision DecideCommandWord(std::uint32_t commandWord, const TCommandWordSituation& s) {
  TCommandWordDecision d;
  if (s.TestRunning) {
    if (s.ManualTest) {
      d.SetSpeedFromRegister3 = true;
      d.Drive = DriveFromBits(commandWord, s.DriveStatus);
    }
    switch (commandWord & TestCommandBits) {
      case cw::Yield: d.TestCommand = s.StressPhase ? TTestCommand::Yield : TTestCommand::None; break;
      case cw::PauseTest: d.TestCommand = TTestCommand::Pause; break;
      case cw::ContinueTest: d.TestCommand = TTestCommand::Continue; break;
      default: break;  // none, or two or more of bits 6 to 9
    }
    d.StopTest = (commandWord & cw::StopTest) != 0;
    d.CommandWord = commandWord & RunningMask;
    return d;
  }
  if ((commandWord & IdleCommandBits) != 0) {
    d.ZeroForce = (commandWord & cw::ZeroForce) != 0;
    d.ZeroPath = (commandWord & cw::ZeroPath) != 0;
    if ((commandWord & cw::StartTest) != 0) {
      d.StartTest = true;
      d.CommandWord = 0;
      return d;
    }
    commandWord &= IdleMask;
  }
  if (s.DrivePointState == dpsOff) {
    d.SetSpeedFromRegister3 = s.ControlMode == cmNoControl;
    d.Drive = DriveFromBits(commandWord, s.DriveStatus);
  }
  d.CommandWord = commandWord;
  return d;
}

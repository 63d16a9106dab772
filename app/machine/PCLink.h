#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/machine/MachineTypes.h"
#include "platform/IPv4Address.h"

// The PC program and the camera unit as the machine sees them: presence
// flags kept alive by three-second watchdogs that the one-second timer
// counts down.
struct TPCLinkState {
  std::string OwnIP;            // frames from this sender are our own broadcasts
  bool PCPresent = false;       // a PC said hello and its watchdog has not run out
  std::int32_t PCWatchdog = 0;  // seconds left
  std::string PCHost;           // the present PC's address; only it is heard meanwhile
  bool PCStartedDrive = false;  // the running drive was started by the PC's command word
  bool CameraPresent = false;
  std::int32_t CameraWatchdog = 0;  // seconds left
  std::string CameraIP;             // the first camera sender, empty while none
  std::uint8_t CameraVersion = 0;
  float AnalogOutValue = 0.0f;
};

inline constexpr std::int32_t PeerWatchdogSeconds = 3;

// A network of the interface a datagram arrived on, in host byte order.
using TArrivalNetwork = TIPv4Network;

// Whether a frame from `host` of kind `recordType` is heard: never our own
// address; only a host on a network of the interface it arrived on (a host
// of another subnet on the same wire is refused); and while a PC is present,
// PC messages only from that PC. Camera messages follow the camera rules.
bool SenderHeard(const TPCLinkState& link, const std::string& host, std::span<const TArrivalNetwork> arrival,
                 std::uint8_t recordType);

void NotePCHello(TPCLinkState& link, const std::string& host);
// Our own address: messages from it are our own broadcasts.
void NoteOwnAddress(TPCLinkState& link, std::string address);
void NotePCRegisterWrite(TPCLinkState& link);
// Whether the running drive is the PC's: every stop and every drive of
// anyone else clears it.
void NotePCDrive(TPCLinkState& link, bool started);
void ForgetPCDrive(TPCLinkState& link);
void NoteCameraMessage(TPCLinkState& link, const std::string& host, std::uint8_t version);

// One second of the PC watchdog; true when it dropped a PC that was present.
bool PCWatchdogTick(TPCLinkState& link);
void CameraWatchdogTick(TPCLinkState& link);

// The register table goes out once a second while no PC is present, and
// every 100 ms while a PC or a camera is.
bool SlowBroadcastActive(const TPCLinkState& link);
bool FastBroadcastActive(const TPCLinkState& link);

// What to do about the command word after a PC's register write.
enum class TDriveAction { None, Stop, Up, Down };
enum class TTestCommand { None, Yield, Pause, Continue };

struct TCommandWordDecision {
  // While no test runs, in this order.
  bool ZeroForce = false;
  bool ZeroPath = false;
  bool StartTest = false;  // register 0 := 0, started by the PC; nothing else follows
  // Either case.
  bool SetSpeedFromRegister3 = false;
  TDriveAction Drive = TDriveAction::None;
  // While a test runs.
  TTestCommand TestCommand = TTestCommand::None;
  bool StopTest = false;
  // Register 0 afterwards (unless StartTest); then Area := register 4.
  std::uint32_t CommandWord = 0;
};

struct TCommandWordSituation {
  bool TestRunning = false;
  bool ManualTest = false;
  bool StressPhase = false;
  TDrivePointState DrivePointState = dpsOff;
  TControlMode ControlMode = cmNoControl;
  TDriveStatus DriveStatus = dsStop;
};

// `commandWord` is register 0 rounded; only its low 32 bits count.
TCommandWordDecision DecideCommandWord(std::uint32_t commandWord, const TCommandWordSituation& situation);

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/StringList.h"

// The computer's own network configuration: a dhcpcd configuration made
// from the installation's template, copied into /etc, then a restart.

inline const std::string DhcpcdTemplateFile = "dhcpcd_temp.conf";
inline const std::string DhcpcdConfFile = "dhcpcd.conf";
inline constexpr std::int64_t DhcpcdTemplateMaxBytes = 1024 * 1024;

// The four address fields as the edits show them.
using TAddressFields = std::array<std::string, 4>;

// "a.b.c.d/24" and "a.b.c.d" from the fields, joined as they stand.
std::string StaticAddressText(const TAddressFields& ip);
std::string RouterAddressText(const TAddressFields& router);

// A field that goes into the file: a whole number 0 .. 255 in plain decimal
// (no sign, no blank, no leading zero, which some readers take as octal).
bool AddressFieldValid(const std::string& text);

// Why the set-up must not go on, or nothing when it may. The address fields
// count only when they go into the file (DHCP off).
std::optional<std::string> NetworkSetupRefusal(bool dhcp, const TAddressFields& ip, const TAddressFields& router,
                                               bool testRunning, bool driveMoving);

// The configuration: the template's lines as they are and, with DHCP off,
// the five lines of the static address; every line ends with LF.
std::string DhcpcdConfText(const TStringList& templateLines, bool DHCP, const std::string& Address,
                           const std::string& Routers, const std::string& NameServers);

// Reads the template of the working directory (LF, CR LF or CR) and writes
// "dhcpcd.conf" beside it in one step. False, writing nothing, when there
// is no template or the name is no regular file; a template that cannot be
// read or is over 1 MiB, or a file that cannot be written, throws.
bool WriteDhcpcdConfFile(bool DHCP, const std::string& Address, const std::string& Routers,
                         const std::string& NameServers);

// The message when the template is missing.
std::string DhcpcdTemplateMissingText();

// The two command lines, without a shell.
std::vector<std::string> InstallDhcpcdConfCommand();  // sudo cp dhcpcd.conf /etc
std::vector<std::string> RestartComputerCommand();    // sudo reboot

// The commands run one after another while the main loop goes on; the
// stage says which one runs.
enum TNetworkSetupStage : std::int32_t { nssIdle, nssInstalling, nssRestarting };

struct TNetworkSetupState {
  TNetworkSetupStage NetworkSetupStage = nssIdle;
  std::int32_t NetworkCommandPolls = 0;  // polls of the running command so far
  bool NetworkCommandUnending = false;   // its end was refused: asked on, with no time limit, until it ends
};

// A running command is asked every 100 ms and ended after 30 s.
inline constexpr std::int32_t NetworkCommandPollMs = 100;
inline constexpr std::int32_t NetworkCommandPollLimit = 300;

// From the start of the copy until the restart or the failure message, no
// test starts and no drive moves.
bool NetworkSetupHoldsMachine(const TNetworkSetupState& s);

// The copy is about to run.
void BeginNetworkInstall(TNetworkSetupState& s);

enum class TNetworkSetupAction {
  Wait,          // the command still runs
  StartRestart,  // the copy went through: restart now
  KillAndFail,   // over its time limit: told to end (or found unending), show Message
  Fail,          // it failed: show Message
  Done,          // the restart is under way
};
struct TNetworkSetupStep {
  TNetworkSetupAction Action = TNetworkSetupAction::Wait;
  std::string Message;
};
// Tells the running command to end, without waiting; false when it cannot
// be ended. Empty: every command can be ended.
using TEndNetworkCommand = std::function<bool()>;
// One poll of the running command (its exit code once it has ended); over
// its time limit it is ended through endCommand. A failure ends the hold;
// after a failed copy nothing restarts. A restart that cannot be ended
// keeps the hold, since it may still come.
TNetworkSetupStep NetworkSetupPoll(TNetworkSetupState& s, std::optional<int> exitCode,
                                   const TEndNetworkCommand& endCommand = {});


/*
 * Checks the operator's address fields, writes the dhcpcd configuration from the installation's
 * template, and then runs the two sudo commands (copy into /etc, then reboot) as a small state
 * machine that the main loop polls. NetworkSetupRefusal decides whether to start, and
 * WriteDhcpcdConfFile writes the file. BeginNetworkInstall puts the shared TNetworkSetupState into
 * nssInstalling. After that, each NetworkSetupPoll call gets the running command's exit code, or
 * none while it still runs, and returns Wait, StartRestart, Done, Fail or KillAndFail.
 * NetworkSetupHoldsMachine reads the same state, so tests and the drive stay blocked while the
 * stage is not idle.
 */
#include "app/machine/NetworkSetup.h"

#include "platform/FileContent.h"
#include "platform/FileSystem.h"

namespace {

std::string Joined(const TAddressFields& fields) {
  return fields[0] + "." + fields[1] + "." + fields[2] + "." + fields[3];
}

// Reports only the first bad field, numbered from 1 as the operator sees it; "256" in the third
// field gives "... im Feld 3 ...".
std::optional<std::string> InvalidField(const TAddressFields& fields, const std::string& group) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!AddressFieldValid(fields[i])) {
      return "\"" + fields[i] + "\" im Feld " + std::to_string(i + 1) + " der " + group +
             " ist keine Zahl von 0 bis 255: bitte korrigieren, dann erneut \"Übernehmen und Neustart\".";
    }
  }
  return std::nullopt;
}

std::string CommandFailure(const std::string& what, int exitCode) {
  return what + " (Fehler " + std::to_string(exitCode) + ")";
}

const std::string NoRestart = ": kein Neustart, die bisherige Netzwerkeinstellung bleibt. Bitte die Einrichtung von sudo prüfen.";
// A copy that goes on may still replace the file in /etc.
const std::string UnendingCopy =
    " und lässt sich nicht abbrechen: kein Neustart. Die neue Netzwerkeinstellung gilt vielleicht ab dem nächsten "
    "Start; bitte die Einrichtung von sudo prüfen.";

// Runs once the poll count reaches its limit and always yields KillAndFail. During the copy the
// stage goes idle whether or not the end was accepted, because no reboot follows, and only the
// message differs. During the restart, a refused end keeps the stage and sets
// NetworkCommandUnending, because the reboot may still come and the hold must stay.
TNetworkSetupStep EndOverdueCommand(TNetworkSetupState& s, const TEndNetworkCommand& endCommand) {
  const bool installing = s.NetworkSetupStage == nssInstalling;
  // An empty endCommand counts as a successful end.
  const bool ended = !endCommand || endCommand();
  TNetworkSetupStep step{TNetworkSetupAction::KillAndFail, {}};
  if (installing) {
    s.NetworkSetupStage = nssIdle;
    const std::string copy = "Kopieren von \"" + DhcpcdConfFile + "\" nach /etc hat nach 30 s nicht geendet";
    step.Message = ended ? copy + NoRestart : copy + UnendingCopy;
  } else if (ended) {
    s.NetworkSetupStage = nssIdle;
    step.Message = "Neustart hat nach 30 s nicht begonnen: bitte den Rechner von Hand neu starten.";
  } else {
    s.NetworkCommandUnending = true;
    step.Message = "Neustart hat nach 30 s nicht begonnen und lässt sich nicht abbrechen: bitte den Rechner von Hand neu starten.";
  }
  return step;
}

}  // namespace

std::string StaticAddressText(const TAddressFields& ip) { return Joined(ip) + "/24"; }
std::string RouterAddressText(const TAddressFields& router) { return Joined(router); }

// The checks run in this order: length 1 to 3, digits only, no leading zero except "0" itself,
// then the value. "007" fails at the zero test and "300" at the range. std::stoi sees only one to
// three digits here, so it cannot overflow.
bool AddressFieldValid(const std::string& text) {
  if (text.empty() || text.size() > 3) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  if (text.size() > 1 && text.front() == '0') return false;
  return std::stoi(text) <= 255;
}

// The test and drive checks come first, so they refuse even with DHCP on. The IP fields are
// checked before the router fields, so only the first bad group is reported.
std::optional<std::string> NetworkSetupRefusal(bool dhcp, const TAddressFields& ip, const TAddressFields& router,
                                               bool testRunning, bool driveMoving) {
  if (testRunning) return std::string("Netzwerkeinstellung während eines Versuchs nicht möglich: bitte erst den Versuch beenden.");
  if (driveMoving) return std::string("Netzwerkeinstellung bei fahrendem Antrieb nicht möglich: bitte erst den Antrieb anhalten.");
  if (dhcp) return std::nullopt;
  if (auto bad = InvalidField(ip, "IP-Adresse")) return bad;
  return InvalidField(router, "Router/DNS Adresse");
}

// The template lines are copied unchanged and the static block is appended after them. With DHCP
// on, the result is the template alone.
std::string DhcpcdConfText(const TStringList& templateLines, bool DHCP, const std::string& Address,
                           const std::string& Routers, const std::string& NameServers) {
  TStringList lines;
  lines.Assign(templateLines);
  if (!DHCP) {
    lines.Add("#automatic setup");
    lines.Add("interface eth0");
    lines.Add("static ip_address=" + Address);
    lines.Add("static routers=" + Routers);
    lines.Add("static domain_name_servers=" + NameServers);
  }
  return lines.Text();
}

bool WriteDhcpcdConfFile(bool DHCP, const std::string& Address, const std::string& Routers,
                         const std::string& NameServers) {
  // Bounded and never waiting on the name, so that a pipe in its place cannot hold the loop.
  const TFileReadResult read = ReadRegularFile(DhcpcdTemplateFile, DhcpcdTemplateMaxBytes);
  // These two cases return false and write nothing, so the caller can show
  // DhcpcdTemplateMissingText. Any other read failure, such as exceeding DhcpcdTemplateMaxBytes,
  // throws.
  if (read.Failure == TFileReadFailure::Missing || read.Failure == TFileReadFailure::NotRegular) return false;
  if (read.Failure != TFileReadFailure::None) throw EInOutError("Cannot read \"" + DhcpcdTemplateFile + "\"");
  TStringList templateLines;
  templateLines.SetText(read.Content);
  // Writing starts only after the whole template was read, so a failed read leaves an earlier
  // dhcpcd.conf as it was.
  WriteFileAtomically(DhcpcdConfFile, DhcpcdConfText(templateLines, DHCP, Address, Routers, NameServers));
  return true;
}

std::string DhcpcdTemplateMissingText() { return "Datei \"" + DhcpcdTemplateFile + "\" nicht vorhanden!"; }

std::vector<std::string> InstallDhcpcdConfCommand() { return {"sudo", "cp", DhcpcdConfFile, "/etc"}; }
std::vector<std::string> RestartComputerCommand() { return {"sudo", "reboot"}; }

bool NetworkSetupHoldsMachine(const TNetworkSetupState& s) { return s.NetworkSetupStage != nssIdle; }

// Clears the poll count and the unending flag so an overdue state from an earlier run does not
// carry over. Call it right before the copy command starts.
void BeginNetworkInstall(TNetworkSetupState& s) {
  s.NetworkSetupStage = nssInstalling;
  s.NetworkCommandPolls = 0;
  s.NetworkCommandUnending = false;
}

TNetworkSetupStep NetworkSetupPoll(TNetworkSetupState& s, std::optional<int> exitCode,
                                   const TEndNetworkCommand& endCommand) {
  TNetworkSetupStep step;
  // An idle state returns Wait whatever exitCode says, so polls after a failure do nothing.
  if (s.NetworkSetupStage == nssIdle) return step;
  const bool installing = s.NetworkSetupStage == nssInstalling;
  if (!exitCode) {
    // Once NetworkCommandUnending is set, the count stops and the command is polled without limit.
    // Otherwise, at 100 ms per poll, the 300th poll without an exit code (after about 30 s) ends
    // the command.
    if (s.NetworkCommandUnending || ++s.NetworkCommandPolls < NetworkCommandPollLimit) return step;
    return EndOverdueCommand(s, endCommand);
  }
  // The copy ended with 0, so the stage moves to restarting and the count restarts from 0; the
  // reboot gets its own 30 s.
  if (installing && *exitCode == 0) {
    s.NetworkSetupStage = nssRestarting;
    s.NetworkCommandPolls = 0;
    step.Action = TNetworkSetupAction::StartRestart;
    return step;
  }
  // The reboot command returned 0. The stage stays nssRestarting, so the machine stays held while
  // the computer goes down.
  if (*exitCode == 0) {
    step.Action = TNetworkSetupAction::Done;
    return step;
  }
  // A non-zero exit from either command ends the hold, and the message names the command and its
  // exit code.
  s.NetworkSetupStage = nssIdle;
  step.Action = TNetworkSetupAction::Fail;
  step.Message = installing
                     ? CommandFailure("\"" + DhcpcdConfFile + "\" konnte nicht nach /etc kopiert werden", *exitCode) + NoRestart
                     : CommandFailure("Neustart fehlgeschlagen", *exitCode) +
                           ": die neue Netzwerkeinstellung gilt ab dem nächsten Start. Bitte den Rechner von Hand neu starten.";
  return step;
}

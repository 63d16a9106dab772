// Network set-up: the computer's own address into a new dhcpcd.conf, copied
// into /etc, then a restart. The commands run beside the main loop, which
// goes on polling the device meanwhile.
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "platform/ui/Application.h"

namespace {

TAddressFields FieldsOf(TIntEdit* a, TIntEdit* b, TIntEdit* c, TIntEdit* d) {
  return {a->Text(), b->Text(), c->Text(), d->Text()};
}

}  // namespace

void TForm_Main::Button_RestartClick(TObject*) {
  Button_SaveClick(nullptr);
  if (NetworkSetupHoldsMachine(Machine.NetworkSetup)) return;  // one set-up at a time
  const TAddressFields ip = FieldsOf(Edit_IP1, Edit_IP2, Edit_IP3, Edit_IP4);
  const TAddressFields router = FieldsOf(Edit_Router_IP1, Edit_Router_IP2, Edit_Router_IP3, Edit_Router_IP4);
  const bool dhcp = CheckBox_DHCPAuto->Checked();
  const bool driveMoving = Machine.Drive.DrivesOrCarriesDirection();
  if (const auto refusal = NetworkSetupRefusal(dhcp, ip, router, Machine.TestSequence.TestRunning, driveMoving)) {
    if (TApplication* application = Application()) application->ShowMessage(*refusal);
    return;
  }
  WriteDhcpcdConf(dhcp, StaticAddressText(ip), RouterAddressText(router), RouterAddressText(router));
}

void TForm_Main::WriteDhcpcdConf(bool DHCP, const std::string& Address, const std::string& Routers,
                                 const std::string& NameServers) {
  if (!WriteDhcpcdConfFile(DHCP, Address, Routers, NameServers)) {
    if (TApplication* application = Application()) application->ShowMessage(DhcpcdTemplateMissingText());
    return;
  }
  BeginNetworkInstall(Machine.NetworkSetup);
  StartNetworkCommand(InstallDhcpcdConfCommand());
}

void TForm_Main::StartNetworkCommand(const std::vector<std::string>& argv) {
  NetworkCommand = Env.RunCommand ? Env.RunCommand(argv) : nullptr;
  Timer_NetworkCommand->SetEnabled(true);
}

void TForm_Main::Timer_NetworkCommandTimer(TObject*) {
  // Without a command runner the command counts as one that could not start.
  const std::optional<int> exitCode = NetworkCommand ? NetworkCommand->Poll() : std::optional<int>(-1);
  const TNetworkSetupStep step =
      NetworkSetupPoll(Machine.NetworkSetup, exitCode, [this] { return !NetworkCommand || NetworkCommand->Kill(); });
  if (step.Action == TNetworkSetupAction::StartRestart) {
    StartNetworkCommand(RestartComputerCommand());
    return;
  }
  // A command told to end is asked on until it has gone, so that it is reaped without a wait.
  if (exitCode) {
    Timer_NetworkCommand->SetEnabled(false);
    NetworkCommand.reset();
  }
  if (!step.Message.empty()) {
    if (TApplication* application = Application()) application->ShowMessage(step.Message);
  }
}

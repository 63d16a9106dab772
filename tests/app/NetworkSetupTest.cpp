// The network set-up in the running window: the written dhcpcd.conf, the
// commands in their order (recorded, never run), the refusals, and the main
// loop going on while a command runs.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/IniFile.h"
#include "tests/app/FormControls.h"
#include "tests/app/MainLoopFixture.h"
#include "tests/support/TempFolder.h"

namespace mainloop_test {
namespace {

// The two command lines expected, in order: first the copy into /etc, then the reboot.
const std::vector<std::string> Copy{"sudo", "cp", "dhcpcd.conf", "/etc"};
const std::vector<std::string> Reboot{"sudo", "reboot"};

class NetworkSetup : public TMainLoopTest {
 protected:
  NetworkSetup() {
    SetFields(ControlOf<TIntEdit>(F(), "Edit_IP1"), ControlOf<TIntEdit>(F(), "Edit_IP2"),
              ControlOf<TIntEdit>(F(), "Edit_IP3"), ControlOf<TIntEdit>(F(), "Edit_IP4"), {192, 168, 178, 2});
    SetFields(ControlOf<TIntEdit>(F(), "Edit_Router_IP1"), ControlOf<TIntEdit>(F(), "Edit_Router_IP2"),
              ControlOf<TIntEdit>(F(), "Edit_Router_IP3"), ControlOf<TIntEdit>(F(), "Edit_Router_IP4"),
              {192, 168, 178, 1});
    ControlOf<TCheckBox>(F(), "CheckBox_DHCPAuto")->SetChecked(false);
  }

  // The values go into the four edits in field order.
  static void SetFields(TIntEdit* a, TIntEdit* b, TIntEdit* c, TIntEdit* d, std::array<int, 4> values) {
    a->SetValue(values[0]);
    b->SetValue(values[1]);
    c->SetValue(values[2]);
    d->SetValue(values[3]);
  }

  void WriteTemplate(const std::string& content) {
    // The template is written in binary mode, so its \r and \r\n line ends reach the code
    // unchanged. The tests can then check that the written file uses only \n.
    std::ofstream out(window.WorkDir() / "dhcpcd_temp.conf", std::ios::binary);
    out << content;
  }
  // This returns the text of the installed file. The overload below only tells whether a file of
  // that name exists in the work folder.
  std::string Written() const { return ReadWholeFile(window.WorkDir() / "dhcpcd.conf"); }
  bool Written(const std::string& name) const { return std::filesystem::exists(window.WorkDir() / name); }

  // Calls the restart button's handler directly, as a press of the button.
  void Restart() { F().Button_RestartClick(ControlOf<TButton>(F(), "Button_Restart")); }

  // What the settings file says of the first address byte (-1: not there).
  std::int32_t SavedIP3() const {
    // Reads key IP3 of section Network from kx.ini. After a save from this fixture it is 178.
    TIniFile ini((window.WorkDir() / "kx.ini").string());
    return ini.ReadInteger("Network", "IP3", -1);
  }
};

// These are the lines appended after the template for a static address: a marker line, the
// interface, the address with a /24 mask, the router, and the DNS server, which is the router's
// address.
const std::string StaticLines =
    "#automatic setup\n"
    "interface eth0\n"
    "static ip_address=192.168.178.2/24\n"
    "static routers=192.168.178.1\n"
    "static domain_name_servers=192.168.178.1\n";

// The template's \r\n becomes \n and the static lines follow it. Only the copy is recorded at
// first. The reboot is issued on the tick that sees the copy end, and the five ticks after it add
// nothing.
TEST_F(NetworkSetup, StaticAddressWritesTheFiveLinesThenCopiesAndRestarts) {
  WriteTemplate("hostname\r\nclientid\r\n");
  Restart();
  EXPECT_EQ(Written(), "hostname\nclientid\n" + StaticLines);
  EXPECT_EQ(SavedIP3(), 178);  // the settings were saved first
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy}));
  Tick();  // the copy is seen to end: the restart follows
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy, Reboot}));
  Tick(5);
  EXPECT_EQ(window.Commands.size(), 2u);
  EXPECT_TRUE(window.Messages.empty());
}

// With DHCP the address fields are not written, so the invalid 999 is never checked. Bare \r ends
// become \n, and the last line gets a line break added.
TEST_F(NetworkSetup, WithDHCPTheTemplateAloneIsInstalled) {
  ControlOf<TCheckBox>(F(), "CheckBox_DHCPAuto")->SetChecked(true);
  ControlOf<TIntEdit>(F(), "Edit_IP3")->SetText("999");  // not in the file, so not checked
  WriteTemplate("hostname\rclientid\rlast line without break");
  Restart();
  EXPECT_EQ(Written(), "hostname\nclientid\nlast line without break\n");
  Tick();
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy, Reboot}));
}

// The longer old file is replaced as a whole and keeps no leftover bytes, so only the template's
// "t\n" remains.
TEST_F(NetworkSetup, AnOldConfIsReplaced) {
  WriteTemplate("t\n");
  {
    std::ofstream old(window.WorkDir() / "dhcpcd.conf");
    old << "an old configuration that is longer\n";
  }
  ControlOf<TCheckBox>(F(), "CheckBox_DHCPAuto")->SetChecked(true);
  Restart();
  EXPECT_EQ(Written(), "t\n");
}

// With no template there is only the message, but the settings are still saved. No file is written
// and no command is started.
TEST_F(NetworkSetup, WithoutTemplateOnlyTheMessageAfterTheSettingsAreSaved) {
  Restart();
  EXPECT_EQ(window.Messages, (std::vector<std::string>{"Datei \"dhcpcd_temp.conf\" nicht vorhanden!"}));
  EXPECT_EQ(SavedIP3(), 178);
  EXPECT_FALSE(Written("dhcpcd.conf"));
  Tick(3);
  EXPECT_TRUE(window.Commands.empty());
}

TEST_F(NetworkSetup, RefusesABadFieldAWhileTestAndAMovingDrive) {
  WriteTemplate("t\n");
  struct TRow {
    const char* Name;
    std::function<void()> Arrange;
    std::string Says;
  };
  // Each row sets up one refusal and the text its message must contain. An address field of 256 is
  // out of range; the leading zero in "01" is refused as well.
  const TRow rows[] = {
      {"address", [&] { ControlOf<TIntEdit>(F(), "Edit_IP3")->SetText("256"); }, "\"256\" im Feld 3 der IP-Adresse"},
      {"router", [&] { ControlOf<TIntEdit>(F(), "Edit_Router_IP1")->SetText("01"); },
       "\"01\" im Feld 1 der Router/DNS Adresse"},
      {"test", [&] { MachineOf(F()).TestSequence.TestRunning = true; }, "während eines Versuchs"},
      {"drive", [&] { F().DriveUp(); }, "bei fahrendem Antrieb"},
  };
  for (const TRow& row : rows) {
    window.Messages.clear();
    row.Arrange();
    Restart();
    ASSERT_EQ(window.Messages.size(), 1u) << row.Name;
    EXPECT_NE(window.Messages[0].find(row.Says), std::string::npos) << window.Messages[0];
    EXPECT_FALSE(Written("dhcpcd.conf")) << row.Name;
    Tick();
    EXPECT_TRUE(window.Commands.empty()) << row.Name;
    // Put the machine back for the next row.
    MachineOf(F()).TestSequence.TestRunning = false;
    F().StopDrive();
    SetFields(ControlOf<TIntEdit>(F(), "Edit_IP1"), ControlOf<TIntEdit>(F(), "Edit_IP2"),
              ControlOf<TIntEdit>(F(), "Edit_IP3"), ControlOf<TIntEdit>(F(), "Edit_IP4"), {192, 168, 178, 2});
    SetFields(ControlOf<TIntEdit>(F(), "Edit_Router_IP1"), ControlOf<TIntEdit>(F(), "Edit_Router_IP2"),
              ControlOf<TIntEdit>(F(), "Edit_Router_IP3"), ControlOf<TIntEdit>(F(), "Edit_Router_IP4"),
              {192, 168, 178, 1});
  }
}

// A copy that exits with code 1 gives no reboot, only a message that says so. The drive can move
// again afterwards.
TEST_F(NetworkSetup, AFailedCopyRestartsNothingAndSaysWhy) {
  WriteTemplate("t\n");
  window.Recorder.Then({.ExitCode = 1});
  Restart();
  Tick(3);
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy}));
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_NE(window.Messages[0].find("kein Neustart"), std::string::npos) << window.Messages[0];
  F().DriveUp();  // the machine is free again
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsUp);
}

// A copy that never ends is not killed within 290 ticks (29 s). It is killed once by tick 301,
// just past the 30 s of 300 ticks, and reported.
TEST_F(NetworkSetup, ACopyThatHangsIsEndedAfterThirtySecondsWithoutRestart) {
  WriteTemplate("t\n");
  window.Recorder.Then({.ExitCode = std::nullopt});
  Restart();
  Tick(290);
  EXPECT_TRUE(window.Messages.empty());
  EXPECT_EQ(window.Recorder.Killed, 0);
  Tick(11);
  EXPECT_EQ(window.Recorder.Killed, 1);
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy}));
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_NE(window.Messages[0].find("30 s"), std::string::npos) << window.Messages[0];
}

TEST_F(NetworkSetup, ATemplateThatIsAPipeGivesTheMissingTemplateMessage) {
  // A named pipe in place of the template counts as no template, and no file is written.
  ASSERT_EQ(mkfifo((window.WorkDir() / "dhcpcd_temp.conf").c_str(), 0600), 0);
  Restart();
  EXPECT_EQ(window.Messages, (std::vector<std::string>{"Datei \"dhcpcd_temp.conf\" nicht vorhanden!"}));
  EXPECT_FALSE(Written("dhcpcd.conf"));
  Tick(3);
  EXPECT_TRUE(window.Commands.empty());
}

// When killing the hung copy is refused, this is reported once. For the next 600 ticks no further
// kill is tried and no message follows, and the drive is allowed again.
TEST_F(NetworkSetup, ACopyThatCannotBeEndedIsReportedAndFreesTheMachineWithoutRestart) {
  WriteTemplate("t\n");
  window.Recorder.Then({.ExitCode = std::nullopt, .KillRefused = true});
  Restart();
  Tick(301);
  EXPECT_EQ(window.Recorder.KillsRefused, 1);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_NE(window.Messages[0].find("lässt sich nicht abbrechen: kein Neustart"), std::string::npos) << window.Messages[0];
  Tick(600);  // asked on while it runs, never killed or reported again
  EXPECT_EQ(window.Recorder.KillsRefused, 1);
  EXPECT_EQ(window.Messages.size(), 1u);
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy}));
  F().DriveUp();  // the machine is free again
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsUp);
}

// The copy succeeds but the reboot hangs and cannot be killed. The message asks for a manual
// restart, and the drive stays held because the reboot may still happen.
TEST_F(NetworkSetup, ARestartThatCannotBeEndedAsksForAManualRestartAndKeepsTheHold) {
  WriteTemplate("t\n");
  window.Recorder.Then({.ExitCode = 0});
  window.Recorder.Then({.ExitCode = std::nullopt, .KillRefused = true});
  Restart();
  Tick(302);
  EXPECT_EQ(window.Recorder.KillsRefused, 1);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_NE(window.Messages[0].find("bitte den Rechner von Hand neu starten"), std::string::npos) << window.Messages[0];
  Tick(600);
  EXPECT_EQ(window.Recorder.KillsRefused, 1);
  EXPECT_EQ(window.Messages.size(), 1u);
  F().DriveUp();  // the restart may still come
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  // Pressing restart again starts no further command.
  Restart();
  Tick();
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy, Reboot}));
}

// The copy ends after 20 polls and the reboot never ends. Drive commands still go out each tick,
// but the drive requests and the second restart press start nothing. No drive command in the whole
// run moves.
TEST_F(NetworkSetup, WhileTheCommandsRunTheLoopGoesOnAndNothingStartsMoving) {
  WriteTemplate("t\n");
  window.Recorder.Then({.ExitCode = 0, .PollsBeforeEnd = 20});
  window.Recorder.Then({.ExitCode = std::nullopt});  // the restart takes the computer down
  Restart();
  drives.clear();
  Tick(10);
  EXPECT_GE(drives.size(), 10u);  // the drive commands keep going out
  F().DriveUp();
  F().Button_Drive10mmDownClick(ControlOf<TButton>(F(), "Button_Drive10mmDown"));
  Restart();  // a second press does not start a second set-up
  Tick(15);
  EXPECT_EQ(window.Commands, (std::vector<std::vector<std::string>>{Copy, Reboot}));
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  for (const auto& drive : drives) EXPECT_FALSE(drive.Moving());
}

// While the commands run, the start button changes nothing, not even the command word. The PC's
// start word also begins no test, and it stays in the register instead of being cleared.
TEST_F(NetworkSetup, OnceTheCommandsRunNeitherStartNorThePCsStartBeginsATest) {
  WriteTemplate("t\n");
  window.Recorder.Then({.ExitCode = 0, .PollsBeforeEnd = 20});
  window.Recorder.Then({.ExitCode = std::nullopt});
  Restart();
  Tick();
  const float wordBefore = MachineOf(F()).RegisterTable[regCommandWord];
  ControlOf<TBitBtn>(F(), "BitBtn_Start")->Click();
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regCommandWord], wordBefore);

  const float pcStart = static_cast<float>(cw::StartTest);
  MachineOf(F()).RegisterTable[regCommandWord] = pcStart;
  F().ProcessCommandWord();
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);
  EXPECT_FALSE(MachineOf(F()).TestSequence.PCStartedTest);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regCommandWord], pcStart);
  Tick(25);  // through the copy into the restart
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);
}

}  // namespace
}  // namespace mainloop_test

/*
 * Tests the network set-up: writing dhcpcd.conf from the dhcpcd_temp.conf template, checking the
 * address fields and the conditions that refuse a set-up, the staged copy-then-reboot sequence,
 * and finding the own address towards a host. The file tests each run in a fresh temporary folder
 * and use relative names. The sequence tests drive NetworkSetupPoll with an exit code, or with
 * nullopt for a command still running, and check the returned action and whether the machine stays
 * held. The local-address tests need a private network namespace and a listener on port 80.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <filesystem>
#include <string>

#include "app/machine/NetworkSetup.h"
#include "platform/FileSystem.h"
#include "platform/TcpClient.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"

namespace {

// The working directory is a fresh folder while a test runs.
class NetworkSetupFiles : public testing::Test {
 protected:
  // Entering the folder makes relative names such as "dhcpcd.conf" resolve inside it, so every
  // test starts from an empty working directory.
  NetworkSetupFiles() { folder_.Enter(); }
  void Write(const std::string& name, const std::string& content) { folder_.Write(name, content); }
  // Reads relative to the current directory, which is the entered folder.
  static std::string Read(const std::string& name) { return ReadWholeFile(name); }
  TTempFolder folder_{"kx-net"};
};

// The block that WriteDhcpcdConfFile must append when DHCP is off, for the address, router and DNS
// arguments the parameterised test passes. Every line ends in LF, and the first line is a marker
// comment.
const std::string StaticLines =
    "#automatic setup\n"
    "interface eth0\n"
    "static ip_address=192.168.178.2/24\n"
    "static routers=192.168.178.1\n"
    "static domain_name_servers=192.168.178.1\n";

// One template case: Name names the instantiation, Template is the template text, Dhcp is the mode
// passed in, and Written is the exact conf expected.
struct TConfCase {
  const char* Name;
  std::string Template;
  bool Dhcp;
  std::string Written;
};

class DhcpcdConf : public NetworkSetupFiles, public testing::WithParamInterface<TConfCase> {};

// Whatever the template's line breaks are (LF, CRLF or a lone CR), each line is written ending in
// LF. A last line without a break gets one. The static block follows only when DHCP is off.
TEST_P(DhcpcdConf, HoldsTheTemplateLinesWithLFAndTheStaticLinesWithoutDHCP) {
  const TConfCase& c = GetParam();
  Write("dhcpcd_temp.conf", c.Template);
  ASSERT_TRUE(WriteDhcpcdConfFile(c.Dhcp, "192.168.178.2/24", "192.168.178.1", "192.168.178.1"));
  EXPECT_EQ(Read("dhcpcd.conf"), c.Written);
  EXPECT_EQ(Read("dhcpcd_temp.conf"), c.Template);  // the template is only read
}

// Traced example: "a\r\nb\rc\nd" with DHCP gives "a\nb\nc\nd\n". CRLF counts as one break, since
// no empty line appears, and the unbroken "d" is closed. An empty template gives an empty conf
// with DHCP and the static block alone without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DhcpcdConf,
    testing::Values(
        TConfCase{"StaticLF", "hostname\nslaac private\n", false, "hostname\nslaac private\n" + StaticLines},
        TConfCase{"StaticCRLF", "hostname\r\nslaac private\r\n", false, "hostname\nslaac private\n" + StaticLines},
        TConfCase{"StaticCR", "hostname\rslaac private\r", false, "hostname\nslaac private\n" + StaticLines},
        TConfCase{"LastLineWithoutBreakCounts", "hostname\nnohook", false, "hostname\nnohook\n" + StaticLines},
        TConfCase{"EmptyLinesKept", "a\n\n\nb\n\n", false, "a\n\n\nb\n\n" + StaticLines},
        TConfCase{"MixedBreaks", "a\r\nb\rc\nd", true, "a\nb\nc\nd\n"},
        TConfCase{"DhcpTemplateAlone", "hostname\r\nslaac private\r\n", true, "hostname\nslaac private\n"},
        TConfCase{"EmptyTemplateStatic", "", false, StaticLines},
        TConfCase{"EmptyTemplateDhcp", "", true, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// The old conf is longer than the new text, so writing over it without truncating would leave old
// bytes after "t\n".
TEST_F(NetworkSetupFiles, AnExistingConfIsReplacedNotAppendedTo) {
  Write("dhcpcd_temp.conf", "t\n");
  Write("dhcpcd.conf", "old content that is longer than the new one\nsecond\n");
  ASSERT_TRUE(WriteDhcpcdConfFile(true, "", "", ""));
  EXPECT_EQ(Read("dhcpcd.conf"), "t\n");
}

// Without a template the call returns false and creates no conf. DhcpcdTemplateMissingText is the
// operator's message, which names the template file.
TEST_F(NetworkSetupFiles, WithoutTemplateNothingIsWritten) {
  EXPECT_FALSE(WriteDhcpcdConfFile(false, "192.168.178.2/24", "192.168.178.1", "192.168.178.1"));
  EXPECT_FALSE(std::filesystem::exists("dhcpcd.conf"));
  EXPECT_EQ(DhcpcdTemplateMissingText(), "Datei \"dhcpcd_temp.conf\" nicht vorhanden!");
}

// A missing template also leaves an existing conf untouched.
TEST_F(NetworkSetupFiles, ALeftOverConfStaysWhenTheTemplateIsMissing) {
  Write("dhcpcd.conf", "before\n");
  EXPECT_FALSE(WriteDhcpcdConfFile(true, "", "", ""));
  EXPECT_EQ(Read("dhcpcd.conf"), "before\n");
}

// A directory named dhcpcd.conf makes the write throw. Afterwards the listing may hold only the
// two known names, so no temporary or partial file is left beside them.
TEST_F(NetworkSetupFiles, AConfThatCannotBeWrittenThrowsAndLeavesNoPart) {
  Write("dhcpcd_temp.conf", "t\n");
  std::filesystem::create_directory("dhcpcd.conf");  // a folder in the way
  EXPECT_ANY_THROW(WriteDhcpcdConfFile(true, "", "", ""));
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "dhcpcd_temp.conf" || name == "dhcpcd.conf") << name << " left over";
  }
}

// Waits at most ten seconds for the write; a call still caught on the pipe
// then gets its end of file, so that the test fails instead of hanging.
TEST_F(NetworkSetupFiles, ATemplateThatIsAPipeCountsAsMissingWithoutWaitingOnIt) {
  // A named pipe: opening it for reading blocks until a writer appears, so a reader that does not
  // check the file type would hang here.
  ASSERT_EQ(mkfifo("dhcpcd_temp.conf", 0600), 0);
  // The call runs on another thread, so a blocked read cannot stop the test thread from timing
  // out.
  auto written = std::async(std::launch::async, [] { return WriteDhcpcdConfFile(true, "", "", ""); });
  const bool returned = written.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned) {
    // A non-blocking open for writing fails while no reader waits on the pipe. It therefore only
    // opens, and by closing hands end of file to, a call that is really stuck on the pipe.
    const int writer = open("dhcpcd_temp.conf", O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  EXPECT_TRUE(returned) << "the read waited on the pipe";
  // get waits for the call. After the release above it returns, so a stuck read shows as a failed
  // expectation rather than a hang.
  EXPECT_FALSE(written.get());
  EXPECT_FALSE(std::filesystem::exists("dhcpcd.conf"));
}

// A directory under the template's name counts as a missing template: false, and no conf.
TEST_F(NetworkSetupFiles, ATemplateThatIsAFolderCountsAsMissing) {
  std::filesystem::create_directory("dhcpcd_temp.conf");
  EXPECT_FALSE(WriteDhcpcdConfFile(true, "", "", ""));
  EXPECT_FALSE(std::filesystem::exists("dhcpcd.conf"));
}

// The conf's own mode must stop the write even though the directory would allow replacing the file
// by rename.
TEST_F(NetworkSetupFiles, AReadOnlyConfIsRefusedAndKept) {
  Write("dhcpcd_temp.conf", "t\n");
  Write("dhcpcd.conf", "before\n");
  ::chmod("dhcpcd.conf", 0444);
  ::chmod(".", 0777);  // a rename over it would be allowed
  // Mode 0444 only stops a process without override rights, so the attempt is made inside
  // RunUnprivileged, and only its bool result is asserted.
  EXPECT_TRUE(RunUnprivileged([] {
    try {
      WriteDhcpcdConfFile(true, "", "", "");
    } catch (const EInOutError& e) {
      // Passes only when the call throws EInOutError, the old content is unchanged, and the
      // message carries the file name and the system error text.
      return Read("dhcpcd.conf") == "before\n" && std::string(e.what()) == "Cannot write \"dhcpcd.conf\": Permission denied";
    }
    // A call that returns without throwing fails the check.
    return false;
  }));
  // Exactly two entries must remain: the template and the untouched conf, with no temporary file.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++entries;
  EXPECT_EQ(entries, 2) << "the template and the old conf only";
}

// The four fields are joined with dots. Only the static address gets "/24"; the router address
// goes in bare.
TEST(DhcpcdConfAddresses, AreTheFieldsJoinedWithDotsAndTheAddressCarriesSlash24) {
  EXPECT_EQ(StaticAddressText({"192", "168", "178", "2"}), "192.168.178.2/24");
  EXPECT_EQ(RouterAddressText({"192", "168", "178", "1"}), "192.168.178.1");
}

// Both commands are argument vectors run through sudo: copy the conf into /etc, then reboot.
TEST(DhcpcdCommands, CopyIntoEtcThenReboot) {
  EXPECT_EQ(InstallDhcpcdConfCommand(), (std::vector<std::string>{"sudo", "cp", "dhcpcd.conf", "/etc"}));
  EXPECT_EQ(RestartComputerCommand(), (std::vector<std::string>{"sudo", "reboot"}));
}

// ---------------------------------------------------------------------------
// Address fields and refusals

struct TFieldCase {
  std::string Text;
  bool Valid;
};

class AddressField : public testing::TestWithParam<TFieldCase> {};

// Only plain decimal digits from 0 to 255 pass. "0" alone is accepted, but "00" and "010" are
// refused for their leading zero. Any sign, space, newline, comma, fraction or value of 256 or
// more is refused.
TEST_P(AddressField, IsAWholeNumberFrom0To255) {
  EXPECT_EQ(AddressFieldValid(GetParam().Text), GetParam().Valid) << '"' << GetParam().Text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, AddressField,
                         testing::Values(TFieldCase{"0", true}, TFieldCase{"7", true}, TFieldCase{"192", true},
                                         TFieldCase{"255", true}, TFieldCase{"256", false}, TFieldCase{"999", false},
                                         TFieldCase{"1000", false}, TFieldCase{"", false}, TFieldCase{"-1", false},
                                         TFieldCase{"+1", false}, TFieldCase{" 1", false}, TFieldCase{"1 ", false},
                                         TFieldCase{"010", false}, TFieldCase{"00", false}, TFieldCase{"1.5", false},
                                         TFieldCase{"1\n", false}, TFieldCase{"1,0", false}, TFieldCase{"x", false}));

// Valid fields for the cases where the fields must not cause a refusal.
const TAddressFields GoodIp{"192", "168", "178", "2"};
const TAddressFields GoodRouter{"192", "168", "178", "1"};

// The arguments are the DHCP flag, the address fields, the router fields, a running test and a
// moving drive, as the cases below use them. An empty optional means the set-up may go ahead.
TEST(NetworkSetupRefusal, NoneForGoodFieldsAndAStandingMachine) {
  EXPECT_FALSE(NetworkSetupRefusal(false, GoodIp, GoodRouter, false, false));
  EXPECT_FALSE(NetworkSetupRefusal(true, GoodIp, GoodRouter, false, false));
}

// The refusal quotes the bad text and gives its 1-based field number: "300" is field 3 of the
// address, and the empty text is field 4 of the router.
TEST(NetworkSetupRefusal, ABadFieldIsNamedWhenItGoesIntoTheFile) {
  const auto ip = NetworkSetupRefusal(false, {"192", "168", "300", "2"}, GoodRouter, false, false);
  ASSERT_TRUE(ip);
  EXPECT_NE(ip->find("\"300\" im Feld 3 der IP-Adresse"), std::string::npos) << *ip;
  const auto router = NetworkSetupRefusal(false, GoodIp, {"192", "168", "178", ""}, false, false);
  ASSERT_TRUE(router);
  EXPECT_NE(router->find("Feld 4 der Router/DNS Adresse"), std::string::npos) << *router;
  // With DHCP the fields do not go into the file.
  EXPECT_FALSE(NetworkSetupRefusal(true, {"192", "168", "300", "2"}, {"x", "", "", ""}, false, false));
}

// Even with DHCP and good fields, a running test or a moving drive refuses the set-up, each with
// its own message.
TEST(NetworkSetupRefusal, WhileATestRunsOrTheDriveMoves) {
  const auto test = NetworkSetupRefusal(true, GoodIp, GoodRouter, true, false);
  ASSERT_TRUE(test);
  EXPECT_NE(test->find("Versuch"), std::string::npos) << *test;
  const auto drive = NetworkSetupRefusal(true, GoodIp, GoodRouter, false, true);
  ASSERT_TRUE(drive);
  EXPECT_NE(drive->find("Antrieb"), std::string::npos) << *drive;
}

// ---------------------------------------------------------------------------
// The command sequence

TEST(NetworkSetupSequence, HoldsTheMachineFromTheCopyUntilTheRestart) {
  // Begin starts the copy stage. A nullopt poll means the command is still running and returns
  // Wait. Exit code 0 from the copy starts the restart and moves to nssRestarting. Exit code 0
  // from the restart returns Done while the hold stays on.
  TNetworkSetupState s;
  EXPECT_FALSE(NetworkSetupHoldsMachine(s));
  BeginNetworkInstall(s);
  EXPECT_TRUE(NetworkSetupHoldsMachine(s));
  EXPECT_EQ(NetworkSetupPoll(s, std::nullopt).Action, TNetworkSetupAction::Wait);
  EXPECT_EQ(NetworkSetupPoll(s, 0).Action, TNetworkSetupAction::StartRestart);
  EXPECT_EQ(s.NetworkSetupStage, nssRestarting);
  EXPECT_TRUE(NetworkSetupHoldsMachine(s));
  EXPECT_EQ(NetworkSetupPoll(s, std::nullopt).Action, TNetworkSetupAction::Wait);
  EXPECT_EQ(NetworkSetupPoll(s, 0).Action, TNetworkSetupAction::Done);
  EXPECT_TRUE(NetworkSetupHoldsMachine(s));  // the restart is coming
}

// A nonzero exit code from the copy fails with a message that says the copy failed and that no
// restart follows, and it releases the hold.
TEST(NetworkSetupSequence, AFailedCopyRestartsNothingAndSaysWhy) {
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  const TNetworkSetupStep step = NetworkSetupPoll(s, 1);
  EXPECT_EQ(step.Action, TNetworkSetupAction::Fail);
  EXPECT_NE(step.Message.find("nicht nach /etc kopiert"), std::string::npos) << step.Message;
  EXPECT_NE(step.Message.find("kein Neustart"), std::string::npos) << step.Message;
  EXPECT_FALSE(NetworkSetupHoldsMachine(s));
}

// An exit code of -1, a command that could not start, fails like any other nonzero code.
TEST(NetworkSetupSequence, ACopyThatCouldNotStartCountsAsFailed) {
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  EXPECT_EQ(NetworkSetupPoll(s, -1).Action, TNetworkSetupAction::Fail);
}

// Each nullopt poll counts toward NetworkCommandPollLimit. Polls 1 to Limit-1 wait, and the
// Limit-th poll returns KillAndFail and releases the hold.
TEST(NetworkSetupSequence, ACopyOverItsTimeLimitIsEndedWithoutRestart) {
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  for (int poll = 1; poll < NetworkCommandPollLimit; ++poll) {
    ASSERT_EQ(NetworkSetupPoll(s, std::nullopt).Action, TNetworkSetupAction::Wait) << poll;
  }
  const TNetworkSetupStep step = NetworkSetupPoll(s, std::nullopt);
  EXPECT_EQ(step.Action, TNetworkSetupAction::KillAndFail);
  EXPECT_NE(step.Message.find("kein Neustart"), std::string::npos) << step.Message;
  EXPECT_FALSE(NetworkSetupHoldsMachine(s));
  // The limit times the poll interval is 30000 ms, the 30 s named in the overdue messages.
  EXPECT_EQ(NetworkCommandPollLimit * NetworkCommandPollMs, 30000);
}

// A restart that exits with 1 fails and releases the hold.
TEST(NetworkSetupSequence, AFailedRestartEndsTheHoldWithAMessage) {
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  NetworkSetupPoll(s, 0);
  const TNetworkSetupStep step = NetworkSetupPoll(s, 1);
  EXPECT_EQ(step.Action, TNetworkSetupAction::Fail);
  EXPECT_NE(step.Message.find("Neustart fehlgeschlagen"), std::string::npos) << step.Message;
  EXPECT_FALSE(NetworkSetupHoldsMachine(s));
}

// The copy ends on its Limit-th poll, which carries an exit code and so is no timeout. The restart
// then gets a full count again: Limit-1 waits, then KillAndFail.
TEST(NetworkSetupSequence, TheRestartHasItsOwnTimeLimit) {
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  for (int poll = 1; poll < NetworkCommandPollLimit; ++poll) NetworkSetupPoll(s, std::nullopt);
  NetworkSetupPoll(s, 0);  // the copy ends just in time
  for (int poll = 1; poll < NetworkCommandPollLimit; ++poll) {
    ASSERT_EQ(NetworkSetupPoll(s, std::nullopt).Action, TNetworkSetupAction::Wait) << poll;
  }
  EXPECT_EQ(NetworkSetupPoll(s, std::nullopt).Action, TNetworkSetupAction::KillAndFail);
}

// A command over its time limit, ended or not: what the operator is told and
// whether the hold stays.
struct TOverdueCase {
  // Names the case in the test output.
  const char* Name;
  bool Restarting;  // else the copy
  bool Ends;        // the kill goes through
  // The exact operator message expected at the timeout.
  std::string Says;
  // Whether NetworkSetupHoldsMachine is still true after the timeout.
  bool HoldStays;
};

// Lets gtest print the case by its name instead of its raw bytes.
void PrintTo(const TOverdueCase& c, std::ostream* os) { *os << c.Name; }

class OverdueNetworkCommand : public testing::TestWithParam<TOverdueCase> {};

// The third argument is the kill callback. It is called only once, at the Limit-th running poll,
// and its result tells the sequence whether the kill went through.
TEST_P(OverdueNetworkCommand, IsEndedOnceOrReportedAsUnending) {
  const TOverdueCase& c = GetParam();
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  if (c.Restarting) NetworkSetupPoll(s, 0);
  int kills = 0;
  const auto kill = [&] {
    ++kills;
    return c.Ends;
  };
  // Limit-1 running polls stay below the limit, so no kill happens.
  for (int poll = 1; poll < NetworkCommandPollLimit; ++poll) NetworkSetupPoll(s, std::nullopt, kill);
  EXPECT_EQ(kills, 0);
  const TNetworkSetupStep step = NetworkSetupPoll(s, std::nullopt, kill);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(step.Action, TNetworkSetupAction::KillAndFail);
  EXPECT_EQ(step.Message, c.Says);
  // Per the table, only an unending restart keeps the hold, because the reboot may still come.
  // Every other timeout releases it.
  EXPECT_EQ(NetworkSetupHoldsMachine(s), c.HoldStays);
  // Polled on until it has gone: never a second kill, never a second message.
  for (int poll = 0; poll < 2 * NetworkCommandPollLimit; ++poll) {
    ASSERT_EQ(NetworkSetupPoll(s, std::nullopt, kill).Action, TNetworkSetupAction::Wait) << poll;
  }
  EXPECT_EQ(kills, 1);
  // An unending copy that ends after all restarts nothing.
  EXPECT_EQ(NetworkSetupPoll(s, 0, kill).Action,
            c.HoldStays ? TNetworkSetupAction::Done : TNetworkSetupAction::Wait);
}

// Ended and unending variants differ in message. Every message names the 30 s limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverdueNetworkCommand,
    testing::Values(
        TOverdueCase{"CopyEnded", false, true,
                     "Kopieren von \"dhcpcd.conf\" nach /etc hat nach 30 s nicht geendet: kein Neustart, die bisherige "
                     "Netzwerkeinstellung bleibt. Bitte die Einrichtung von sudo prüfen.",
                     false},
        TOverdueCase{"CopyUnending", false, false,
                     "Kopieren von \"dhcpcd.conf\" nach /etc hat nach 30 s nicht geendet und lässt sich nicht abbrechen: "
                     "kein Neustart. Die neue Netzwerkeinstellung gilt vielleicht ab dem nächsten Start; bitte die "
                     "Einrichtung von sudo prüfen.",
                     false},
        TOverdueCase{"RestartEnded", true, true,
                     "Neustart hat nach 30 s nicht begonnen: bitte den Rechner von Hand neu starten.", false},
        TOverdueCase{"RestartUnending", true, false,
                     "Neustart hat nach 30 s nicht begonnen und lässt sich nicht abbrechen: bitte den Rechner von Hand "
                     "neu starten.",
                     true}),
    [](const auto& info) { return std::string(info.param.Name); });

// An unending restart that later exits with 1 still fails and releases the hold. A fresh Begin
// afterwards has its full time limit again, so the overdue state does not carry over.
TEST(NetworkSetupSequence, AnUnendingRestartThatFailsAfterAllEndsTheHold) {
  TNetworkSetupState s;
  BeginNetworkInstall(s);
  NetworkSetupPoll(s, 0);
  // Limit running polls with a failing kill: the last one is the timeout, and the hold stays.
  for (int poll = 1; poll <= NetworkCommandPollLimit; ++poll) NetworkSetupPoll(s, std::nullopt, [] { return false; });
  ASSERT_TRUE(NetworkSetupHoldsMachine(s));
  const TNetworkSetupStep step = NetworkSetupPoll(s, 1);
  EXPECT_EQ(step.Action, TNetworkSetupAction::Fail);
  EXPECT_NE(step.Message.find("Neustart fehlgeschlagen"), std::string::npos) << step.Message;
  EXPECT_FALSE(NetworkSetupHoldsMachine(s));
  // The next set-up has its time limit again.
  BeginNetworkInstall(s);
  for (int poll = 1; poll < NetworkCommandPollLimit; ++poll) NetworkSetupPoll(s, std::nullopt);
  EXPECT_EQ(NetworkSetupPoll(s, std::nullopt).Action, TNetworkSetupAction::KillAndFail);
}

// ---------------------------------------------------------------------------
// The own address towards a host, over loopback inside a private namespace

class LocalAddress : public testing::Test {
 protected:
  // Each test runs in a private network namespace, so the port-80 listeners and the peer link stay
  // out of the host's network. Without a namespace the test fails and gives the reason.
  void SetUp() override {
    std::string whyNot;
    network_ = TNetNamespace::Enter(whyNot);
    ASSERT_TRUE(network_) << "needs a private network namespace: " << whyNot;
  }
  // A listener on port 80 of the address; -1 on failure.
  static int Listen(const std::string& address) {
    // If socket fails, fd is -1, bind then fails, and -1 is returned.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(80);
    inet_pton(AF_INET, address.c_str(), &at.sin_addr);
    // A backlog of 4 is enough for the single connect of each test.
    if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd, 4) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
  std::unique_ptr<TNetNamespace> network_;
};

TEST_F(LocalAddress, IsTheAddressThisHostUsesToReachTheHost) {
  const int listener = Listen("127.0.0.1");
  ASSERT_GE(listener, 0);
  EXPECT_EQ(LocalIPViaSocket("127.0.0.1"), "127.0.0.1");
  close(listener);
}

TEST_F(LocalAddress, TowardsAPeerItIsTheOwnAddressOfThatLink) {
  std::string whyNot;
  ASSERT_TRUE(network_->AddPeer("10.77.0.1", {"10.77.0.2"}, false, whyNot)) << whyNot;
  int listener = -1;
  // The listener is opened through InPeer, so it belongs to the peer side of the link.
  network_->InPeer([&] { listener = Listen("10.77.0.2"); });
  ASSERT_GE(listener, 0);
  EXPECT_EQ(LocalIPViaSocket("10.77.0.2"), "10.77.0.1");
  close(listener);
}

TEST_F(LocalAddress, ARefusedConnectionPassesTheSocketErrorOn) {
  EXPECT_THROW(LocalIPViaSocket("127.0.0.1"), ESocketError);  // nothing listens on port 80
}

}  // namespace

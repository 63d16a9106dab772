/*
 * Tests how the machine follows its PC and camera: presence and watchdogs in TPCLinkState, which
 * broadcasts run, which senders are heard, and how a written command word becomes drive, zeroing
 * and test actions. The presence tests call the Note functions for incoming messages and a
 * watchdog tick once per second. The sender cases pass the networks of the interface a datagram
 * arrived on. The command-word table compares each field of DecideCommandWord's result with a
 * decision built from small helpers.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "app/machine/PCLink.h"
#include "app/machine/UdpMessages.h"

namespace {

// 192.168.178.0/24, as the interface a datagram arrived on.
const TArrivalNetwork Lan{0xC0A8B202, 0xFFFFFF00};

// A register write sets PCWatchdog to 3 but does not make the PC present. A hello makes it
// present, records its host, and switches from the slow broadcast to the fast one.
TEST(PCPresence, HelloMakesThePCPresentARegisterWriteOnlyFeedsTheWatchdog) {
  TPCLinkState link;
  NotePCRegisterWrite(link);
  EXPECT_FALSE(link.PCPresent);
  EXPECT_EQ(link.PCWatchdog, 3);
  NotePCHello(link, "192.168.178.10");
  EXPECT_TRUE(link.PCPresent);
  EXPECT_EQ(link.PCHost, "192.168.178.10");
  EXPECT_FALSE(SlowBroadcastActive(link));
  EXPECT_TRUE(FastBroadcastActive(link));
}

// After a hello, ticks 1 to 3 count down. Tick 4 drops the PC and returns true, and tick 5 returns
// false again. The host is cleared and the slow broadcast comes back.
TEST(PCPresence, DroppedOnTheFourthSecondTickAndSaysSoOnce) {
  TPCLinkState link;
  NotePCHello(link, "192.168.178.10");
  std::vector<bool> dropped;
  for (int tick = 1; tick <= 5; ++tick) dropped.push_back(PCWatchdogTick(link));
  EXPECT_EQ(dropped, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_FALSE(link.PCPresent);
  EXPECT_EQ(link.PCHost, "");
  EXPECT_TRUE(SlowBroadcastActive(link));
}

// Without a hello PCPresent stays false, so the fed watchdog never reports a drop.
TEST(PCPresence, APCThatNeverSaidHelloIsNeverDropped) {
  TPCLinkState link;
  NotePCRegisterWrite(link);
  for (int tick = 1; tick <= 5; ++tick) EXPECT_FALSE(PCWatchdogTick(link)) << tick;
}

// A second message from another address keeps the first address but takes version 7. Three ticks
// keep the camera; the fourth clears it and its address but keeps the version. The fast broadcast
// follows the camera's presence.
TEST(CameraPresence, KeepsTheFirstAddressTakesTheLatestVersionAndGoesOnTheFourthTick) {
  TPCLinkState link;
  NoteCameraMessage(link, "192.168.178.20", 4);
  NoteCameraMessage(link, "192.168.178.21", 7);
  EXPECT_TRUE(link.CameraPresent);
  EXPECT_EQ(link.CameraIP, "192.168.178.20");
  EXPECT_EQ(link.CameraVersion, 7);
  EXPECT_TRUE(SlowBroadcastActive(link)) << "a camera alone keeps the once-a-second broadcast";
  EXPECT_TRUE(FastBroadcastActive(link));
  for (int tick = 1; tick <= 3; ++tick) {
    CameraWatchdogTick(link);
    EXPECT_TRUE(link.CameraPresent) << tick;
  }
  CameraWatchdogTick(link);
  EXPECT_FALSE(link.CameraPresent);
  EXPECT_EQ(link.CameraIP, "");
  EXPECT_EQ(link.CameraVersion, 7);
  EXPECT_FALSE(FastBroadcastActive(link));
}

struct TSenderCase {
  const char* name;
  std::string host;
  std::uint8_t recordType;
  std::string presentPC;  // empty: no PC present
  // Whether SenderHeard must accept the datagram.
  bool heard;
};

void PrintTo(const TSenderCase& c, std::ostream* os) { *os << c.name; }

class SenderCheck : public ::testing::TestWithParam<TSenderCase> {};

// OwnIP is set so that a datagram from the machine's own address can be told apart. A present PC
// is made by its hello.
TEST_P(SenderCheck, OwnNetworkOnlyAndOnlyThePresentPC) {
  const TSenderCase c = GetParam();
  TPCLinkState link;
  link.OwnIP = "192.168.178.2";
  if (!c.presentPC.empty()) NotePCHello(link, c.presentPC);
  EXPECT_EQ(SenderHeard(link, c.host, std::vector<TArrivalNetwork>{Lan}, c.recordType), c.heard);
}

// From the table: the own address and other subnets are never heard, cameras included. While a PC
// is present, other hosts are refused unless they send a camera message. A name instead of a
// dotted address is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, SenderCheck,
    ::testing::Values(TSenderCase{"OwnAddress", "192.168.178.2", urCamera, "", false},
                      TSenderCase{"HostOfTheNetwork", "192.168.178.10", urWriteRegister, "", true},
                      TSenderCase{"AnotherSubnet", "192.168.179.10", urPCHello, "", false},
                      TSenderCase{"CameraFromAnotherSubnet", "10.0.0.5", urCamera, "", false},
                      TSenderCase{"ThePresentPC", "192.168.178.10", urTestParameters, "192.168.178.10", true},
                      TSenderCase{"ASecondPC", "192.168.178.11", urWriteRegister, "192.168.178.10", false},
                      TSenderCase{"ASecondPCsHello", "192.168.178.11", urPCHello, "192.168.178.10", false},
                      TSenderCase{"ACameraWhileAPCIsPresent", "192.168.178.11", urCamera, "192.168.178.10", true},
                      TSenderCase{"NotADottedAddress", "pc.local", urWriteRegister, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// With no arrival network no sender matches, so nothing is heard.
TEST(SenderCheck, NothingIsHeardWithoutTheArrivalNetwork) {
  TPCLinkState link;
  EXPECT_FALSE(SenderHeard(link, "192.168.178.10", {}, urPCHello));
}

TEST(SenderCheck, AnyNetworkOfTheArrivalInterfaceCounts) {
  TPCLinkState link;
  const std::vector<TArrivalNetwork> networks{{0x0A000001, 0xFF000000}, Lan};
  EXPECT_TRUE(SenderHeard(link, "192.168.178.99", networks, urPCHello));
  EXPECT_TRUE(SenderHeard(link, "10.200.1.1", networks, urPCHello));
  EXPECT_FALSE(SenderHeard(link, "172.16.0.1", networks, urPCHello));
}

// Once the watchdog drops the PC, a hello from a different host is heard again.
TEST(SenderCheck, ThePCDroppedByItsWatchdogLetsEveryHostBeHeardAgain) {
  TPCLinkState link;
  NotePCHello(link, "192.168.178.10");
  for (int tick = 1; tick <= 4; ++tick) PCWatchdogTick(link);
  EXPECT_TRUE(SenderHeard(link, "192.168.178.11", std::vector<TArrivalNetwork>{Lan}, urPCHello));
}

// The command word after a register write.
struct TCommandCase {
  const char* name;
  std::uint32_t commandWord;
  TCommandWordSituation situation;
  TCommandWordDecision expected;
};

// A situation with no test running and the given drive status.
TCommandWordSituation Idle(TDriveStatus status = dsStop) {
  TCommandWordSituation s;
  s.DriveStatus = status;
  return s;
}

// A running test, manual or automatic, in or after the stress phase.
TCommandWordSituation InTest(bool manual, bool stressPhase = true, TDriveStatus status = dsStop) {
  TCommandWordSituation s;
  s.TestRunning = true;
  s.ManualTest = manual;
  s.StressPhase = stressPhase;
  s.DriveStatus = status;
  return s;
}

// The expected decision. Every flag not set here stays at its default.
TCommandWordDecision Decision(std::uint32_t word, TDriveAction drive = TDriveAction::None, bool setSpeed = false) {
  TCommandWordDecision d;
  d.CommandWord = word;
  d.Drive = drive;
  d.SetSpeedFromRegister3 = setSpeed;
  return d;
}

// Copies the decision and applies the change, so table rows can set extra flags with capture-less
// lambdas converted to function pointers.
TCommandWordDecision With(TCommandWordDecision d, void (*change)(TCommandWordDecision&)) {
  change(d);
  return d;
}

void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.name; }

class CommandWordTable : public ::testing::TestWithParam<TCommandCase> {};

// Each field is compared on its own, so a failure names the field that differs.
TEST_P(CommandWordTable, DecidesWhatTheMachineDoes) {
  const TCommandCase& c = GetParam();
  const TCommandWordDecision d = DecideCommandWord(c.commandWord, c.situation);
  EXPECT_EQ(d.ZeroForce, c.expected.ZeroForce);
  EXPECT_EQ(d.ZeroPath, c.expected.ZeroPath);
  EXPECT_EQ(d.StartTest, c.expected.StartTest);
  EXPECT_EQ(d.SetSpeedFromRegister3, c.expected.SetSpeedFromRegister3);
  EXPECT_EQ(d.Drive, c.expected.Drive);
  EXPECT_EQ(d.TestCommand, c.expected.TestCommand);
  EXPECT_EQ(d.StopTest, c.expected.StopTest);
  EXPECT_EQ(d.CommandWord, c.expected.CommandWord);
}

// Positioning is under way while no test runs.
TCommandWordSituation Positioning() {
  TCommandWordSituation s;
  s.DrivePointState = dpsDrive;
  return s;
}

// Force control is active while no test runs.
TCommandWordSituation Controlling() {
  TCommandWordSituation s;
  s.ControlMode = cmForce;
  return s;
}

// Traced rows: 4 sets ZeroForce, leaves word 0 and stops the drive. 9 sets ZeroPath and leaves
// word 1 with Up. 0x10004 masks bits above 15 to word 0, but 0x10001, with no command bits, is
// kept whole. In a test, 0x880 in the stress phase gives Yield with word 0x800, while 0x980 with
// two commands does nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandWordTable,
    ::testing::Values(
        TCommandCase{"IdleStop", 0, Idle(dsUp), Decision(0, TDriveAction::Stop, true)},
        TCommandCase{"IdleUp", 1, Idle(), Decision(1, TDriveAction::Up, true)},
        TCommandCase{"IdleUpWhileGoingUp", 1, Idle(dsUp), Decision(1, TDriveAction::None, true)},
        TCommandCase{"IdleDown", 2, Idle(dsUp), Decision(2, TDriveAction::Down, true)},
        TCommandCase{"IdleDownWhileGoingDown", 2, Idle(dsDown), Decision(2, TDriveAction::None, true)},
        TCommandCase{"IdleBothDirectionBits", 3, Idle(dsUp), Decision(3, TDriveAction::None, true)},
        TCommandCase{"IdleZeroForce", 4, Idle(),
                     With(Decision(0, TDriveAction::Stop, true), [](auto& d) { d.ZeroForce = true; })},
        TCommandCase{"IdleZeroPathKeepsDriveUp", 9, Idle(),
                     With(Decision(1, TDriveAction::Up, true), [](auto& d) { d.ZeroPath = true; })},
        TCommandCase{"IdleStopCommandHasNoEffect", 0x21, Idle(dsUp), Decision(1, TDriveAction::None, true)},
        TCommandCase{"IdleZeroBothAndStart", 0x1C, Idle(), With(Decision(0), [](auto& d) {
                       d.ZeroForce = d.ZeroPath = d.StartTest = true;
                     })},
        TCommandCase{"PCStart28Leaves2048ToTheTest", 0x1C | 0x800, Idle(), With(Decision(0), [](auto& d) {
                       d.ZeroForce = d.ZeroPath = d.StartTest = true;
                     })},
        TCommandCase{"IdleMaskClearsBitsAbove15", 0x10004, Idle(),
                     With(Decision(0, TDriveAction::Stop, true), [](auto& d) { d.ZeroForce = true; })},
        TCommandCase{"IdleWithoutCommandBitsKeepsHighBits", 0x10001, Idle(), Decision(0x10001, TDriveAction::Up, true)},
        TCommandCase{"IdlePositioningNoDrive", 0, Positioning(), Decision(0)},
        TCommandCase{"IdleControlNoSpeed", 2, Controlling(), Decision(2, TDriveAction::Down, false)},
        TCommandCase{"TestAutomaticDriveBitsHaveNoEffect", 0x801, InTest(false), Decision(0x801)},
        TCommandCase{"TestManualDriveUp", 0x801, InTest(true), Decision(0x801, TDriveAction::Up, true)},
        TCommandCase{"TestManualStop", 0x800, InTest(true, true, dsDown), Decision(0x800, TDriveAction::Stop, true)},
        TCommandCase{"TestYield", 0x880, InTest(false),
                     With(Decision(0x800), [](auto& d) { d.TestCommand = TTestCommand::Yield; })},
        TCommandCase{"TestYieldAfterTheStressPhase", 0x880, InTest(false, false), Decision(0x800)},
        TCommandCase{"TestPause", 0x900, InTest(false),
                     With(Decision(0x800), [](auto& d) { d.TestCommand = TTestCommand::Pause; })},
        TCommandCase{"TestContinue", 0x1A00, InTest(false),
                     With(Decision(0x1800), [](auto& d) { d.TestCommand = TTestCommand::Continue; })},
        TCommandCase{"TestTwoCommandsDoNothing", 0x980, InTest(false), Decision(0x800)},
        TCommandCase{"TestBit6SpoilsTheCommand", 0x8C0, InTest(false), Decision(0x800)},
        TCommandCase{"TestStop", 0x820, InTest(false), With(Decision(0x820), [](auto& d) { d.StopTest = true; })},
        TCommandCase{"TestMaskClearsBitsAbove15", 0x30801, InTest(false), Decision(0x801)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The PC program and the camera unit on the UDP link: peers in a second
// private network namespace behind a veth pair send from port 2233; the
// window runs on virtual time with the device on a pseudo-terminal.

#include <functional>
#include <memory>

#include "app/machine/UdpMessages.h"
#include "devicelink/ZIMP_UDP.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/app/MainLoopFixture.h"
#include "tests/support/UdpPeer.h"

namespace mainloop_test {
namespace {

// The own address and the peers share the 10.77.1.x /24 network. OtherSubnetAddress sits on the
// same wire but outside that /24, which tests the subnet filter.
const char* const OwnAddress = "10.77.1.1";
const char* const PCAddress = "10.77.1.2";
const char* const CameraAddress = "10.77.1.3";
const char* const SecondPCAddress = "10.77.1.4";
const char* const SecondCameraAddress = "10.77.1.5";
const char* const OtherSubnetAddress = "10.77.2.9";  // same wire, another /24

// Each int becomes one byte after truncation to char, so values 0 to 255 map to one byte each.
TByteString Bytes(std::initializer_list<int> values) {
  TByteString s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// F, LastDrive and Tick are made public because the CommandWords lambdas receive a PCLink& and
// call them from outside the class.
class PCLink : public TMainLoopTest {
 public:
  using TMainLoopTest::F;
  using TMainLoopTest::LastDrive;
  using TMainLoopTest::Tick;

  // Gives every peer address to the second network namespace. The listener, bound to any address,
  // hears the window's broadcasts, while pc and camera send from their own addresses. Each test
  // needs the link enabled from the start.
  void SetUp() override {
    std::string whyNot;
    ASSERT_TRUE(window.Network().AddPeer(
        OwnAddress, {PCAddress, CameraAddress, SecondPCAddress, SecondCameraAddress, OtherSubnetAddress}, true, whyNot))
        << whyNot;
    listener = std::make_unique<TUdpPeer>(window.Network(), "0.0.0.0");
    pc = std::make_unique<TUdpPeer>(window.Network(), PCAddress);
    camera = std::make_unique<TUdpPeer>(window.Network(), CameraAddress);
    ASSERT_TRUE(listener->Open() && pc->Open() && camera->Open());
    ASSERT_TRUE(TFormMainTestPeer::UDPLink(F())->Enabled());
  }

  // The peer sends one message; the window's link takes what waits.
  void Sends(TUdpPeer& peer, std::uint8_t kind, const TByteString& payload) {
    // Sends to the window's own address, then lets the main loop read what arrived.
    ASSERT_TRUE(peer.Send(kind, payload, OwnAddress));
    Deliver();
  }
  void Deliver() {
    // Waits until the link's socket is readable, then advances virtual time one step at a time
    // while a datagram waits, up to 200 steps. This drains the window's own broadcasts as well as
    // the peer's message.
    ASSERT_TRUE(WaitReadable(TFormMainTestPeer::UDPLink(F())->NetCom()->Handle()))
        << "nothing reached the window's link";
    // Our own broadcasts come back too; take everything that waits.
    for (int i = 0; i < 200 && TFormMainTestPeer::UDPLink(F())->NetCom()->DatagramWaiting(); ++i) loop.AdvanceBy(1);
  }

  // Ticks up to and including the next one-second tick.
  void UntilSecondTick() {
    const bool blink = MachineOf(F()).Display.Blink;
    for (int i = 0; i < 11 && MachineOf(F()).Display.Blink == blink; ++i) Tick();
    ASSERT_NE(MachineOf(F()).Display.Blink, blink) << "no second tick came";
  }

  // Every broadcast the listener heard, waiting until at least `atLeast`.
  std::vector<TUdpPeer::TFrame> Heard(std::size_t atLeast) {
    // Gathers frames in waits of up to 2 s until at least atLeast frames arrive or a wait returns
    // none. It can return fewer frames, or more, so callers count frames by kind instead of
    // relying on the size.
    std::vector<TUdpPeer::TFrame> frames;
    while (frames.size() < atLeast) {
      const auto more = listener->WaitFrames(2000);
      if (more.empty()) break;
      frames.insert(frames.end(), more.begin(), more.end());
    }
    return frames;
  }
  void ForgetHeard() {
    // Drains until a 200 ms wait brings nothing, so later counts start from a quiet listener.
    while (!listener->WaitFrames(200).empty()) {
    }
  }
  static int CountKind(const std::vector<TUdpPeer::TFrame>& frames, std::uint8_t kind) {
    int n = 0;
    for (const auto& f : frames) n += f.RecordType() == kind ? 1 : 0;
    return n;
  }

  // The device commands (record type 3) that reached the device.
  std::vector<std::string> DeviceCommands() {
    std::vector<std::string> commands;
    for (const auto& f : window.FramesAtDevice()) {
      if (f.RecordType == 3) commands.push_back(f.Payload);
    }
    return commands;
  }

  void WriteRegister(TUdpPeer& peer, int index, float value) {
    // The index is narrowed to one byte. The indices used here, 3 to 20 and the named registers,
    // fit in that byte.
    Sends(peer, urWriteRegister, BuildWriteRegisterMessage(static_cast<std::uint8_t>(index), value));
  }

  std::unique_ptr<TUdpPeer> listener, pc, camera;
};

// With no peer present, 20 ticks, about two seconds given the 11-tick second wait, carry exactly
// two slow tables and no fast ones. Each frame has the three-byte header, the full table size and
// the own address as sender.
TEST_F(PCLink, WithoutPeersTheTableGoesOutOnceASecondAsKind1) {
  UntilSecondTick();
  ForgetHeard();
  Tick(20);
  const auto frames = Heard(2);
  EXPECT_EQ(CountKind(frames, urRegisterTableSlow), 2);
  EXPECT_EQ(CountKind(frames, urRegisterTableFast), 0);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].Header, (std::array<std::uint8_t, 3>{0x81, 0x01, urRegisterTableSlow}));
  EXPECT_EQ(frames[0].Payload.size(), RegisterTableMessageSize);
  EXPECT_EQ(frames[0].From, OwnAddress);
}

struct TBroadcastCase {
  const char* name;
  bool pc;
  bool camera;
  int slowPerSecond;
  int fastPerSecond;
};

void PrintTo(const TBroadcastCase& c, std::ostream* os) { *os << c.name; }

class Broadcasts : public PCLink, public ::testing::WithParamInterface<TBroadcastCase> {};

TEST_P(Broadcasts, FollowThePeersPresent) {
  const TBroadcastCase c = GetParam();
  // A PC hello, a camera message with version 5 and value 1.5, or both come first. After one
  // second tick and a drain, 10 ticks are counted.
  if (c.pc) Sends(*pc, urPCHello, "");
  if (c.camera) Sends(*camera, urCamera, BuildCameraMessage(5, 0, 1.5f));
  UntilSecondTick();
  ForgetHeard();
  Tick(10);
  // Worked counts over 10 ticks: a present PC gives 10 fast tables and no slow one, and a camera
  // alone gives 10 fast tables plus 1 slow one.
  const auto frames = Heard(static_cast<std::size_t>(c.slowPerSecond + c.fastPerSecond));
  EXPECT_EQ(CountKind(frames, urRegisterTableSlow), c.slowPerSecond);
  EXPECT_EQ(CountKind(frames, urRegisterTableFast), c.fastPerSecond);
  // The register table as it lies: the camera's value in register 4.
  if (c.camera && !frames.empty()) {
    // The last table heard must decode and carry the camera's value 1.5 in its register.
    const auto table = DecodeRegisterTableMessage(
        {reinterpret_cast<const std::uint8_t*>(frames.back().Payload.data()), frames.back().Payload.size()});
    ASSERT_TRUE(table);
    EXPECT_EQ((*table)[regCameraValue], 1.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Broadcasts,
                         ::testing::Values(TBroadcastCase{"PC", true, false, 0, 10},
                                           TBroadcastCase{"CameraAlone", false, true, 1, 10},
                                           TBroadcastCase{"PCAndCamera", true, true, 0, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PCLink, NothingGoesOutWhileTheLinkIsOff) {
  Sends(*camera, urCamera, BuildCameraMessage(5, 0, 1.5f));
  // With the link disabled after a camera has been heard, a whole second tick sends nothing to the
  // listener.
  TFormMainTestPeer::UDPLink(F())->SetEnabled(false);
  ForgetHeard();
  UntilSecondTick();
  EXPECT_TRUE(listener->WaitFrames(300).empty());
}

TEST_F(PCLink, HelloMakesThePCPresentUntilTheFourthSecondTick) {
  // A register write feeds the watchdog but does not make a PC present; only the hello does.
  WriteRegister(*pc, 12, 1.0f);
  EXPECT_FALSE(MachineOf(F()).PCLink.PCPresent) << "a register write alone does not make a PC present";
  Sends(*pc, urPCHello, Bytes({1, 2, 3}));
  EXPECT_TRUE(MachineOf(F()).PCLink.PCPresent);
  // The PC stays present through three second ticks and is dropped on the fourth. The LAN panel
  // follows one tick later, at the next refresh.
  for (int tick = 1; tick <= 3; ++tick) {
    UntilSecondTick();
    EXPECT_TRUE(MachineOf(F()).PCLink.PCPresent) << "second tick " << tick;
  }
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_LAN")->Visible());
  UntilSecondTick();
  EXPECT_FALSE(MachineOf(F()).PCLink.PCPresent);
  Tick();
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_LAN")->Visible());
}

TEST_F(PCLink, ACameraIsAnnouncedWhenItComesAndWhenItGoes) {
  const std::size_t before = MachineOf(F()).Display.Messages.Count();
  // The camera message sets presence, address and register value at once. The two message lines,
  // address and version, are added once over two second ticks.
  Sends(*camera, urCamera, BuildCameraMessage(5, 77, 2.25f));
  EXPECT_TRUE(MachineOf(F()).PCLink.CameraPresent);
  EXPECT_EQ(MachineOf(F()).PCLink.CameraIP, CameraAddress);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regCameraValue], 2.25f);
  UntilSecondTick();
  UntilSecondTick();
  auto lines = MachineOf(F()).Display.Messages.Lines();
  ASSERT_EQ(lines.size(), before + 2) << "announced once, not every second";
  EXPECT_EQ(lines[before], std::string("CAM-IP:") + CameraAddress);
  EXPECT_EQ(lines[before + 1], "CAM-Ver:5");
  EXPECT_EQ(ControlOf<TStringGrid>(F(), "StringGrid_Debug")->Cells(1, diagSX), "2.250");
  // On the fourth second tick after its message the camera counts as gone. Two more lines follow:
  // an empty address and the last known version 5.
  UntilSecondTick();
  UntilSecondTick();  // the fourth after its message
  EXPECT_FALSE(MachineOf(F()).PCLink.CameraPresent);
  lines = MachineOf(F()).Display.Messages.Lines();
  ASSERT_EQ(lines.size(), before + 4);
  EXPECT_EQ(lines[before + 2], "CAM-IP:");
  EXPECT_EQ(lines[before + 3], "CAM-Ver:5");
}

TEST_F(PCLink, RegisterWritesReachTheTableAndIndex3MovesTheSpeedBar) {
  // A write to index 12 stores -7.5 and sets PCWatchdog to 3.
  WriteRegister(*pc, 12, -7.5f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[12], -7.5f);
  EXPECT_EQ(MachineOf(F()).PCLink.PCWatchdog, 3);
  const TRegisterTable before = MachineOf(F()).RegisterTable;
  MachineOf(F()).PCLink.PCWatchdog = 0;
  // Index 20 is above 19, so the table must stay equal to the copy taken before, while the
  // watchdog is still fed to 3.
  WriteRegister(*pc, 20, 9.0f);
  EXPECT_EQ(MachineOf(F()).PCLink.PCWatchdog, 3) << "an index above 19 only feeds the watchdog";
  EXPECT_EQ(MachineOf(F()).RegisterTable, before);
  // A write to regSpeed moves the speed bar on the next tick, to 40 within 0.5.
  WriteRegister(*pc, regSpeed, 40.0f);
  Tick();
  EXPECT_NEAR(F().GetSpeed(), 40.0f, 0.5f);
}

TEST_F(PCLink, TestParametersFillTheTestAndShowOnTheNextRefresh) {
  TTestParameter p;
  p.L0 = 50.0f;
  p.S0 = 20.0f;
  p.TestMode = tmManual;
  p.SetF0 = true;
  p.HasCrossHead = 1;
  window.FramesAtDevice();
  Sends(*pc, urTestParameters, BuildTestParametersMessage(p));
  // Unary plus turns each field into a plain value, so EXPECT_EQ does not bind a reference to the
  // field itself.
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.L0, 50.0f);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.TestMode, tmManual);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.HasCrossHead, 1);
  EXPECT_TRUE(MachineOf(F()).TestParameters.TestParamsValid);
  EXPECT_TRUE(MachineOf(F()).TestParameters.TestParamsFromPC);
  // SetF0 sends the force-zero command at once, before any tick. It starts with the bytes 2, 255,
  // the same command the ZeroForce case expects.
  const auto commands = DeviceCommands();
  ASSERT_FALSE(commands.empty()) << "SetF0 zeroes the force at once";
  EXPECT_EQ(commands[0].substr(0, 2), Bytes({2, 255}));
  // The L0 and S0 registers and the in-test and external-test panels are filled only at the next
  // second tick.
  UntilSecondTick();
  EXPECT_EQ(MachineOf(F()).RegisterTable[regL0], 50.0f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regS0], 20.0f);
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgInTest")->Visible());
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgTestExt")->Visible());
}

TEST_F(PCLink, ForceLimitAnalogOutputAndSetPoint) {
  Sends(*pc, urForceLimit, BuildSingleMessage(30.0f));
  EXPECT_EQ(MachineOf(F()).ForceLimits.ForceLimit, 30.0f);
  window.FramesAtDevice();
  // The analog value 1234.6 is rounded to 1235 and sent as one device command, with 1235 in its
  // last two bytes, high byte first.
  Sends(*pc, urAnalogOutput, BuildSingleMessage(1234.6f));
  EXPECT_EQ(MachineOf(F()).PCLink.AnalogOutValue, 1234.6f);
  const auto commands = DeviceCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], Bytes({4, 1, 0x04, 0xD3}));  // 1235
  // The set point's only visible effect here is that it marks the display state as changed.
  MachineOf(F()).Display.StateChanged = false;
  Sends(*pc, urVASetpoint, BuildSingleMessage(2.0f));
  EXPECT_TRUE(MachineOf(F()).Display.StateChanged);
  UntilSecondTick();
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_ForceCheckVal")->Visible());
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_ForceCheckVal")->Caption(), "30.00");
}

TEST_F(PCLink, ShortAndNonFiniteMessagesAreIgnoredWhole) {
  // A valid write first sets register 12 to 1.0 and feeds the watchdog, so each bad message below
  // can be seen to change nothing.
  WriteRegister(*pc, 12, 1.0f);
  MachineOf(F()).PCLink.PCWatchdog = 0;
  // A message that is too short is dropped before the watchdog is fed.
  Sends(*pc, urWriteRegister, Bytes({12, 0, 0, 0x80}));  // one byte short
  EXPECT_EQ(MachineOf(F()).PCLink.PCWatchdog, 0);
  Sends(*pc, urWriteRegister, Bytes({12, 0, 0, 0x80, 0x7F}));  // infinity
  EXPECT_EQ(MachineOf(F()).RegisterTable[12], 1.0f);
  Sends(*pc, urForceLimit, Bytes({0, 0, 0xC0, 0x7F}));  // NaN
  // A NaN limit leaves the limit at 100, its value in this fixture before the message.
  EXPECT_EQ(MachineOf(F()).ForceLimits.ForceLimit, 100.0f);
  // This camera message is seven bytes long and does not make a camera present.
  Sends(*camera, urCamera, Bytes({5, 0, 0, 0, 1, 0, 0}));
  EXPECT_FALSE(MachineOf(F()).PCLink.CameraPresent);
  TTestParameter p;
  p.L0 = std::numeric_limits<float>::infinity();
  Sends(*pc, urTestParameters, BuildTestParametersMessage(p));
  EXPECT_FALSE(MachineOf(F()).TestParameters.TestParamsValid);
  // 16777216 is 2^24, one above the largest 24-bit command word, so the register keeps 0.
  WriteRegister(*pc, regCommandWord, 16777216.0f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regCommandWord], 0.0f) << "a command word beyond 24 bits is not written";
}

TEST_F(PCLink, OnlyHostsOfTheOwnNetworkAndOnlyThePresentPCAreHeard) {
  TUdpPeer otherSubnet(window.Network(), OtherSubnetAddress);
  TUdpPeer secondPC(window.Network(), SecondPCAddress);
  TUdpPeer secondCamera(window.Network(), SecondCameraAddress);
  // A hello from outside the own /24 is refused.
  Sends(otherSubnet, urPCHello, "");
  EXPECT_FALSE(MachineOf(F()).PCLink.PCPresent) << "a host of another subnet is refused";
  Sends(*pc, urPCHello, "");
  ASSERT_TRUE(MachineOf(F()).PCLink.PCPresent);
  // The watchdog is set to 1 so that a write from the second PC would show up as a refeed to 3.
  MachineOf(F()).PCLink.PCWatchdog = 1;
  WriteRegister(secondPC, 12, 5.0f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[12], 0.0f) << "a second PC is not heard while one is present";
  EXPECT_EQ(MachineOf(F()).PCLink.PCWatchdog, 1);
  Sends(*camera, urCamera, BuildCameraMessage(1, 0, 1.0f));
  // The second camera's version 2 and value 3.0 are taken, but the address stays that of the first
  // camera.
  Sends(secondCamera, urCamera, BuildCameraMessage(2, 0, 3.0f));
  EXPECT_EQ(MachineOf(F()).PCLink.CameraIP, CameraAddress) << "the first camera keeps its address";
  EXPECT_EQ(MachineOf(F()).PCLink.CameraVersion, 2);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regCameraValue], 3.0f);
}

// A register write of the command word and what the machine does about it.
struct TCommandCase {
  // One command-word case: whether a test runs, the word written, the word expected in the
  // register afterwards, and a further check run on the fixture.
  const char* name;
  bool testRunning;
  std::uint32_t word;
  std::uint32_t wordAfter;
  std::function<void(PCLink&)> check;
};

void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.name; }

class CommandWords : public PCLink, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(CommandWords, ActOnTheMachine) {
  const TCommandCase& c = GetParam();
  // 400 impulses make the path non-zero, so ZeroPath can see it cleared. The device frames and
  // drives so far are dropped, so checks see only what this write causes.
  report.Impulses = 400;
  Tick(2);
  window.FramesAtDevice();
  drives.clear();
  MachineOf(F()).TestSequence.TestRunning = c.testRunning;
  MachineOf(F()).TestSequence.PCStartedTest = c.testRunning;
  // A countdown of 5 lets InTestStop show that a stop sets it to 0.
  MachineOf(F()).TestSequence.EndCountdown = 5;
  WriteRegister(*pc, regCommandWord, static_cast<float>(c.word));
  // RegisterBits reads the register's float as its integer bit pattern.
  EXPECT_EQ(RegisterBits(MachineOf(F()).RegisterTable[regCommandWord]), c.wordAfter);
  c.check(*this);
}

// Worked words: idle, bits 4 and 8 act once and read back 0; 0x1C (4+8+16) starts a PC test and
// reads back 0x800; 0x21 drops 0x20. In a test, 0x900 becomes 0x800 and 0x1A00 becomes 0x1800;
// 0x30801 is masked to 0x801; 0x801 keeps its drive bit, but the drive does not move in an
// automatic test.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandWords,
    ::testing::Values(
        TCommandCase{"IdleUp", false, 1, 1, [](PCLink& t) {
                       t.Tick();
                       EXPECT_TRUE(t.LastDrive().Up());
                     }},
        TCommandCase{"IdleDown", false, 2, 2, [](PCLink& t) {
                       t.Tick();
                       EXPECT_TRUE(t.LastDrive().Down());
                     }},
        TCommandCase{"IdleStopAfterUp", false, 0, 0, [](PCLink& t) {
                       t.F().DriveUp();
                       t.WriteRegister(*t.pc, regCommandWord, 0.0f);
                       t.Tick();
                       EXPECT_FALSE(t.LastDrive().Moving());
                     }},
        TCommandCase{"ZeroForce", false, 4, 0, [](PCLink& t) {
                       const auto commands = t.DeviceCommands();
                       ASSERT_FALSE(commands.empty());
                       EXPECT_EQ(commands[0].substr(0, 2), Bytes({2, 255}));
                     }},
        TCommandCase{"ZeroPath", false, 8, 0, [](PCLink& t) {
                       t.Tick();
                       EXPECT_EQ(MachineOf(t.F()).Measurement.Path, 0.0f);
                     }},
        TCommandCase{"PCStart28Runs2048", false, 0x1C, 0x800,
                     [](PCLink& t) {
                       EXPECT_TRUE(MachineOf(t.F()).TestSequence.TestRunning);
                       EXPECT_TRUE(MachineOf(t.F()).TestSequence.PCStartedTest);
                     }},
        TCommandCase{"IdleStopBitIsDropped", false, 0x21, 1, [](PCLink&) {}},
        TCommandCase{"InTestDriveBitsStayInAnAutomaticTest", true, 0x801, 0x801,
                     [](PCLink& t) {
                       t.Tick();
                       EXPECT_FALSE(t.LastDrive().Moving());
                     }},
        TCommandCase{"InTestPauseBitsAreCleared", true, 0x900, 0x800, [](PCLink&) {}},
        TCommandCase{"InTestContinueBitsAreCleared", true, 0x1A00, 0x1800, [](PCLink&) {}},
        TCommandCase{"InTestStop", true, 0x820, 0x820,
                     [](PCLink& t) {
                       EXPECT_FALSE(MachineOf(t.F()).TestSequence.PCStartedTest);
                       EXPECT_EQ(MachineOf(t.F()).TestSequence.EndCountdown, 0);
                     }},
        TCommandCase{"InTestMaskClearsHighBits", true, 0x30801, 0x801, [](PCLink&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PCLink, APCThatGoesAwayStopsTheDriveItStartedAndGivesItsTestBack) {
  // The hello makes the PC present, so its absence can later be noticed. The command word 1 starts
  // the drive up, and the test is marked as started by the PC.
  Sends(*pc, urPCHello, "");
  WriteRegister(*pc, regCommandWord, 1.0f);
  Tick();
  ASSERT_TRUE(LastDrive().Up());
  MachineOf(F()).TestSequence.PCStartedTest = true;
  // After four second ticks the PC is gone. One more tick stops the drive it started and gives its
  // test back.
  for (int tick = 1; tick <= 4; ++tick) UntilSecondTick();
  EXPECT_FALSE(MachineOf(F()).PCLink.PCPresent);
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_FALSE(MachineOf(F()).TestSequence.PCStartedTest);
}

TEST_F(PCLink, APCThatNeverSaidHelloLeavesItsDriveRunning) {
  // Without a hello the PC never counts as present, so no absence stops its drive even after five
  // second ticks.
  WriteRegister(*pc, regCommandWord, 1.0f);
  for (int tick = 1; tick <= 5; ++tick) UntilSecondTick();
  EXPECT_TRUE(LastDrive().Up());
}

TEST_F(PCLink, FramesFromTheOwnAddressAreIgnored) {
  // With the own address set to the PC's address, frames from that address are taken as the
  // window's own and ignored.
  MachineOf(F()).PCLink.OwnIP = PCAddress;
  Sends(*pc, urPCHello, "");
  EXPECT_FALSE(MachineOf(F()).PCLink.PCPresent);
}

}  // namespace
}  // namespace mainloop_test

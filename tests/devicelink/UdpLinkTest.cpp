/*
 * Runs TZIMP_UDP against real datagrams inside a private network namespace, with peer sockets in a
 * second namespace behind a veth pair, while polling time comes from a virtual event loop. The
 * fixture logs each frame as record type, first word and sender. It configures the link while
 * disabled, then enables it. Each test sends with SendFrom, waits until the link's socket is
 * readable, then advances one tick, so delivery is deterministic. Two standalone tests cover
 * broadcasting over a default route and the watch-then-tick path on a GLib loop.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devicelink/FrameBuilder.h"
#include "devicelink/ZIMP_UDP.h"
#include "platform/GLibEventLoop.h"
#include "platform/VirtualEventLoop.h"
#include "tests/devicelink/HexBytes.h"
#include "tests/support/NetNamespace.h"

namespace {

const char* const DeviceCommand = "AA 81 00 00 03 02 FF 00 00 00 04 84 00 AA FF";
const char* const OwnAddress = "10.213.7.1";
const char* const PeerA = "10.213.7.2";
const char* const PeerB = "10.213.7.3";

// The ASSERT checks that the whole datagram went out; on failure it returns only from this helper,
// not from the calling test.
void SendFrom(int fd, const std::string& toAddress, std::uint16_t toPort, const TByteString& bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(toPort);
  ::inet_pton(AF_INET, toAddress.c_str(), &to.sin_addr);
  ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(bytes.size()));
}

struct TDatagram {
  TByteString bytes;
  std::string host;
  std::uint16_t port = 0;
};

// Returns an empty datagram with port 0 when nothing becomes readable or recvfrom fails.
TDatagram ReceiveOn(int fd) {
  TDatagram d;
  if (!WaitReadable(fd)) return d;
  char buffer[9000];
  sockaddr_in from{};
  socklen_t len = sizeof from;
  const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0) return d;
  char host[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &from.sin_addr, host, sizeof host);
  return {TByteString(buffer, static_cast<std::size_t>(n)), host, ntohs(from.sin_port)};
}

// The link in a private namespace of its own, configured as the settings
// loader does; the PC and the camera are sockets in a second namespace
// behind a veth pair. Time is virtual, datagrams are real.
struct UdpLinkFixture : ::testing::Test {
  std::unique_ptr<TNetNamespace> net;
  std::vector<int> peerSockets;
  std::unique_ptr<TVirtualEventLoop> loop;
  std::unique_ptr<TComponent> owner;
  TZIMP_UDP* link = nullptr;
  std::vector<std::string> frames;

  // Any step that cannot be set up skips the test instead of failing it.
  void SetUp() override {
    std::string whyNot;
    net = TNetNamespace::Enter(whyNot);
    if (!net) GTEST_SKIP() << "no private network namespace: " << whyNot;
    // The third argument is false here and true in the broadcast test, which relies on the default
    // route over the veth pair.
    if (!net->AddPeer(OwnAddress, {PeerA, PeerB}, false, whyNot)) GTEST_SKIP() << "no peer namespace: " << whyNot;
    loop = std::make_unique<TVirtualEventLoop>();
    owner = std::make_unique<TComponent>(*loop);
    // Not deleted by the fixture; TearDown only resets owner.
    link = new TZIMP_UDP(owner.get());
    link->OnAdvDataIn = [this](TObject*) {
      frames.push_back(std::to_string(link->RecordType()) + ":" + std::to_string(link->GetWord(0)) + "@" +
                       link->LastHost());
    };
    // Configured while disabled, then enabled, so each test starts with a link enabled, bound to
    // 2233 and broadcasting to 2233.
    link->SetEnabled(false);
    link->DestHost = "255.255.255.255";
    link->SetDestPort(2233);
    link->SetPort(2233);
    link->SetEnabled(true);
  }
  void TearDown() override {
    owner.reset();
    for (int fd : peerSockets) ::close(fd);
    net.reset();
  }
  int Peer(const char* address, std::uint16_t port) {
    const int fd = net->OpenPeerUdpSocket(address, port);
    EXPECT_GE(fd, 0) << address << ":" << port;
    peerSockets.push_back(fd);
    return fd;
  }
  // Waits until a datagram has reached the link's socket, then one tick.
  void ArrivesAndTick() {
    // Waits for real data first, so the following one-millisecond virtual tick always finds the
    // datagram in the socket.
    ASSERT_TRUE(WaitReadable(link->NetCom()->Handle())) << "no datagram reached the link";
    loop->AdvanceBy(1);
  }
};

TEST_F(UdpLinkFixture, AFrameFromThePeerFiresWithItsSender) {
  ASSERT_TRUE(link->Enabled());
  SendFrom(Peer(PeerA, 2233), OwnAddress, 2233, Hex(DeviceCommand));
  ArrivesAndTick();
  // The UDP link reads 16-bit words low byte first.
  EXPECT_EQ(frames, (std::vector<std::string>{"3:" + std::to_string(0xFF02) + "@" + PeerA}));
}

// The application judges a sender by the network it came in on.
TEST_F(UdpLinkFixture, TellsTheNetworksOfTheInterfaceADatagramArrivedOn) {
  EXPECT_TRUE(link->LastArrivalNetworks().empty()) << "nothing has arrived yet";
  SendFrom(Peer(PeerA, 2233), OwnAddress, 2233, Hex(DeviceCommand));
  ArrivesAndTick();
  const std::vector<TIPv4Network> networks = link->LastArrivalNetworks();
  ASSERT_EQ(networks.size(), 1u);
  EXPECT_EQ(networks[0].Address, 0x0AD50701u);  // 10.213.7.1
  EXPECT_EQ(networks[0].Netmask, 0xFFFFFF00u);
}

// A datagram from source port 2234 is ignored entirely and does not even set LastHost; the same
// frame from port 2233 is accepted.
TEST_F(UdpLinkFixture, DatagramsFromAnotherSourcePortChangeNothing) {
  SendFrom(Peer(PeerA, 2234), OwnAddress, 2233, Hex(DeviceCommand));
  ArrivesAndTick();
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(link->LastHost(), "");
  SendFrom(Peer(PeerB, 2233), OwnAddress, 2233, Hex(DeviceCommand));
  ArrivesAndTick();
  EXPECT_EQ(frames.size(), 1u);
}

// The first six bytes already set LastHost to PeerA without completing a frame; the frame finished
// by PeerB's datagram is reported with PeerB.
TEST_F(UdpLinkFixture, AFrameMaySpanDatagramsAndTakesTheLastSender) {
  const TByteString frame = Hex(DeviceCommand);
  SendFrom(Peer(PeerA, 2233), OwnAddress, 2233, frame.substr(0, 6));
  ArrivesAndTick();
  EXPECT_EQ(link->LastHost(), PeerA);
  SendFrom(Peer(PeerB, 2233), OwnAddress, 2233, frame.substr(6));
  ArrivesAndTick();
  EXPECT_EQ(frames, (std::vector<std::string>{"3:" + std::to_string(0xFF02) + "@" + PeerB}));
}

// Three datagrams wait in the socket, and each tick takes exactly one of them; the third is logged
// as type 3 with word 0.
TEST_F(UdpLinkFixture, AtMostOneDatagramATickAndNoTickWhileIdle) {
  EXPECT_EQ(loop->ActiveTimerCount(), 0u) << "an idle link must not tick";
  const int peer = Peer(PeerA, 2233);
  for (std::uint8_t i = 1; i <= 3; ++i) SendFrom(peer, OwnAddress, 2233, BuildAdvancedFrame(0x81, 1, i, Hex("00 00")));
  for (std::size_t tick = 1; tick <= 3; ++tick) {
    ArrivesAndTick();
    ASSERT_EQ(frames.size(), tick);
  }
  EXPECT_EQ(frames.back(), "3:0@" + std::string(PeerA));
  loop->AdvanceBy(5);
  // Once the socket is empty, five more milliseconds leave no running timer.
  EXPECT_EQ(loop->ActiveTimerCount(), 0u) << "the tick must stop once the socket is empty";
}

// While disabled, 100 ms of ticks deliver nothing; after enabling, the two queued datagrams arrive
// on two ticks.
TEST_F(UdpLinkFixture, WhileDisabledDatagramsWaitInTheSocket) {
  link->SetEnabled(false);
  const int peer = Peer(PeerA, 2233);
  SendFrom(peer, OwnAddress, 2233, Hex(DeviceCommand));
  SendFrom(peer, OwnAddress, 2233, Hex(DeviceCommand));
  ASSERT_TRUE(WaitReadable(link->NetCom()->Handle()));
  loop->AdvanceBy(100);
  EXPECT_TRUE(frames.empty());
  link->SetEnabled(true);
  link->SetEnabled(true);  // switching on again changes nothing
  ArrivesAndTick();
  ArrivesAndTick();
  EXPECT_EQ(frames.size(), 2u);
}

// The handler throws on the first of two frames in one datagram: the second frame is never
// delivered, the link is disabled and its timer stops.
TEST_F(UdpLinkFixture, AHandlerThatRaisesSwitchesTheLinkOff) {
  link->OnAdvDataIn = [this](TObject*) {
    frames.push_back("seen");
    throw std::runtime_error("handler failed");
  };
  const int peer = Peer(PeerA, 2233);
  SendFrom(peer, OwnAddress, 2233, Hex(DeviceCommand) + Hex(DeviceCommand));
  ArrivesAndTick();
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_FALSE(link->Enabled());
  SendFrom(peer, OwnAddress, 2233, Hex(DeviceCommand));
  ASSERT_TRUE(WaitReadable(link->NetCom()->Handle()));
  loop->AdvanceBy(100);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(loop->ActiveTimerCount(), 0u);
}

// The new port disables the link and filters senders by port 2240, while the socket stays bound to
// 2233.
TEST_F(UdpLinkFixture, ASecondPortKeepsTheFirstSocketAndSwitchesOff) {
  link->SetPort(2240);
  EXPECT_FALSE(link->Enabled());
  EXPECT_EQ(link->GetPort(), 2240);
  link->SetEnabled(true);
  // Still bound to 2233, but only source port 2240 is taken now.
  SendFrom(Peer(PeerA, 2233), OwnAddress, 2233, Hex(DeviceCommand));
  ArrivesAndTick();
  EXPECT_TRUE(frames.empty());
  SendFrom(Peer(PeerA, 2240), OwnAddress, 2233, Hex(DeviceCommand));
  ArrivesAndTick();
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(UdpLinkFixture, TimerActiveSwitchesPollingButNotEnabled) {
  // Switching the timer off leaves Enabled true, yet 20 ms pass without a frame until it is
  // switched on again.
  link->SetTimerActive(true);
  link->SetTimerActive(false);
  EXPECT_TRUE(link->Enabled());
  const int peer = Peer(PeerA, 2233);
  SendFrom(peer, OwnAddress, 2233, Hex(DeviceCommand));
  ASSERT_TRUE(WaitReadable(link->NetCom()->Handle()));
  loop->AdvanceBy(20);
  EXPECT_TRUE(frames.empty());
  link->SetTimerActive(true);
  ArrivesAndTick();
  EXPECT_EQ(frames.size(), 1u);
  // Enabled := True starts polling again although Enabled already reads True.
  link->SetTimerActive(false);
  SendFrom(peer, OwnAddress, 2233, Hex(DeviceCommand));
  ASSERT_TRUE(WaitReadable(link->NetCom()->Handle()));
  loop->AdvanceBy(20);
  EXPECT_EQ(frames.size(), 1u);
  link->SetEnabled(true);
  ArrivesAndTick();
  EXPECT_EQ(frames.size(), 2u);
}

// A datagram is cut to 8166 bytes: a frame that ends exactly there passes,
// one byte further and its end is lost.
TEST_F(UdpLinkFixture, ALongDatagramIsCutTo8166Bytes) {
  const int peer = Peer(PeerA, 2233);
  const TByteString frame = Hex(DeviceCommand);
  for (std::size_t total : {std::size_t{8166}, std::size_t{8167}}) {
    frames.clear();
    // The filler is sized so that the frame's last byte lands exactly at offset total; at 8167
    // that byte falls past the cut.
    SendFrom(peer, OwnAddress, 2233, TByteString(total - frame.size(), '\x01') + frame);
    ArrivesAndTick();
    EXPECT_EQ(frames.size(), total == 8166 ? 1u : 0u) << total;
  }
}

TEST_F(UdpLinkFixture, EachFrameIsOneDatagramToDestHostFromThePort) {
  const int peer = Peer(PeerA, 2233);
  std::uint8_t table[80] = {};
  table[0] = 0xAA;
  // First byte 0xAA exercises stuffing in the outgoing frame.
  link->DestHost = "pc.example";  // a host name: nothing goes out, no error
  link->SendAdvancedBuf(0x81, 1, 1, table, sizeof table);
  link->DestHost = PeerA;
  link->SendAdvancedBuf(0x81, 1, 2, table, sizeof table);
  const TDatagram got = ReceiveOn(peer);
  // Only the second send arrives, byte for byte as BuildAdvancedFrame makes it, stuffing included.
  EXPECT_EQ(ToHex(got.bytes), ToHex(BuildAdvancedFrame(0x81, 1, 2, TByteString(reinterpret_cast<char*>(table), 80))));
  EXPECT_EQ(got.host, OwnAddress);
  // The datagram leaves from the link's own port 2233.
  EXPECT_EQ(got.port, 2233);
}

// Our broadcasts come back to the socket from an address of this host and
// our own port; they reach no handler and leave the sender as it was.
TEST_F(UdpLinkFixture, OwnBroadcastsComingBackAreDropped) {
  // The link's own broadcast loops back to its socket and is dropped without logging or setting
  // LastHost.
  link->SendAdvanced(0x81, 1, 1, Hex("05 00"));
  ArrivesAndTick();
  EXPECT_TRUE(frames.empty());
  EXPECT_TRUE(link->LastHost().empty());
}

// The looped-back broadcast between the two halves of the PC's frame neither completes nor resets
// it, and the frame is still reported with PeerA.
TEST_F(UdpLinkFixture, AnOwnBroadcastBetweenTheHalvesOfAPCFrameLosesNothing) {
  const TByteString frame = Hex(DeviceCommand);
  const int pc = Peer(PeerA, 2233);
  SendFrom(pc, OwnAddress, 2233, frame.substr(0, 6));
  ArrivesAndTick();
  link->SendAdvanced(0x81, 1, 1, Hex("05 00"));
  ArrivesAndTick();
  SendFrom(pc, OwnAddress, 2233, frame.substr(6));
  ArrivesAndTick();
  EXPECT_EQ(frames, (std::vector<std::string>{"3:" + std::to_string(0xFF02) + "@" + PeerA}));
}

// A second link on the port already bound stays disabled even after SetEnabled(true); sending does
// not throw, its socket is not initialized and no timer runs.
TEST_F(UdpLinkFixture, APortInUseLeavesTheLinkOffAndSendsNothing) {
  TZIMP_UDP* second = new TZIMP_UDP(owner.get());
  second->DestHost = PeerA;
  second->SetDestPort(2233);
  second->SetPort(2233);
  EXPECT_FALSE(second->Enabled());
  second->SetEnabled(true);
  EXPECT_NO_THROW(second->SendAdvanced(0, 0, 1, Hex("00")));
  EXPECT_FALSE(second->NetCom()->Initialized());
  loop->AdvanceBy(10);
  EXPECT_EQ(loop->ActiveTimerCount(), 0u);
}

// With the default route over the veth pair, the register-table broadcast
// reaches the PC side.
TEST(UdpLinkBroadcast, ReachesAPeerBehindTheDefaultRoute) {
  std::string whyNot;
  std::unique_ptr<TNetNamespace> net = TNetNamespace::Enter(whyNot);
  if (!net) GTEST_SKIP() << "no private network namespace: " << whyNot;
  if (!net->AddPeer(OwnAddress, {PeerA}, true, whyNot)) GTEST_SKIP() << "no peer namespace: " << whyNot;
  const int pc = net->OpenPeerUdpSocket("0.0.0.0", 2233);
  ASSERT_GE(pc, 0);
  {
    TVirtualEventLoop loop;
    TComponent owner(loop);
    auto* link = new TZIMP_UDP(&owner);
    link->DestHost = "255.255.255.255";
    link->SetDestPort(2233);
    link->SetPort(2233);
    link->SendAdvanced(0x81, 1, 1, Hex("01 02"));
    const TDatagram got = ReceiveOn(pc);
    EXPECT_EQ(ToHex(got.bytes), ToHex(BuildAdvancedFrame(0x81, 1, 1, Hex("01 02"))));
    EXPECT_EQ(got.host, OwnAddress);
  }
  ::close(pc);
}

// The watch-then-tick path on the real loop; the second datagram is sent from
// inside the first frame's event, so it usually finds the link watching again.
TEST(UdpLinkOnTheRealLoop, ReceivesWhatThePeerSends) {
  std::string whyNot;
  std::unique_ptr<TNetNamespace> net = TNetNamespace::Enter(whyNot);
  if (!net) GTEST_SKIP() << "no private network namespace: " << whyNot;
  if (!net->AddPeer(OwnAddress, {PeerA}, false, whyNot)) GTEST_SKIP() << "no peer namespace: " << whyNot;
  const int pc = net->OpenPeerUdpSocket(PeerA, 2233);
  ASSERT_GE(pc, 0);
  int frames = 0;
  bool timedOut = false;
  {
    TGLibEventLoop loop;
    TComponent owner(loop);
    auto* link = new TZIMP_UDP(&owner);
    link->SetPort(2233);
    ASSERT_TRUE(link->Enabled());
    link->OnAdvDataIn = [&](TObject*) {
      // The second datagram is sent from inside the first frame's handler, so it arrives while
      // that frame is still being processed.
      if (++frames == 1) SendFrom(pc, OwnAddress, 2233, Hex(DeviceCommand));  // the next one after a pause
      if (frames == 2) loop.Quit();
    };
    loop.AddPeriodic(5000, [&] {
      timedOut = true;
      loop.Quit();
    });
    SendFrom(pc, OwnAddress, 2233, Hex(DeviceCommand));
    loop.Run();
  }
  ::close(pc);
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(frames, 2);
}

}  // namespace

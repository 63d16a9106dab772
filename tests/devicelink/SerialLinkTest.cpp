#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "devicelink/FrameBuilder.h"
#include "devicelink/ZIMP_Serial.h"
#include "platform/VirtualEventLoop.h"
#include "tests/devicelink/HexBytes.h"
#include "tests/support/PseudoTerminal.h"

namespace {

const char* const DeviceCommand = "AA 81 00 00 03 02 FF 00 00 00 04 84 00 AA FF";

// The link on the slave side of a real pseudo-terminal, the test plays the
// device on the master side; time is virtual.
struct SerialLinkFixture : ::testing::Test {
  TVirtualEventLoop loop;
  TComponent owner{loop};
  TPseudoTerminal device;
  TZIMP_Serial* link = new TZIMP_Serial(&owner);
  std::vector<std::string> frames;

  void SetUp() override {
    link->OnAdvDataIn = [this](TObject*) {
      frames.push_back(std::to_string(link->RecordType()) + ":" + std::to_string(link->GetWord(0)));
    };
  }
  void Open() {
    link->SetPort(device.SlavePath());
    link->UART()->SetBaudRate(115200);
    link->SetEnabled(true);
  }
  // The device sends, and the line discipline has everything ready for one read.
  void DeviceSends(const TByteString& bytes) {
    device.Write(bytes);
    ASSERT_TRUE(WaitForInput(link->UART()->Handle(), bytes.size())) << "the bytes never reached the link";
  }
};

TEST_F(SerialLinkFixture, ThreeFramesInOneReadFireThreeEventsInOrder) {
  Open();
  DeviceSends(BuildAdvancedFrame(0, 0, 2, Hex("00 01")) + BuildAdvancedFrame(0, 0, 4, Hex("00 02")) +
              BuildAdvancedFrame(0, 0, 10, Hex("AA 03")));
  loop.AdvanceBy(9);
  EXPECT_TRUE(frames.empty());  // the first poll comes 10 ms after enabling
  loop.AdvanceBy(1);
  EXPECT_EQ(frames, (std::vector<std::string>{"2:1", "4:2", "10:" + std::to_string(0xAA03)}));
}

TEST_F(SerialLinkFixture, AFrameSplitOverTwoReadsArrivesOnce) {
  Open();
  const TByteString frame = Hex(DeviceCommand);
  DeviceSends(frame.substr(0, 14));  // cut between the two bytes of the end marker
  loop.AdvanceBy(10);
  EXPECT_TRUE(frames.empty());
  DeviceSends(frame.substr(14));
  loop.AdvanceBy(10);
  EXPECT_EQ(frames, (std::vector<std::string>{"3:767"}));
}

TEST_F(SerialLinkFixture, AtMost250BytesATick) {
  Open();
  TByteString stream;
  for (int i = 0; i < 20; ++i) stream += Hex(DeviceCommand);  // 300 bytes
  DeviceSends(stream);
  loop.AdvanceBy(10);
  EXPECT_EQ(frames.size(), 16u);  // 250 bytes hold 16 whole frames of 15
  loop.AdvanceBy(10);
  EXPECT_EQ(frames.size(), 20u);
}

TEST_F(SerialLinkFixture, AHandlerThatRaisesStopsTheLinkInThatTick) {
  Open();
  link->OnAdvDataIn = [this](TObject*) {
    frames.push_back("seen");
    throw std::runtime_error("handler failed");
  };
  DeviceSends(Hex(DeviceCommand) + Hex(DeviceCommand));
  loop.AdvanceBy(10);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_FALSE(link->Enabled());
  DeviceSends(Hex(DeviceCommand));
  loop.AdvanceBy(100);
  EXPECT_EQ(frames.size(), 1u);
  EXPECT_EQ(loop.ActiveTimerCount(), 0u);
}

// The poll timer belongs to the owner, which may outlive the link: its ticks
// then reach nothing.
TEST_F(SerialLinkFixture, ALinkFreedBeforeItsOwnerIsPolledNoMore) {
  Open();
  DeviceSends(Hex(DeviceCommand));
  delete link;
  link = nullptr;
  loop.AdvanceBy(30);
  EXPECT_TRUE(frames.empty());
}

TEST_F(SerialLinkFixture, EnabledWithoutAPortSwitchesItselfOff) {
  link->SetEnabled(true);
  EXPECT_TRUE(link->Enabled());
  loop.AdvanceBy(10);
  EXPECT_FALSE(link->Enabled());
  EXPECT_EQ(loop.ActiveTimerCount(), 0u);
}

TEST_F(SerialLinkFixture, EnablingTwiceKeepsOneTimerAndDisablingStopsIt) {
  Open();
  link->SetEnabled(true);
  EXPECT_EQ(loop.ActiveTimerCount(), 1u);
  link->SetEnabled(false);
  EXPECT_EQ(loop.ActiveTimerCount(), 0u);
  DeviceSends(Hex(DeviceCommand));
  loop.AdvanceBy(50);
  EXPECT_TRUE(frames.empty());
  link->SetEnabled(true);
  loop.AdvanceBy(10);
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(SerialLinkFixture, APortIsOpenedOncePerPathAndANewPathClosesTheOld) {
  link->SetPort(device.SlavePath());
  TSysfsUART* first = link->UART();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(device.SlaveOpen());
  first->SetBaudRate(9600);  // a port opened anew would be back at 115200
  link->SetPort(device.SlavePath());
  EXPECT_EQ(link->UART()->BaudRate(), 9600u);

  TPseudoTerminal second;
  link->SetPort(second.SlavePath());
  EXPECT_FALSE(device.SlaveOpen());
  EXPECT_TRUE(second.SlaveOpen());
  EXPECT_EQ(link->Port(), second.SlavePath());
  EXPECT_EQ(link->UART()->BaudRate(), 115200u);
}

TEST_F(SerialLinkFixture, APortThatCannotBeOpenedRaisesAndLeavesNoPort) {
  link->SetPort(device.SlavePath());
  const std::string missing = "/nonexistent/ttyKX0";
  try {
    link->SetPort(missing);
    FAIL() << "no exception";
  } catch (const ESysfsUARTOpen& e) {
    EXPECT_STREQ(e.what(), "Cannot open UART file </nonexistent/ttyKX0> for reading and writing.");
  }
  EXPECT_EQ(link->UART(), nullptr);
  EXPECT_EQ(link->Port(), missing);
  EXPECT_FALSE(device.SlaveOpen());
  EXPECT_NO_THROW(link->SetPort(missing));  // the same path again does nothing
  EXPECT_THROW(link->SendAdvanced(0, 0, 1, Hex("00")), std::runtime_error);
}

// Write calls of this process so far; a send must cost exactly one.
long WriteCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = -1;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

TEST_F(SerialLinkFixture, EachFrameGoesOutWholeInOneWrite) {
  Open();
  if (WriteCalls() < 0) GTEST_SKIP() << "this kernel keeps no per-process write count (/proc/self/io)";
  struct Case {
    std::size_t payload;
    std::uint8_t fill;
  };
  // 250 payload bytes make a 261-byte frame, 200 bytes 0xAA one of 412.
  for (const Case& c : {Case{7, 0x01}, Case{250, 0x01}, Case{200, 0xAA}}) {
    const TByteString payload(c.payload, static_cast<char>(c.fill));
    const TByteString expected = BuildAdvancedFrame(0, 0, 1, payload);
    const long before = WriteCalls();
    link->SendAdvanced(0, 0, 1, payload);
    const long after = WriteCalls();
    EXPECT_EQ(after - before, 1) << c.payload;
    EXPECT_EQ(ToHex(device.Read(expected.size())), ToHex(expected)) << c.payload;
  }
  link->UART()->Drain();  // everything is out: returns at once
}

}  // namespace

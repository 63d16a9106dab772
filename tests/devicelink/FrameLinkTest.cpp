/*
 * Exercises the frame logic the links share through a subclass that only records frames. Its Feed
 * pushes bytes through the guarded receive path. The tests cover error and data events that carry
 * the link as sender, a raising handler that switches the link off, and senders that each hand
 * exactly one whole frame to TransmitFrame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "devicelink/FrameLink.h"
#include "platform/VirtualEventLoop.h"
#include "tests/devicelink/HexBytes.h"

namespace {

// The part both links share, on a transport that only records.
class TRecordingLink : public TFrameLink {
 public:
  explicit TRecordingLink(TComponent* AOwner) : TFrameLink(AOwner) {}
  std::vector<TByteString> sent;

  // There is no transport to open, so enabling only records the flag.
  void SetEnabled(bool Value) override { enabled_ = Value; }
  void Feed(const TByteString& bytes) {
    // Receiving goes through GuardedReceive, so an exception from a handler is dealt with there
    // and does not leave Feed; the raising-handler test depends on this.
    GuardedReceive([&] { receiver_.Receive(BytesOf(bytes), bytes.size()); });
  }

 protected:
  void TransmitFrame(const TByteString& frame) override { sent.push_back(frame); }
};

struct FrameLinkFixture : ::testing::Test {
  TVirtualEventLoop loop;
  TComponent owner{loop};
  TRecordingLink* link = new TRecordingLink(&owner);
};

const char* const DeviceCommand = "AA 81 00 00 03 02 FF 00 00 00 04 84 00 AA FF";

TEST_F(FrameLinkFixture, OnErrorSeesTheKindOnlyWhileItRuns) {
  std::vector<std::string> seen;
  link->OnError = [&](TObject* sender) {
    EXPECT_EQ(sender, link);
    seen.push_back(zimp_ErrorText(link->ErrorType()));
  };
  link->Feed(Hex("AA FF  AA 81 00 00 03 AA FF  AA 81 00 00 03 02 FF 00 00 00 04 00 AA AA AA FF"));
  // Three errors are reported, in the order their frames arrive.
  EXPECT_EQ(seen, (std::vector<std::string>{"Batch Wrong", "Bytes lost", "Checksum wrong"}));
  // Once Feed has returned, the kind reads as no error again, so it can only be read inside the
  // handler.
  EXPECT_EQ(link->ErrorType(), zimp_NoError);
}

TEST_F(FrameLinkFixture, EventsCarryTheLinkAsSenderAndReadersWork) {
  int adv = 0, simple = 0;
  link->OnAdvDataIn = [&](TObject* sender) {
    EXPECT_EQ(sender, link);
    EXPECT_EQ(link->RecordType(), 3);
    EXPECT_EQ(link->DataLen(), 4);
    EXPECT_EQ(link->GetByte(1), 255);
    ++adv;
  };
  link->OnSimpleDataIn = [&](TObject* sender) {
    EXPECT_EQ(sender, link);
    EXPECT_EQ(link->GetByte(0), 5);
    ++simple;
  };
  link->Feed(Hex(DeviceCommand) + Hex("AA 80 05 01 02 03 AA FE"));
  EXPECT_EQ(adv, 1);
  EXPECT_EQ(simple, 1);
}

// A handler that raises switches the link off and loses the rest of the
// bytes; the frame it ended stays open, so the first frame after switching on
// again is reported twice and the next one passes.
TEST_F(FrameLinkFixture, AHandlerThatRaisesSwitchesTheLinkOff) {
  link->SetEnabled(true);
  int frames = 0;
  std::vector<std::string> errors;
  link->OnAdvDataIn = [&](TObject*) {
    if (++frames == 1) throw std::runtime_error("handler failed");
  };
  link->OnError = [&](TObject*) { errors.push_back(zimp_ErrorText(link->ErrorType())); };
  link->Feed(Hex(DeviceCommand) + Hex(DeviceCommand));
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(link->Enabled());
  EXPECT_TRUE(link->Receiver().AdvOpen());

  link->SetEnabled(true);
  link->Feed(Hex(DeviceCommand) + Hex(DeviceCommand));
  EXPECT_EQ(errors, (std::vector<std::string>{"Batch Wrong", "Bytes lost"}));
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(link->Enabled());
}

TEST_F(FrameLinkFixture, SendersBuildOneWholeFrameEach) {
  // Only the first byte is 0xAA, so exactly one byte is doubled in the frame built from the
  // 80-byte table.
  const std::uint8_t table[80] = {0xAA, 1};
  link->SendAdvanced(0, 0, 3, Hex("02 FF 00 00"));
  link->SendAdvancedBuf(0x81, 1, 2, table, sizeof table);
  // A null buffer of length 0 still produces a whole frame with an empty payload.
  link->SendAdvancedBuf(0, 0, 7, nullptr, 0);
  link->SendSimple(5, Hex("01 02"));
  ASSERT_EQ(link->sent.size(), 4u);
  EXPECT_EQ(ToHex(link->sent[0]), DeviceCommand);
  EXPECT_EQ(link->sent[1].size(), 2u + 3 + 81 + 2 + 2 + 2);  // one 0xAA doubled
  EXPECT_EQ(ToHex(link->sent[1].substr(0, 8)), "AA 81 81 01 02 AA AA 01");
  EXPECT_EQ(ToHex(link->sent[2]), "AA 81 00 00 07 00 00 00 00 AA FF");
  EXPECT_EQ(ToHex(link->sent[3]), "AA 80 05 01 02 03 AA FE");
}

}  // namespace

/*
 * Feeds TFrameReceiver hand-written and generated byte streams, then checks what it reports
 * through its TFrameEvents callbacks. Recorder is both the event sink and the owner of the
 * receiver. Each callback reads the accepted frame back through the receiver's accessors and
 * appends one line of text, so most tests compare lists of strings. Streams are written as spaced
 * hex through Hex, or built with BuildAdvancedFrame and BuildSimpleFrame. Some tests also inspect
 * receiver state after feeding (open flags, position, frame type, buffer contents), and one checks
 * that cutting a stream anywhere yields the same events.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameReceiver.h"
#include "tests/devicelink/HexBytes.h"

namespace {

// Records what the receiver reports, with the payload of accepted frames.
struct Recorder : TFrameEvents {
  // Constructed with *this as its event sink, so every callback below runs on this Recorder and
  // can read the receiver that fired it.
  TFrameReceiver rx{*this};
  std::vector<std::string> events;

  // Copies the whole accepted payload (DataLen bytes from offset 0) into a zero-filled string, so
  // the logged line holds the record type and the payload in hex, e.g. "adv 3: 02 FF 00 00".
  void DoAdvDataIn() override {
    TByteString payload(static_cast<std::size_t>(rx.DataLen()), '\0');
    rx.GetData(0, payload.data(), rx.DataLen());
    events.push_back("adv " + std::to_string(rx.RecordType()) + ": " + ToHex(payload));
  }
  // For a simple frame, the logged content starts at the command byte; for "AA 80 05 01 02 03 AA
  // FE" it logs "simple: 05 01 02".
  void DoSimpleDataIn() override {
    TByteString content(static_cast<std::size_t>(rx.DataLen()), '\0');
    rx.GetData(0, content.data(), rx.DataLen());
    events.push_back("simple: " + ToHex(content));
  }
  // Only real errors are logged, as the text for the code; a zimp_NoError call leaves the list
  // unchanged, so expected lists never contain an entry for it.
  void DoError(zimp_ErrorType E) override {
    if (E != zimp_NoError) events.push_back(zimp_ErrorText(E));
  }

  // Hands the whole string to the receiver in one call; tests that need splits call Feed several
  // times on the same Recorder.
  void Feed(const TByteString& bytes) { rx.Receive(BytesOf(bytes), bytes.size()); }
};

// One well-formed advanced frame reused across cases; DeviceCommandEvent is exactly what Recorder
// logs when it is accepted.
const char* const DeviceCommand = "AA 81 00 00 03 02 FF 00 00 00 04 84 00 AA FF";
const char* const DeviceCommandEvent = "adv 3: 02 FF 00 00";

struct StreamCase {
  const char* what;
  std::string input;  // hex
  // The exact ordered list Recorder must hold after the input has been fed in one piece.
  std::vector<std::string> events;
};

TEST(FrameReceiver, StreamsGiveTheseEvents) {
  const std::string dc = DeviceCommand;
  // Most error cases are followed by, or combined with, a complete frame, showing that an error
  // does not block later frames.
  const StreamCase cases[] = {
      {"a device command", dc, {DeviceCommandEvent}},
      {"any check bytes whose low byte is not 0xAA pass", "AA 81 00 00 03 02 FF 00 00 00 04 12 34 AA FF",
       {DeviceCommandEvent}},
      {"a check low byte 0xAA is rejected", "AA 81 00 00 03 02 FF 00 00 00 04 00 AA AA AA FF", {"Checksum wrong"}},
      {"three content bytes only", "AA 81 00 00 03 AA FF", {"Bytes lost"}},
      {"length field one too big", "AA 81 00 00 03 02 FF 00 00 00 05 84 00 AA FF", {"Bytes lost"}},
      {"end without start", "AA FF", {"Batch Wrong"}},
      {"simple end without start", "AA FE", {"Batch Wrong"}},
      {"second start collects both, then the next frame passes",
       "AA 81 00 00 03 01 AA 81 00 00 03 02 FF 00 00 00 04 84 00 AA FF " + dc,
       {"Batch Wrong", "Bytes lost", DeviceCommandEvent}},
      {"bytes between frames do not disturb", dc + " 01 02 03 AA AA 04 " + dc, {DeviceCommandEvent, DeviceCommandEvent}},
      {"a stray escape is dropped with its byte", "AA 81 00 00 03 02 AA 12 FF 00 00 00 04 84 00 AA FF",
       {DeviceCommandEvent}},
      {"a stuffed payload byte", "AA 81 81 01 02 AA AA 00 00 02 42 00 AA FF", {"adv 2: AA 00"}},
      {"a simple frame", "AA 80 05 01 02 03 AA FE", {"simple: 05 01 02"}},
      {"a simple frame whose length byte is wrong", "AA 80 05 01 02 04 AA FE", {"Bytes lost"}},
      {"an empty simple frame", "AA 80 AA FE", {"Bytes lost"}},
      {"a simple start drops the advanced frame open before it", "AA 81 00 AA 80 05 01 02 03 AA FE",
       {"Batch Wrong", "simple: 05 01 02"}},
      // A stray simple start must not lend its layout to the frame after it
      // (its payload would read three bytes early) nor hold the next ones back.
      {"a stray simple start directly before a frame", "AA 80 " + dc, {"Batch Wrong", DeviceCommandEvent}},
      {"a stray simple start directly before a frame, then more frames", "AA 80 " + dc + " " + dc + " " + dc,
       {"Batch Wrong", DeviceCommandEvent, DeviceCommandEvent, DeviceCommandEvent}},
      {"a stray simple start with bytes after it", "AA 80 01 02 03 " + dc + " " + dc,
       {"Batch Wrong", DeviceCommandEvent, DeviceCommandEvent}},
      {"a stray simple start inside a frame", "AA 81 00 00 AA 80 03 02 FF 00 00 00 04 84 00 AA FF " + dc,
       {"Batch Wrong", "Batch Wrong", "Batch Wrong", DeviceCommandEvent}},
      {"a stray advanced start directly before a simple frame", "AA 81 AA 80 05 01 02 03 AA FE",
       {"Batch Wrong", "simple: 05 01 02"}},
      {"a stray advanced start before a simple frame and a frame", "AA 81 AA 80 05 01 02 03 AA FE " + dc,
       {"Batch Wrong", "simple: 05 01 02", DeviceCommandEvent}},
  };
  // A fresh Recorder per case, so no receiver state leaks from one case into the next.
  for (const StreamCase& c : cases) {
    Recorder r;
    r.Feed(Hex(c.input));
    EXPECT_EQ(r.events, c.events) << c.what;
  }
}

// Every cell of the state table: the three states, each met by each marker;
// a start marker of the other kind replaces the open frame, so the two flags
// are never set together.
TEST(FrameReceiver, StateTable) {
  // The values serve both as indices into setups and as bit flags rebuilt from AdvOpen and
  // SimpleOpen; a state with both frames open would read 3 and match no cell.
  enum Flags { Idle = 0, Adv = 1, Simple = 2 };
  struct Cell {
    Flags from;
    const char* marker;
    bool batchWrong;
    Flags to;
  };
  // Three start states times four markers gives twelve cells. For example, from Adv the marker AA
  // 80 reports Batch Wrong and leaves only Simple open, while AA FE reports Batch Wrong but keeps
  // Adv open.
  const Cell cells[] = {
      {Idle, "AA 81", false, Adv},   {Idle, "AA FF", true, Idle},     {Idle, "AA 80", false, Simple},
      {Idle, "AA FE", true, Idle},   {Adv, "AA 81", true, Adv},       {Adv, "AA FF", false, Idle},
      {Adv, "AA 80", true, Simple},  {Adv, "AA FE", true, Adv},       {Simple, "AA 81", true, Adv},
      {Simple, "AA FF", true, Simple}, {Simple, "AA 80", true, Simple}, {Simple, "AA FE", false, Idle},
  };
  // Feeding the empty setup leaves the receiver idle, "AA 81" opens an advanced frame and "AA 80"
  // a simple one.
  const char* setups[] = {"", "AA 81", "AA 80"};
  for (const Cell& cell : cells) {
    Recorder r;
    r.Feed(Hex(setups[cell.from]));
    // Discards whatever the setup reported, so only the marker's own reaction is judged.
    r.events.clear();
    r.Feed(Hex(cell.marker));
    // Only the first reported event counts; any later events the marker causes are not checked.
    const bool batchWrong = !r.events.empty() && r.events.front() == "Batch Wrong";
    const int to = (r.rx.AdvOpen() ? Adv : 0) | (r.rx.SimpleOpen() ? Simple : 0);
    EXPECT_EQ(batchWrong, cell.batchWrong) << setups[cell.from] << " then " << cell.marker;
    EXPECT_EQ(to, cell.to) << setups[cell.from] << " then " << cell.marker;
  }
}

// A second AA 81 while an advanced frame is open keeps the collected bytes: after 01 02 03 04 and
// then 05, RxPos reads 5 and the first buffered byte is still 1.
TEST(FrameReceiver, AReportedStartOfTheSameKindResetsNothing) {
  Recorder r;
  r.Feed(Hex("AA 81 01 02 03 04"));
  ASSERT_EQ(r.rx.FrameType(), drAdvanced);
  r.Feed(Hex("AA 81 05"));
  EXPECT_EQ(r.rx.RxPos(), 5);
  EXPECT_EQ(r.rx.FrameType(), drAdvanced);
  EXPECT_EQ(r.rx.RxBufAt(0), 1);
}

// However long the frame of the other kind has been open, a new start marker
// begins its own frame with its own layout.
TEST(FrameReceiver, AStartOfTheOtherKindBeginsAfresh) {
  // The opener is fed with contentBytes filler bytes of 0x11, then next is fed as a second piece;
  // events and frameType are what must result.
  struct Case {
    const char* opener;
    std::size_t contentBytes;
    std::string next;
    std::vector<std::string> events;
    DataRecType frameType;
  };
  const std::string simple = "AA 80 05 01 02 03 AA FE";
  // Filler counts from 0 to 9000 all lead to the same events and frame type, so the new frame
  // never inherits the old frame's layout or position.
  const Case cases[] = {
      {"AA 80", 0, DeviceCommand, {"Batch Wrong", DeviceCommandEvent}, drAdvanced},
      {"AA 80", 1, DeviceCommand, {"Batch Wrong", DeviceCommandEvent}, drAdvanced},
      {"AA 80", 256, DeviceCommand, {"Batch Wrong", DeviceCommandEvent}, drAdvanced},
      {"AA 80", 257, DeviceCommand, {"Batch Wrong", DeviceCommandEvent}, drAdvanced},
      {"AA 81", 0, simple, {"Batch Wrong", "simple: 05 01 02"}, drSimple},
      {"AA 81", 5034, simple, {"Batch Wrong", "simple: 05 01 02"}, drSimple},
      {"AA 81", 5035, simple, {"Batch Wrong", "simple: 05 01 02"}, drSimple},
      {"AA 81", 9000, simple, {"Batch Wrong", "simple: 05 01 02"}, drSimple},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.Feed(Hex(c.opener) + TByteString(c.contentBytes, '\x11'));
    r.Feed(Hex(c.next));
    EXPECT_EQ(r.events, c.events) << c.opener << " + " << c.contentBytes;
    EXPECT_EQ(r.rx.FrameType(), c.frameType) << c.opener << " + " << c.contentBytes;
    // After the closing marker of next, both open flags are clear again.
    EXPECT_FALSE(r.rx.AdvOpen()) << c.opener << " + " << c.contentBytes;
    EXPECT_FALSE(r.rx.SimpleOpen()) << c.opener << " + " << c.contentBytes;
  }
}

// One damaged byte costs at most the frame it hit: every frame after it is
// accepted, each with its own payload.
TEST(FrameReceiver, OneDamagedByteCostsNoFrameAfterIt) {
  struct Case {
    const char* what;
    const char* damaged;  // hex
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      // A lost first 0xAA of a stuffed pair leaves "AA 80" behind: a simple
      // frame is opened that never ends.
      {"a stuffed 0xAA turned into a simple start", "AA 81 00 00 02 AA 80 01 AA FF",
       {"Batch Wrong", "Batch Wrong", "Batch Wrong"}},
      {"a stray simple start with no frame open", "AA 80", {"Batch Wrong"}},
      {"a stray simple start and a content byte", "AA 80 17", {"Batch Wrong"}},
      {"a frame that lost a byte", "AA 81 00 00 03 02 FF 00 00 04 84 00 AA FF", {"Bytes lost"}},
  };
  // Thirty good frames follow the damage, each with a different last payload byte i, so a lost
  // frame or a mixed-up payload shows up in the list.
  constexpr int Frames = 30;
  for (const Case& c : cases) {
    Recorder r;
    TByteString stream = Hex(c.damaged);
    // Type 3 with payload 02 FF 00 i; for i = 0 the logged event reads "adv 3: 02 FF 00 00", the
    // same text as DeviceCommandEvent.
    for (int i = 0; i < Frames; ++i) stream += BuildAdvancedFrame(0, 0, 3, Hex("02 FF 00") + TByteString(1, static_cast<char>(i)));
    r.Feed(stream);
    std::vector<std::string> expected = c.reports;
    for (int i = 0; i < Frames; ++i) expected.push_back("adv 3: 02 FF 00 " + ToHex(TByteString(1, static_cast<char>(i))));
    EXPECT_EQ(r.events, expected) << c.what;
    // Even after a stray simple start, no simple frame is left open once the good frames have
    // passed.
    EXPECT_FALSE(r.rx.SimpleOpen()) << c.what;
  }
}

TEST(FrameReceiver, LongestAdvancedFrameStillPassesAndOneMoreIsDroppedSilently) {
  // A 5027-byte payload is the largest that passes; 5028 yields no event at all (neither frame nor
  // error) and leaves no advanced frame open.
  for (std::size_t payload : {std::size_t{5027}, std::size_t{5028}}) {
    Recorder r;
    r.Feed(BuildAdvancedFrame(0, 0, 9, TByteString(payload, '\x01')));
    const std::vector<std::string> expected = payload == 5027 ? std::vector<std::string>{"adv 9: " + ToHex(TByteString(5027, '\x01'))}
                                                              : std::vector<std::string>{};
    EXPECT_EQ(r.events, expected) << payload;
    EXPECT_FALSE(r.rx.AdvOpen());
  }
}

TEST(FrameReceiver, TheCountStopsAtItsCeiling) {
  Recorder r;
  // 70000 content bytes after a start marker: RxPos stops at RxBufSize instead of growing further.
  r.Feed(Hex("AA 81") + TByteString(70000, '\x22'));
  EXPECT_EQ(r.rx.RxPos(), TFrameReceiver::RxBufSize);
  // The end marker of the overflowed frame produces no event, and the following DeviceCommand is
  // still accepted.
  r.Feed(Hex("AA FF") + Hex(DeviceCommand));
  EXPECT_EQ(r.events, (std::vector<std::string>{DeviceCommandEvent}));
}

// A stream with stuffing, both kinds, errors and noise, fed in two pieces cut
// at every point (inside markers and stuffed pairs too) and byte by byte,
// reports exactly what it reports in one piece.
TEST(FrameReceiver, ASplitAnywhereChangesNothing) {
  // Combines a plain frame, a stuffed one, noise, a frame with 0xAA in every header field, a
  // simple frame, an end marker with no start, a start that is cut short, and a 170-byte run of
  // 0xAA.
  const TByteString stream = Hex(DeviceCommand) + Hex("AA 81 81 01 02 AA AA 00 00 02 42 00 AA FF 17 AA 17") +
                             BuildAdvancedFrame(0xAA, 0xAA, 0xAA, Hex("AA AA 00 AA")) + Hex("AA 80 05 01 02 03 AA FE") +
                             Hex("AA FF AA 81 00 AA FF") + BuildAdvancedFrame(0, 0, 2, TByteString(170, '\xAA'));
  Recorder whole;
  whole.Feed(stream);
  ASSERT_EQ(whole.events.size(), 7u);
  // cut runs from 0 to size inclusive, so an empty first piece and an empty second piece are both
  // covered; ASSERT stops at the first cut that differs.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    Recorder split;
    split.Feed(stream.substr(0, cut));
    split.Feed(stream.substr(cut));
    ASSERT_EQ(split.events, whole.events) << "cut at " << cut;
  }
  Recorder byByte;
  for (char c : stream) byByte.Feed(TByteString(1, c));
  EXPECT_EQ(byByte.events, whole.events);
}

TEST(FrameReceiver, BuiltFramesComeBackWithTheirPayload) {
  // A linear congruential generator with a fixed seed, so every run checks the same 300 frames;
  // the unsigned arithmetic wraps modulo 2^32.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 300; ++round) {
    TByteString payload(next() % 300, '\0');
    // About one byte in four is 0xAA, to exercise stuffing; the rest come from bits 16 and up of a
    // fresh value. next() is called once or twice per byte, depending on the branch taken.
    for (char& c : payload) c = static_cast<char>(next() % 4 == 0 ? 0xAA : next() >> 16);
    const std::uint8_t type = static_cast<std::uint8_t>(next() >> 8);
    Recorder r;
    r.Feed(BuildAdvancedFrame(static_cast<std::uint8_t>(next()), 1, type, payload));
    ASSERT_EQ(r.events, (std::vector<std::string>{"adv " + std::to_string(type) + ": " + ToHex(payload)})) << round;
  }
}

TEST(FrameReceiver, TypedReaders) {
  Recorder r;
  r.Feed(BuildAdvancedFrame(0x81, 1, 5, Hex("01 00 FF FE FF FF FF FE 40 00 7F 7F 00 00 80 3F")));
  ASSERT_EQ(r.events.size(), 1u);
  const TFrameReceiver& rx = r.rx;
  EXPECT_EQ(rx.HeaderBytes(), (std::array<std::uint8_t, 3>{0x81, 1, 5}));
  EXPECT_EQ(rx.DataLen(), 16);
  EXPECT_EQ(rx.GetByte(0), 1);
  // Bytes 01 00 read as 256 big-endian and as 1 little-endian.
  EXPECT_EQ(rx.GetWordBigEndian(0), 256);
  EXPECT_EQ(rx.GetWordLittleEndian(0), 1);
  // FF FE at offset 2 is -2 as a signed 16-bit word; FF FF FF FE at offset 4 is -2 signed or
  // 0xFFFFFFFE unsigned.
  EXPECT_EQ(rx.GetSmallInt(2), -2);
  EXPECT_EQ(rx.GetLongInt(4), -2);
  EXPECT_EQ(rx.GetLongWord(4), 0xFFFFFFFEu);
  // Get14Bit maps 40 00 to 0, 7F 7F to 8191 and 00 00 to -8192.
  EXPECT_EQ(rx.Get14Bit(8), 0);
  EXPECT_EQ(rx.Get14Bit(10), 8191);
  EXPECT_EQ(rx.Get14Bit(12), -8192);
  // 00 00 80 3F read low byte first is the IEEE 754 single 1.0.
  EXPECT_EQ(rx.GetSingleLittleEndian(12), 1.0f);
  // Outside the receive buffer every byte reads as 0; inside but past the
  // frame the buffer was cleared at the start.
  EXPECT_EQ(rx.GetByte(-3), 0x81);
  EXPECT_EQ(rx.GetByte(-4), 0);
  EXPECT_EQ(rx.GetByte(TFrameReceiver::RxBufSize - 3), 0);
  // The int32 extremes also read 0, including a four-byte read at the largest offset.
  EXPECT_EQ(rx.GetByte(std::numeric_limits<std::int32_t>::max()), 0);
  EXPECT_EQ(rx.GetByte(std::numeric_limits<std::int32_t>::min()), 0);
  EXPECT_EQ(rx.GetLongWord(std::numeric_limits<std::int32_t>::max()), 0u);
  EXPECT_EQ(rx.GetByte(100), 0);
  // Prefilled with 9, so all zeros afterwards prove GetData wrote every one of the four bytes,
  // even those past the buffer's end.
  std::uint8_t tail[4] = {9, 9, 9, 9};
  rx.GetData(TFrameReceiver::RxBufSize - 5, tail, 4);
  EXPECT_EQ(tail[0] | tail[1] | tail[2] | tail[3], 0);
}

TEST(FrameReceiver, SimpleFramePayloadStartsAtTheCommandByte) {
  Recorder r;
  r.Feed(Hex("AA 80 05 01 02 03 AA FE"));
  EXPECT_EQ(r.rx.FrameType(), drSimple);
  // DataLen counts 05 01 02 only; the closing 03 is not part of the payload, and nothing lies
  // before the command byte.
  EXPECT_EQ(r.rx.DataLen(), 3);
  EXPECT_EQ(r.rx.GetByte(0), 5);
  EXPECT_EQ(r.rx.GetWordBigEndian(1), 0x0102);
  EXPECT_EQ(r.rx.GetByte(-1), 0);
}

TEST(FrameReceiver, ASimpleFrameOfMoreThan256ContentBytesIsRejected) {
  for (std::size_t data : {std::size_t{254}, std::size_t{255}}) {
    Recorder r;
    r.Feed(BuildSimpleFrame(1, TByteString(data, '\x02')));
    // 254 data bytes make 256 content bytes whose last is 255: still a frame;
    // with 255 the length byte wraps to 0 and 257 bytes cannot pass.
    EXPECT_EQ(r.events.size(), 1u);
    // rfind with position 0 checks that the event text begins with the prefix.
    EXPECT_EQ(r.events.front().rfind(data == 254 ? "simple:" : "Bytes lost", 0), 0u) << data;
  }
}

}  // namespace

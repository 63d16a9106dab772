/*
 * Pins the byte-level output of the link checksum and the frame builders. The checksum depends on
 * the last two bytes only, and its low byte never equals the 0xAA escape. Stuffing doubles each
 * 0xAA inside a frame. Advanced and simple frames are compared byte for byte with the expected
 * wire text.
 */
#include <gtest/gtest.h>

#include "devicelink/FrameBuilder.h"
#include "devicelink/LinkChecksum.h"
#include "tests/devicelink/HexBytes.h"

namespace {

TEST(LinkChecksum, KnownValues) {
  struct Case {
    const char* bytes;
    std::uint16_t expected;
  };
  // The start value acts like two leading 0xFF bytes: x = 0xFF61 put through the formula of the
  // next test gives 0xFF61, and no bytes at all give 0xFFFF.
  const Case cases[] = {
      {"", 0xFFFF},          // start value
      {"61", 0xFF61},        // one byte: the start value still shows
      {"61 62 63", 0x7E63},  // "abc"
      {"12 34 56", 0xFED6},  // only the last two bytes count ...
      {"34 56", 0xFED6},     // ... whatever came before
  };
  for (const Case& c : cases) {
    const TByteString bytes = Hex(c.bytes);
    EXPECT_EQ(LinkChecksum(BytesOf(bytes), static_cast<std::uint16_t>(bytes.size())), c.expected) << c.bytes;
  }
  EXPECT_EQ(LinkChecksumStr("abc"), 0x7E63);
  EXPECT_EQ(LinkChecksumStr(""), 0xFFFF);
}

// The receiver relies on the low byte never being 0xAA, and on the value
// depending on the last two bytes only: check both over every pair.
TEST(LinkChecksum, LastTwoBytesDecideAndLowByteIsNeverEscape) {
  // All 65536 pairs are tried, once behind a leading 0x5A and once alone, against x | x << 5 | x
  // << 12 cut to 16 bits; for "abc" x is 0x6263, and the OR gives 0x7E63.
  for (unsigned x = 0; x <= 0xFFFF; ++x) {
    const std::uint8_t bytes[3] = {0x5A, static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x)};
    const std::uint16_t expected = static_cast<std::uint16_t>(x | x << 5 | x << 12);
    ASSERT_EQ(LinkChecksum(bytes + 1, 2), expected) << x;
    ASSERT_EQ(LinkChecksum(bytes, 3), expected) << x;
    ASSERT_NE(expected & 0xFF, 0xAA) << x;
  }
}

TEST(FrameBuilder, StuffingDoublesEveryEscapeByte) {
  EXPECT_EQ(ToHex(StuffString(Hex("01 AA 02 AA AA"))), "01 AA AA 02 AA AA AA AA");
  TByteString s;
  AddWordStuffed(s, 0xAA12);
  AddWordStuffed(s, 0x34AA);
  AddByteStuffed(s, 0x55);
  EXPECT_EQ(ToHex(s), "AA AA 12 34 AA AA 55");
}

TEST(FrameBuilder, AdvancedAndSimpleFramesOnTheWire) {
  struct Case {
    const char* what;
    TByteString frame;
    const char* expected;
  };
  const Case cases[] = {
      {"device command", BuildAdvancedFrame(0, 0, 3, Hex("02 FF 00 00")), "AA 81 00 00 03 02 FF 00 00 00 04 84 00 AA FF"},
      {"payload 0xAA doubled, counted once", BuildAdvancedFrame(0x81, 1, 2, Hex("AA 00")),
       "AA 81 81 01 02 AA AA 00 00 02 42 00 AA FF"},
      {"empty payload", BuildAdvancedFrame(0, 0, 7, ""), "AA 81 00 00 07 00 00 00 00 AA FF"},
      {"header 0xAA stuffed", BuildAdvancedFrame(0xAA, 0, 1, Hex("01")), "AA 81 AA AA 00 01 01 00 01 21 00 AA FF"},
      {"simple frame", BuildSimpleFrame(5, Hex("01 02")), "AA 80 05 01 02 03 AA FE"},
      {"simple frame with escape", BuildSimpleFrame(0xAA, ""), "AA 80 AA AA 01 AA FE"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToHex(c.frame), c.expected) << c.what;
}

TEST(FrameBuilder, LengthLowByteEscapeIsStuffedAndDecidesTheCheckValue) {
  // 170 bytes is 0xAA, so the length's low byte is the escape value and must appear doubled.
  const TByteString frame = BuildAdvancedFrame(0, 0, 1, TByteString(170, '\x01'));
  ASSERT_EQ(frame.size(), 2u + 3 + 170 + 3 + 2 + 2);
  EXPECT_EQ(ToHex(frame.substr(frame.size() - 8)), "01 00 AA AA EA 00 AA FF");
}

}  // namespace

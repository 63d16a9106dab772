/*
 * Checks the decoders and builders for the machine's UDP messages against hand-built byte strings.
 * The messages are a register write (an index byte, then a little-endian single), the
 * test-parameter record, a lone single, a camera message with a big-endian integer, and a
 * twenty-register table. Decoders return nothing for input shorter than their layout, and those
 * fed an infinity or NaN reject the whole message. Builders are checked against the bytes their
 * decoders read, and RegisterWriteAccepted's index and value range is tabled separately.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>

#include "app/machine/DeviceRecords.h"
#include "app/machine/UdpMessages.h"

namespace {

// Each int is narrowed to uint8_t, so only literals from 0 to 255 keep their value.
TByteString Bytes(std::initializer_list<int> values) {
  TByteString s;
  for (int v : values) AppendByte(s, static_cast<std::uint8_t>(v));
  return s;
}

// Views the string's bytes as unsigned without copying; the view is valid only while s lives, so a
// temporary passed in may be used only within the same full expression.
TBytes Span(const TByteString& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// 1.5f = 3F C0 00 00, -2.25f = C0 10 00 00, 100.0f = 42 C8 00 00, all sent
// low byte first.
const TByteString OnePointFive = Bytes({0x00, 0x00, 0xC0, 0x3F});
const TByteString MinusTwoQuarter = Bytes({0x00, 0x00, 0x10, 0xC0});
const TByteString Hundred = Bytes({0x00, 0x00, 0xC8, 0x42});
// The two non-finite singles used to show that one bad value makes a decoder reject the whole
// message.
const TByteString Infinity = Bytes({0x00, 0x00, 0x80, 0x7F});
const TByteString QuietNaN = Bytes({0x00, 0x00, 0xC0, 0x7F});

// Six singles at offsets 0 to 20, three bytes at 24 to 26, SetS0Range at 27, four bytes at 31 to
// 34, DriveBackSpeed at 35 and a 16-bit HasCrossHead at 39: 41 bytes in all. The offsets patched
// by the tests below follow from this order.
TByteString TestParameterBytes() {
  TByteString p;
  for (int k = 0; k < 6; ++k) p += Bytes({0x00, 0x00, 0x80, 0x3F + k});  // 1, 4, 16, 64, 256, 1024
  p += Bytes({2, 1, 0});           // manual test, zero the force, keep the path
  p += OnePointFive;                // SetS0Range
  p += Bytes({7, 200, 2, 1});       // ExitBruch 7, DriveBack 200, StartDriveMode 2, RecordDriveBack
  p += MinusTwoQuarter;             // DriveBackSpeed
  p += Bytes({0x01, 0x02});         // HasCrossHead, low byte first
  return p;
}

TEST(WriteRegisterMessage, IndexThenLittleEndianSingle) {
  const auto m = DecodeWriteRegisterMessage(Span(Bytes({3}) + Hundred));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Index, 3);
  EXPECT_EQ(m->Value, 100.0f);
  EXPECT_EQ(BuildWriteRegisterMessage(3, 100.0f), Bytes({3}) + Hundred);
}

TEST(TestParametersMessage, FillsEveryFieldFromItsOwnLayout) {
  const TByteString bytes = TestParameterBytes();
  // Ties this hand layout to the decoder's size constant, so a field added on either side fails
  // here first.
  ASSERT_EQ(bytes.size(), TestParametersMessageSize);
  const auto p = DecodeTestParametersMessage(Span(bytes));
  ASSERT_TRUE(p);
  EXPECT_EQ(+p->L0, 1.0f);
  EXPECT_EQ(+p->S0, 4.0f);
  EXPECT_EQ(+p->VRSetpoint, 16.0f);
  EXPECT_EQ(+p->VKSetpoint, 64.0f);
  EXPECT_EQ(+p->ExitF, 256.0f);
  EXPECT_EQ(+p->Exits, 1024.0f);
  EXPECT_EQ(+p->TestMode, tmManual);
  EXPECT_TRUE(p->SetF0);
  EXPECT_FALSE(p->Sets0);
  EXPECT_EQ(+p->SetS0Range, 1.5f);
  // The ExitBruch byte is 7, not 1, and still reads as true.
  EXPECT_TRUE(p->ExitBruch);
  EXPECT_EQ(+p->DriveBack, dbsNo) << "a drive-back byte outside the enumeration reads as 0";
  EXPECT_EQ(+p->StartDriveMode, tdmOpen);
  EXPECT_TRUE(p->RecordDriveBack);
  EXPECT_EQ(+p->DriveBackSpeed, -2.25f);
  EXPECT_EQ(+p->HasCrossHead, 0x0201) << "byte 39 is the low byte";
}

struct TDriveByteCase {
  std::uint8_t byte;
  std::int32_t asRead;
};

class TestParametersDriveBytes : public ::testing::TestWithParam<TDriveByteCase> {};

// The record never holds a drive value the pages cannot show; the test mode
// keeps its own number until the pages are confirmed.
TEST_P(TestParametersDriveBytes, OutsideTheEnumerationReadAsZeroInTheRecord) {
  TByteString bytes = TestParameterBytes();
  // Byte 24 is TestMode, 32 DriveBack and 33 StartDriveMode; TestMode 4 is read as it is, while
  // both drive bytes go through the table below.
  bytes[24] = 4;
  bytes[32] = static_cast<char>(GetParam().byte);
  bytes[33] = static_cast<char>(GetParam().byte);
  const auto p = DecodeTestParametersMessage(Span(bytes));
  ASSERT_TRUE(p);
  EXPECT_EQ(+p->DriveBack, GetParam().asRead);
  EXPECT_EQ(+p->StartDriveMode, GetParam().asRead);
  EXPECT_EQ(+p->TestMode, 4);
}

// Bytes 0, 1 and 2 read as themselves; 3, 7 and 255 all read as 0.
INSTANTIATE_TEST_SUITE_P(Table, TestParametersDriveBytes,
                         ::testing::Values(TDriveByteCase{0, 0}, TDriveByteCase{1, 1}, TDriveByteCase{2, 2},
                                           TDriveByteCase{3, 0}, TDriveByteCase{7, 0}, TDriveByteCase{255, 0}));

TEST(TestParametersMessage, BuildsTheBytesItDecodes) {
  TTestParameter p;
  p.L0 = 1.0f;
  p.S0 = 4.0f;
  p.VRSetpoint = 16.0f;
  p.VKSetpoint = 64.0f;
  p.ExitF = 256.0f;
  p.Exits = 1024.0f;
  p.TestMode = tmManual;
  p.SetF0 = true;
  p.SetS0Range = 1.5f;
  p.ExitBruch = true;
  // 200 lies outside the enumeration, yet the builder writes it back as 200, matching byte 32 of
  // the expected bytes.
  p.DriveBack = static_cast<TDriveBackState>(200);
  p.StartDriveMode = tdmOpen;
  p.RecordDriveBack = true;
  p.DriveBackSpeed = -2.25f;
  p.HasCrossHead = 0x0201;
  TByteString expected = TestParameterBytes();
  // Byte 31 held 7 on the way in; decoded to true, it goes out as 1, so the round trip differs
  // only there.
  expected[31] = 1;  // a Boolean goes out as 1
  EXPECT_EQ(BuildTestParametersMessage(p), expected);
}

TEST(SingleMessages, ForceLimitAnalogOutputAndSetPointCarryOneSingle) {
  EXPECT_EQ(DecodeSingleMessage(Span(MinusTwoQuarter)), -2.25f);
  EXPECT_EQ(DecodeSingleMessage(Span(Hundred + Bytes({9, 9}))), 100.0f) << "bytes after the layout are not read";
  EXPECT_EQ(BuildSingleMessage(1.5f), OnePointFive);
}

TEST(CameraMessage, VersionBigEndianIntegerAndValue) {
  // FF FF FF FE read big-endian as a signed 32-bit integer gives -2; the builder below writes
  // 0x01020304 as 01 02 03 04.
  const auto m = DecodeCameraMessage(Span(Bytes({5, 0xFF, 0xFF, 0xFF, 0xFE}) + OnePointFive));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Version, 5);
  EXPECT_EQ(m->RawValue, -2);
  EXPECT_EQ(m->Value, 1.5f);
  EXPECT_EQ(BuildCameraMessage(5, 0x01020304, 1.5f), Bytes({5, 1, 2, 3, 4}) + OnePointFive);
}

TEST(RegisterTableMessage, TwentySinglesInRegisterOrder) {
  TRegisterTable registers{};
  registers[0] = 1.5f;
  registers[19] = 100.0f;
  const TByteString bytes = BuildRegisterTableMessage(registers);
  ASSERT_EQ(bytes.size(), RegisterTableMessageSize);
  EXPECT_EQ(bytes.substr(0, 4), OnePointFive);
  // Registers 1 to 18 are zero, 18 × 4 = 72 bytes; register 19 starts at 19 × 4 = 76, which makes
  // 80 bytes.
  EXPECT_EQ(bytes.substr(4, 72), TByteString(72, '\0'));
  EXPECT_EQ(bytes.substr(76), Hundred);
  EXPECT_EQ(DecodeRegisterTableMessage(Span(bytes)), registers);
}

// Each message one byte short of its layout, at every length up to it.
TEST(ShortMessages, AreIgnoredAtEveryLengthBelowTheirLayout) {
  const TByteString write = Bytes({3}) + Hundred;
  const TByteString parameters = TestParameterBytes();
  const TByteString camera = Bytes({5, 0, 0, 0, 1}) + Hundred;
  // n runs up to 40, one short of the record; the smaller layouts are checked only while n is
  // below their own size, so each one is tried at every length short of complete.
  for (std::size_t n = 0; n < parameters.size(); ++n) {
    EXPECT_FALSE(DecodeTestParametersMessage(Span(parameters.substr(0, n)))) << n;
    if (n < write.size()) {
      EXPECT_FALSE(DecodeWriteRegisterMessage(Span(write.substr(0, n)))) << n;
    }
    if (n < Hundred.size()) {
      EXPECT_FALSE(DecodeSingleMessage(Span(Hundred.substr(0, n)))) << n;
    }
    if (n < camera.size()) {
      EXPECT_FALSE(DecodeCameraMessage(Span(camera.substr(0, n)))) << n;
    }
  }
  for (std::size_t n = 0; n < RegisterTableMessageSize; ++n) {
    EXPECT_FALSE(DecodeRegisterTableMessage(Span(TByteString(n, '\0')))) << n;
  }
}

// A non-finite single anywhere in a message ignores it whole.
TEST(NonFiniteSingles, IgnoreTheWholeMessage) {
  for (const TByteString& bad : {Infinity, QuietNaN}) {
    EXPECT_FALSE(DecodeWriteRegisterMessage(Span(Bytes({1}) + bad)));
    EXPECT_FALSE(DecodeSingleMessage(Span(bad)));
    EXPECT_FALSE(DecodeCameraMessage(Span(Bytes({5, 0, 0, 0, 1}) + bad)));
    // Offsets 0 to 20 are the six leading singles, 27 is SetS0Range and 35 is DriveBackSpeed, so
    // each single in the record is replaced once.
    for (std::size_t offset : {0u, 4u, 8u, 12u, 16u, 20u, 27u, 35u}) {
      TByteString p = TestParameterBytes();
      p.replace(offset, 4, bad);
      EXPECT_FALSE(DecodeTestParametersMessage(Span(p))) << "single at " << offset;
    }
  }
}

struct TWriteCase {
  int index;
  float value;
  bool accepted;
};

// gtest calls PrintTo to show a parameter in failure output instead of its raw bytes.
void PrintTo(const TWriteCase& c, std::ostream* os) { *os << "register " << c.index << " := " << c.value; }

class RegisterWrites : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(RegisterWrites, IndexAndCommandWordRange) {
  const TWriteCase c = GetParam();
  EXPECT_EQ(RegisterWriteAccepted({static_cast<std::uint8_t>(c.index), c.value}), c.accepted)
      << "register " << c.index << " := " << c.value;
}

// Register 0 accepts 0, 2048.6 and 16777215 (2^24 − 1) but not 16777216 or the negatives −1 and
// −0.4; register 5 takes −1.0e30, and indices 20 and 255 are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RegisterWrites,
    ::testing::Values(TWriteCase{0, 0.0f, true}, TWriteCase{0, 2048.6f, true}, TWriteCase{0, 16777215.0f, true},
                      TWriteCase{0, 16777216.0f, false}, TWriteCase{0, -1.0f, false}, TWriteCase{0, -0.4f, false},
                      TWriteCase{5, -1.0e30f, true}, TWriteCase{19, 3.0f, true}, TWriteCase{20, 1.0f, false},
                      TWriteCase{255, 1.0f, false}));

}  // namespace

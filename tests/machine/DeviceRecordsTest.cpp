/*
 * Checks the byte codec of the device link: decoding of measurement, converter-status and
 * device-information records, the version texts shown in diagnosis, and the building of drive and
 * device command records. Inputs are written as int lists, narrowed to bytes by Bytes and viewed
 * as a byte span by Span, so each expected field traces back to its byte positions. Decoders
 * returning an optional are checked for refusal on short input, while the device-information
 * decoder fills missing bytes with zero instead. Encoders are pinned on rounding half to even,
 * saturation and the low-16-bit wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/machine/DeviceRecords.h"

namespace {

TByteString Bytes(std::initializer_list<int> values) {
  TByteString s;
  for (int v : values) AppendByte(s, static_cast<std::uint8_t>(v));
  return s;
}

// The span borrows the string's storage, so it is valid only as long as the string passed in.
std::span<const std::uint8_t> Span(const TByteString& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Layout traced from the expectations: bytes 0–1 are a signed force (0xFF9C = −100), bytes 2–5 a
// signed count that is also split into unsigned words, bytes 8–9 the status, byte 10 a signed
// direction (0xFF = −1) and byte 11 an unsigned speed.
TEST(MeasurementRecordDecoding, ReadsEveryFieldBigEndian) {
  const TByteString p = Bytes({0xFF, 0x9C, 0x00, 0x00, 0x07, 0xD0, 0x12, 0x34, 0x02, 0x01, 0xFF, 0x80});
  const auto r = DecodeMeasurementRecord(Span(p));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->RawForce, -100);
  EXPECT_EQ(r->Impulses, 2000);
  EXPECT_EQ(r->ImpulsesHigh, 0);
  EXPECT_EQ(r->ImpulsesLow, 2000);
  EXPECT_EQ(r->Status, 0x0201);
  EXPECT_EQ(r->HandWheelDir, -1);
  EXPECT_EQ(r->HandWheelSpeed, 128);
}

TEST(MeasurementRecordDecoding, NegativeImpulsesSplitIntoWords) {
  const TByteString p = Bytes({0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0, 0, 0, 0x7F, 0});
  const auto r = DecodeMeasurementRecord(Span(p));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Impulses, -2);
  EXPECT_EQ(r->ImpulsesHigh, 65535);
  EXPECT_EQ(r->ImpulsesLow, 65534);
  EXPECT_EQ(r->HandWheelDir, 127);
}

TEST(ShortRecords, MeasurementAndConverterStatusAreRefusedDeviceInfoPadsWithZero) {
  for (std::size_t n = 0; n < MeasurementRecordSize; ++n) {
    const TByteString p(n, '\x11');
    EXPECT_FALSE(DecodeMeasurementRecord(Span(p))) << n << " bytes";
  }
  // The converter status skips its first byte and reads the next two big-endian, so it needs three
  // bytes.
  EXPECT_FALSE(DecodeConverterStatusRecord(Span(Bytes({0, 0x12}))));
  EXPECT_EQ(DecodeConverterStatusRecord(Span(Bytes({9, 0x12, 0x34}))), 0x1234);

  // Pairs read big-endian (0x03ED = 1005), and 0xFFFF reads as −1 in a signed field; the status
  // word starts on the last byte given, so its low byte and SX read as zero.
  const auto info = DecodeDeviceInfoRecord(Span(Bytes({0x03, 0xED, 0x1A, 50, 0, 10, 0, 0, 0xFF, 0xFF, 0, 1, 0xFF})));
  EXPECT_EQ(info.SoftwareVersion, 1005);
  EXPECT_EQ(info.ADVersion, 0x1A);
  EXPECT_EQ(info.MeasRate, 50);
  EXPECT_EQ(info.Sampling, 10);
  EXPECT_EQ(info.SamplingExt, 0);
  EXPECT_EQ(info.ADValExt0, -1);
  EXPECT_EQ(info.ADValExt1, 1);
  EXPECT_EQ(info.TruloStat, 0xFF00);  // the missing low byte reads as 0
  EXPECT_EQ(info.SX, 0);
}

// The software version splits at the thousands without zero padding (1050 gives 1 and 50); the A/D
// byte prints its high nibble, a point, then its low nibble, so 0x1A is 1.10.
TEST(DiagnosisTexts, VersionsAsTheDeviceCountsThem) {
  const struct {
    std::uint16_t version;
    const char* text;
  } software[] = {{1005, "1.5"}, {1050, "1.50"}, {12345, "12.345"}, {0, "0.0"}, {65535, "65.535"}};
  for (const auto& c : software) EXPECT_EQ(SoftwareVersionText(c.version), c.text);
  EXPECT_EQ(ADVersionText(0x1A), "1.10");
  EXPECT_EQ(ADVersionText(0x00), "0.0");
  EXPECT_EQ(ADVersionText(0xFF), "15.15");
}

TEST(DriveCommand, SpeedWordRoundsAndSaturates) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float speed;
    double pumpMax;
    std::uint16_t value;
  } cases[] = {
      {50.0f, 50.0, 250},
      {100.0f, 50.0, 500},
      {0.0f, 50.0, 0},
      {0.05f, 50.0, 0},       // 0.25 rounds to 0
      {0.5f, 50.0, 2},        // 2.5: halves to even
      {1.5f, 50.0, 8},        // 7.5
      // 900 x (54.5 x 0.01): the hundredth is taken first, in double, and
      // comes out a little above 0.545, so the product lies just above 490.5
      // and rounds up; left to right, 49050 x 0.01 would give 490.5 exactly
      // and round to the even 490.
      {90.0f, 54.5, 491},
      {100.0f, 1e6, 65535},   // saturates instead of wrapping
      {-10.0f, 50.0, 0},      // below range
      {inf, 50.0, 0},         // non-finite sends 0
      {std::numeric_limits<float>::quiet_NaN(), 50.0, 0},
      {50.0f, std::numeric_limits<double>::infinity(), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveSpeedValue(c.speed, c.pumpMax), c.value) << c.speed << " % of " << c.pumpMax;
  }
}

// The change setting moves 0x01 and 0x02 onto each other's bit (0x02 gives 0x01, 0x01 gives 0x02);
// without it 0x02 also sets 0x04, and 0x04 alone gives nothing.
TEST(DriveCommand, ConverterBitsFollowTheDirectionAndTheChangeSetting) {
  const struct {
    std::uint8_t commandByte;
    bool changed;
    std::uint8_t bits;
  } cases[] = {
      {0x02, false, 0x05}, {0x01, false, 0x01}, {0x00, false, 0x00}, {0x04, false, 0x00},
      {0x02, true, 0x01},  {0x01, true, 0x02},  {0x00, true, 0x00},  {0x07, true, 0x03},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConverterBits(c.commandByte, c.changed), c.bits)
        << "command byte " << int(c.commandByte) << (c.changed ? " changed" : "");
  }
}

// The speed word comes first, big-endian (250 = 00 FA), then the four bytes in order, then the
// closing D.
TEST(DriveCommand, SevenBytesEndingInD) {
  const TByteString p = BuildDriveCommandRecord({250, 0x06, 0x40, 0x05, 0x80});
  EXPECT_EQ(p, Bytes({0x00, 0xFA, 0x06, 0x40, 0x05, 0x80, 'D'}));
}

TEST(DeviceCommand, ParameterTwoBigEndianTwosComplement) {
  EXPECT_EQ(BuildDeviceCommandRecord(4, 1, -2), Bytes({4, 1, 0xFF, 0xFE}));
  EXPECT_EQ(BuildDeviceCommandRecord(2, 255, 0), Bytes({2, 255, 0, 0}));
  EXPECT_EQ(BuildDeviceCommandRecord(4, 8, 0x1234), Bytes({4, 8, 0x12, 0x34}));
}

struct TAnalogCase {
  double value;
  std::uint16_t parameter;  // as it goes out
};

class AnalogParameter : public ::testing::TestWithParam<TAnalogCase> {};

TEST_P(AnalogParameter, LowSixteenBitsOfTheIntegerRoundedHalfToEven) {
  EXPECT_EQ(static_cast<std::uint16_t>(AnalogOutputParameter(GetParam().value)), GetParam().parameter)
      << GetParam().value;
}

// 1234.5 rounds to the even 1234 (0x04D2) but 1235.5 to 1236; 70000 keeps 70000 − 65536 = 0x1170,
// −40000 gives 25536 = 0x63C0, and any multiple of 65536 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, AnalogParameter,
    ::testing::Values(TAnalogCase{-2.5, 0xFFFE}, TAnalogCase{2.5, 0x0002}, TAnalogCase{3.5, 0x0004},
                      TAnalogCase{1235.5, 0x04D4}, TAnalogCase{1234.5, 0x04D2}, TAnalogCase{32767.0, 0x7FFF},
                      TAnalogCase{40000.0, 0x9C40}, TAnalogCase{65535.0, 0xFFFF}, TAnalogCase{65536.0, 0x0000},
                      TAnalogCase{70000.0, 0x1170}, TAnalogCase{-40000.0, 0x63C0}, TAnalogCase{-65536.5, 0x0000},
                      // singles beyond every integer type: the low bits of the exact integer
                      TAnalogCase{0x1p40, 0x0000}, TAnalogCase{static_cast<float>(0x1p39 + 0x1p23), 0x0000},
                      TAnalogCase{static_cast<float>(0x1p30 + 0x1p8 + 0x1p7), 0x0180},
                      TAnalogCase{-0x1p31 - 384.0, 0xFE80}, TAnalogCase{3.4e38f, 0x0000},
                      TAnalogCase{-3.4e38f, 0x0000}, TAnalogCase{static_cast<float>(0x1p63) + 0x1p40, 0x0000}));

TEST(DeviceCommand, AnalogParameterIgnoresNonFiniteValues) {
  for (double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(AnalogOutputParameter(value), 0) << value;
  }
}

// CopyBytesToString replaces the target: the four 9s become exactly the three appended bytes.
TEST(ByteStrings, AppendAndCopy) {
  TByteString s;
  AppendWordBE(s, 0xABCD);
  AppendByte(s, 0x01);
  EXPECT_EQ(s, Bytes({0xAB, 0xCD, 0x01}));
  TByteString copy = Bytes({9, 9, 9, 9});
  CopyBytesToString(copy, s);
  EXPECT_EQ(copy, s);
}

}  // namespace

/*
 * Decodes the device's big-endian records and builds the drive and device command records sent
 * back. The byte, word and long readers return 0 past the payload's end. So only the measurement
 * and converter records check a minimum size, and the device info record decodes whatever length
 * it gets. Also formats version numbers and turns speeds and analog values into the words the
 * device takes.
 */
#include "app/machine/DeviceRecords.h"

#include <cmath>

#include "utilities/Rounding.h"

namespace {

// A byte past the end reads as 0, so a short payload yields zeros instead of a read beyond it.
std::uint8_t ByteAt(std::span<const std::uint8_t> p, std::size_t at) { return at < p.size() ? p[at] : 0; }

std::uint16_t WordAt(std::span<const std::uint8_t> p, std::size_t at) {
  // High byte first: bytes 0x12, 0x34 give 0x1234.
  return static_cast<std::uint16_t>((ByteAt(p, at) << 8) | ByteAt(p, at + 1));
}

std::uint32_t LongAt(std::span<const std::uint8_t> p, std::size_t at) {
  return (static_cast<std::uint32_t>(WordAt(p, at)) << 16) | WordAt(p, at + 2);
}

}  // namespace

std::optional<TMeasurementRecord> DecodeMeasurementRecord(std::span<const std::uint8_t> payload) {
  if (payload.size() < MeasurementRecordSize) return std::nullopt;
  TMeasurementRecord r;
  // The force word is read as signed, so 0xFFFF gives -1.
  r.RawForce = static_cast<std::int16_t>(WordAt(payload, 0));
  r.Impulses = static_cast<std::int32_t>(LongAt(payload, 2));
  // The impulse long is also kept as its two words, bytes 2–3 and 4–5.
  r.ImpulsesHigh = WordAt(payload, 2);
  r.ImpulsesLow = WordAt(payload, 4);
  r.Status = WordAt(payload, 8);
  r.HandWheelDir = static_cast<std::int8_t>(ByteAt(payload, 10));
  r.HandWheelSpeed = ByteAt(payload, 11);
  return r;
}

TDeviceInfoRecord DecodeDeviceInfoRecord(std::span<const std::uint8_t> payload) {
  TDeviceInfoRecord r;
  r.SoftwareVersion = WordAt(payload, 0);
  r.ADVersion = ByteAt(payload, 2);
  r.MeasRate = ByteAt(payload, 3);
  r.Sampling = WordAt(payload, 4);
  r.SamplingExt = WordAt(payload, 6);
  r.ADValExt0 = static_cast<std::int16_t>(WordAt(payload, 8));
  r.ADValExt1 = static_cast<std::int16_t>(WordAt(payload, 10));
  r.TruloStat = WordAt(payload, 12);
  r.SX = ByteAt(payload, 16);
  return r;
}

std::optional<std::uint16_t> DecodeConverterStatusRecord(std::span<const std::uint8_t> payload) {
  if (payload.size() < ConverterStatusRecordSize) return std::nullopt;
  // The status word starts at byte 1, after the record's first byte.
  return WordAt(payload, 1);
}

std::string SoftwareVersionText(std::uint16_t version) {
  // No zero padding: 1023 gives "1.23", but 1005 gives "1.5".
  return std::to_string(version / 1000) + "." + std::to_string(version % 1000);
}

std::string ADVersionText(std::uint8_t version) {
  // High nibble, then low: 0x23 gives "2.3".
  return std::to_string(version >> 4) + "." + std::to_string(version & 0x0F);
}

std::uint16_t DriveSpeedValue(float speedPercent, double pumpSpeedMax) {
  // The tenfold speed in single precision times the pump's hundredth in
  // double: the grouping decides a value next to a half.
  const float tenfold = speedPercent * 10.0f;
  // Example: 50 % with a pump maximum of 2000 gives 500 × 20 = 10000.
  const double value = static_cast<double>(tenfold) * (pumpSpeedMax * 0.01);
  if (!std::isfinite(value)) return 0;
  return RoundToInteger<std::uint16_t>(value);
}

// With the converter direction unchanged, bit 0 means running and bit 2 means down. When it has
// changed, bit 0 means down and bit 1 means up. A command byte of 0x02 gives 0x05 or 0x01, and
// 0x03 gives 0x05 or 0x03.
std::uint8_t ConverterBits(std::uint8_t commandByte, bool converterDirectionChanged) {
  const bool up = (commandByte & 1) != 0;
  const bool down = (commandByte & 2) != 0;
  std::uint8_t f = 0;
  if (!converterDirectionChanged) {
    if (up || down) f |= 0x01;
    if (down) f |= 0x04;
  } else {
    if (down) f |= 0x01;
    if (up) f |= 0x02;
  }
  return f;
}

// Seven bytes: the speed word high byte first, both command bytes, the converter bits, the
// hand-wheel feedback, and a closing 'D'.
TByteString BuildDriveCommandRecord(const TDriveCommand& command) {
  TByteString payload;
  AppendWordBE(payload, command.SpeedValue);
  AppendByte(payload, command.CommandByte);
  AppendByte(payload, command.CommandByte2);
  AppendByte(payload, command.ConverterBits);
  AppendByte(payload, command.HandWheelFeedback);
  AppendByte(payload, 'D');
  return payload;
}

// Four bytes: the command, the first parameter, then the second as a big-endian word in two's
// complement.
TByteString BuildDeviceCommandRecord(std::uint8_t cmd, std::uint8_t p1, std::int16_t p2) {
  TByteString payload;
  AppendByte(payload, cmd);
  AppendByte(payload, p1);
  AppendWordBE(payload, static_cast<std::uint16_t>(p2));
  return payload;
}

std::int16_t AnalogOutputParameter(double value) {
  // A non-finite value gives 0. Otherwise, 70000.4 rounds to 70000 and keeps 4464, while -1 wraps
  // to 65535 and comes back as -1.
  if (!std::isfinite(value)) return 0;
  // A rounded double is an exact integer and fmod is exact, so even a huge
  // single gives the low bits of its own integer, not of a clamped one.
  double low = std::fmod(std::nearbyint(value), 65536.0);  // halves to even
  if (low < 0.0) low += 65536.0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low));
}

void AppendByte(TByteString& s, std::uint8_t b) { s.push_back(static_cast<char>(b)); }

void AppendWordBE(TByteString& s, std::uint16_t w) {
  AppendByte(s, static_cast<std::uint8_t>(w >> 8));
  AppendByte(s, static_cast<std::uint8_t>(w & 0xFF));
}

// Clears s first, so it ends as a byte-for-byte copy of src even if it held data.
void CopyBytesToString(TByteString& s, const TByteString& src) {
  s.clear();
  for (char b : src) AppendByte(s, static_cast<std::uint8_t>(b));
}

/*
 * Writes the device's measurement record and reads its drive command byte by byte, apart from the
 * program's own record code, so tests can feed and check the serial line. Each value goes out high
 * byte first, and the string forms only rewrap the same bytes.
 */
#include "tests/support/DeviceRecordBytes.h"

namespace {

// Big-endian: 0x1234 goes out as 12 then 34.
void PutWord(std::vector<std::uint8_t>& out, std::uint16_t w) {
  out.push_back(static_cast<std::uint8_t>(w >> 8));
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> EncodeMeasurementReport(const TMeasurementReport& report) {
  std::vector<std::uint8_t> out;
  // The cast keeps the bit pattern, so Impulses 74565 (0x00012345) goes out as the words 0001 then
  // 2345, and a RawForce of -2 goes out as FF FE.
  const auto impulses = static_cast<std::uint32_t>(report.Impulses);
  PutWord(out, static_cast<std::uint16_t>(report.RawForce));
  PutWord(out, static_cast<std::uint16_t>(impulses >> 16));
  PutWord(out, static_cast<std::uint16_t>(impulses & 0xFFFF));
  PutWord(out, report.Unused);
  PutWord(out, report.Status);
  out.push_back(static_cast<std::uint8_t>(report.HandWheelDir));
  out.push_back(report.HandWheelSpeed);
  return out;
}

std::string MeasurementReportBytes(const TMeasurementReport& report) {
  const std::vector<std::uint8_t> bytes = EncodeMeasurementReport(report);
  return std::string(bytes.begin(), bytes.end());
}

std::optional<TDriveCommandSeen> DecodeDriveCommandPayload(std::span<const std::uint8_t> payload) {
  if (payload.size() < 7) return std::nullopt;
  TDriveCommandSeen c;
  // Big-endian, the same order PutWord writes.
  c.SpeedWord = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
  c.CommandByte = payload[2];
  c.CommandByte2 = payload[3];
  c.ConverterBits = payload[4];
  c.HandWheelFeedback = payload[5];
  return c;
}

std::optional<TDriveCommandSeen> DecodeDriveCommandPayload(const std::string& payload) {
  return DecodeDriveCommandPayload(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
}

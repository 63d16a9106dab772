#pragma once

// The serial records as the device end of the line writes and reads them,
// byte by byte and independent of the program's own record code: the
// measurement record it sends, the drive command it receives. Multi-byte
// values are big-endian.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the device reports in one measurement record (12 bytes).
struct TMeasurementReport {
  std::int16_t RawForce = 0;
  std::int32_t Impulses = 0;
  std::uint16_t Unused = 0;  // bytes 6 and 7: the firmware's own, read by nobody
  std::uint16_t Status = 0;
  std::int8_t HandWheelDir = 0;  // 127: no hand wheel connected
  std::uint8_t HandWheelSpeed = 0;
};

std::vector<std::uint8_t> EncodeMeasurementReport(const TMeasurementReport& report);
// The same bytes in a string, as the pseudo-terminal helpers take them.
std::string MeasurementReportBytes(const TMeasurementReport& report);

// One drive command as the device receives it (7 bytes, the last one 'D').
struct TDriveCommandSeen {
  std::uint16_t SpeedWord = 0;
  std::uint8_t CommandByte = 0;
  std::uint8_t CommandByte2 = 0;
  std::uint8_t ConverterBits = 0;
  std::uint8_t HandWheelFeedback = 0;
  bool Up() const { return (CommandByte & 1) != 0; }
  bool Down() const { return (CommandByte & 2) != 0; }
  bool Moving() const { return (CommandByte & 3) != 0; }
};

// Nothing for a payload shorter than the record.
std::optional<TDriveCommandSeen> DecodeDriveCommandPayload(std::span<const std::uint8_t> payload);
std::optional<TDriveCommandSeen> DecodeDriveCommandPayload(const std::string& payload);

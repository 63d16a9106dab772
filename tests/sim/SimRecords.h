#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/sim/SimMachine.h"
#include "tests/support/DeviceRecordBytes.h"

using TBytes = std::vector<std::uint8_t>;

// Record types on the serial line.
namespace SimRecordType {
constexpr std::uint8_t kDriveCommand = 1;
constexpr std::uint8_t kMeasurement = 2;
constexpr std::uint8_t kDeviceCommand = 3;
constexpr std::uint8_t kDeviceInfo = 4;
constexpr std::uint8_t kConverterStatus = 10;
}  // namespace SimRecordType

using TSimMeasurement = TMeasurementReport;

// Diagnosis values the device reports now and then.
struct TSimDeviceInfo {
  std::uint16_t softwareVersion = 1005;
  std::uint8_t adVersion = 0x1A;
  std::uint8_t measuringRate = 100;
  std::uint16_t sampling = 1000;
  std::uint16_t samplingExt = 250;  // 0: the AD converter is not ready
  std::int16_t adValExt0 = 0;
  std::int16_t adValExt1 = 0;
  std::uint16_t truloStat = 20;     // below 9: frequency-converter fault
  std::uint8_t sxValue = 0;
};

struct TSimDeviceCommand {
  std::uint8_t command = 0;
  std::uint8_t parameter1 = 0;
  std::int16_t parameter2 = 0;
};

TBytes EncodeMeasurement(const TSimMeasurement& m);
TBytes EncodeDeviceInfo(const TSimDeviceInfo& info);
TBytes EncodeConverterStatus(std::uint16_t code);

// The program's records; nullopt when the payload is too short.
std::optional<TDriveCommandSeen> DecodeDriveCommand(const TBytes& payload);
std::optional<TSimDeviceCommand> DecodeDeviceCommand(const TBytes& payload);

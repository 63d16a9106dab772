#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "devicelink/LinkTypes.h"

// The records exchanged with the measurement-and-drive electronics, byte
// by byte. Multi-byte values are big-endian; offsets count from the first
// payload byte after the three header bytes.

// Record types (the third header byte) of the serial link.
enum TSerialRecordType : std::uint8_t {
  srDriveCommand = 1,     // program -> device
  srMeasurement = 2,      // device -> program
  srDeviceCommand = 3,    // program -> device
  srDeviceInfo = 4,       // device -> program
  srConverterStatus = 10, // device -> program
};

// Device status word bits that the program reads.
namespace ds {
inline constexpr std::uint16_t RefUp = 0x0001;
inline constexpr std::uint16_t RefDown = 0x0002;
inline constexpr std::uint16_t OwnMove = 0x0004;
inline constexpr std::uint16_t DrivesUp = 0x0100;
inline constexpr std::uint16_t DrivesDown = 0x0200;
}  // namespace ds

inline constexpr std::uint8_t NoHandWheel = 127;

struct TMeasurementRecord {
  std::int16_t RawForce = 0;
  std::int32_t Impulses = 0;
  std::uint16_t ImpulsesHigh = 0;
  std::uint16_t ImpulsesLow = 0;
  std::uint16_t Status = 0;
  std::int8_t HandWheelDir = 0;
  std::uint8_t HandWheelSpeed = 0;  // 0..255 for 0..100 %
};
inline constexpr std::size_t MeasurementRecordSize = 12;

struct TDeviceInfoRecord {
  std::uint16_t SoftwareVersion = 0;
  std::uint8_t ADVersion = 0;
  std::uint8_t MeasRate = 0;
  std::uint16_t Sampling = 0;
  std::uint16_t SamplingExt = 0;  // 0 = AD converter not ready
  std::int16_t ADValExt0 = 0;
  std::int16_t ADValExt1 = 0;
  std::uint16_t TruloStat = 0;    // below 9 = converter fault
  std::uint8_t SX = 0;
};

inline constexpr std::size_t ConverterStatusRecordSize = 3;

// A measurement shorter than its 12 bytes carries nothing trustworthy.
std::optional<TMeasurementRecord> DecodeMeasurementRecord(std::span<const std::uint8_t> payload);
// A short device information record reads its missing bytes as 0.
TDeviceInfoRecord DecodeDeviceInfoRecord(std::span<const std::uint8_t> payload);
// The converter status code, unless the record is shorter than 3 bytes.
std::optional<std::uint16_t> DecodeConverterStatusRecord(std::span<const std::uint8_t> payload);

// Diagnosis texts of the device information.
std::string SoftwareVersionText(std::uint16_t version);  // 1005 -> "1.5"
std::string ADVersionText(std::uint8_t version);          // 0x1A -> "1.10"

// The speed word of the drive command: (speed [%] × 10, in single) ×
// (PumpSpeedMax × 0.01, in double), rounded, kept within 0..65535; a
// non-finite value sends 0.
std::uint16_t DriveSpeedValue(float speedPercent, double pumpSpeedMax);
// The converter bits derived from the first command byte.
std::uint8_t ConverterBits(std::uint8_t commandByte, bool converterDirectionChanged);

struct TDriveCommand {
  std::uint16_t SpeedValue = 0;
  std::uint8_t CommandByte = 0;
  std::uint8_t CommandByte2 = 0;
  std::uint8_t ConverterBits = 0;
  std::uint8_t HandWheelFeedback = 0;
};
TByteString BuildDriveCommandRecord(const TDriveCommand& command);
TByteString BuildDeviceCommandRecord(std::uint8_t cmd, std::uint8_t p1, std::int16_t p2);

// The device commands the program sends.
namespace devcmd {
inline constexpr std::uint8_t ZeroForce = 2;     // tare the force measurement
inline constexpr std::uint8_t AnalogOutput = 4;  // parameter 1: the channel bit, 2: the value
inline constexpr std::uint8_t Command32 = 32;
inline constexpr std::uint8_t AllChannels = 255;  // parameter 1 of the commands for every channel
}  // namespace devcmd

// The analog output parameter: the low 16 bits of the value rounded to an
// integer (halves to even), for every finite value; a non-finite one gives 0.
std::int16_t AnalogOutputParameter(double value);

// Byte-string routines.
void AppendByte(TByteString& s, std::uint8_t b);
void AppendWordBE(TByteString& s, std::uint16_t w);
void CopyBytesToString(TByteString& s, const TByteString& src);

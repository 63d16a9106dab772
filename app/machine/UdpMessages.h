#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "app/machine/MachineTypes.h"
#include "app/machine/RegisterTable.h"
#include "devicelink/LinkTypes.h"

// The messages exchanged with the PC program and the camera over UDP, byte
// by byte. Singles and words are little-endian (first byte least
// significant); the camera's 32-bit integer alone is big-endian. Offsets
// count from the first payload byte after the three header bytes.
//
// A decoder answers nothing for a message shorter than its layout (its
// missing bytes would be whatever the receive buffer held) and for one
// carrying a single that is not finite: such a message is ignored whole.

// Record types (the third header byte) of the UDP link.
enum TUdpRecordType : std::uint8_t {
  urRegisterTableSlow = 1,  // system -> peers, once a second while no PC
  urRegisterTableFast = 2,  // system -> peers, every 100 ms while a PC or camera
  urWriteRegister = 3,      // PC -> system
  urPCHello = 4,            // PC -> system, any payload
  urTestParameters = 5,     // PC -> system
  urForceLimit = 6,         // PC -> system
  urAnalogOutput = 7,       // PC -> system
  urVASetpoint = 10,        // PC -> system
  urCamera = 13,            // camera -> system
};

// The first two header bytes of the register table message.
inline constexpr std::uint8_t RegisterTableHeader1 = 0x81;
inline constexpr std::uint8_t RegisterTableHeader2 = 0x01;

inline constexpr std::size_t RegisterTableMessageSize = 80;
inline constexpr std::size_t WriteRegisterMessageSize = 5;
inline constexpr std::size_t TestParametersMessageSize = 41;
inline constexpr std::size_t SingleMessageSize = 4;
inline constexpr std::size_t CameraMessageSize = 9;

// The largest command word the PC may write: a single holds every integer
// up to 2^24 exactly.
inline constexpr float CommandWordLimit = 16777215.0f;

struct TWriteRegisterMessage {
  std::uint8_t Index = 0;
  float Value = 0.0f;
};

struct TCameraMessage {
  std::uint8_t Version = 0;
  std::int32_t RawValue = 0;  // read, of no use to the machine
  float Value = 0.0f;         // becomes register 4
};

using TBytes = std::span<const std::uint8_t>;

std::optional<TWriteRegisterMessage> DecodeWriteRegisterMessage(TBytes payload);
// The 16 fields of a test; enumeration bytes are taken as their number,
// Boolean bytes as non-zero.
std::optional<TTestParameter> DecodeTestParametersMessage(TBytes payload);
// The force limit, analog output and piston-speed set-point messages: one
// single.
std::optional<float> DecodeSingleMessage(TBytes payload);
std::optional<TCameraMessage> DecodeCameraMessage(TBytes payload);
// Register i in bytes 4·i .. 4·i+3, for i = 0 to 19. Non-finite registers
// are taken as they come: the table is the system's own.
std::optional<TRegisterTable> DecodeRegisterTableMessage(TBytes payload);

// A register write the machine takes: an index up to 19, and for the
// command word a whole-number range a single holds exactly.
bool RegisterWriteAccepted(const TWriteRegisterMessage& message);

// Payloads as the peers and the system send them.
TByteString BuildRegisterTableMessage(const TRegisterTable& registers);
TByteString BuildWriteRegisterMessage(std::uint8_t index, float value);
TByteString BuildTestParametersMessage(const TTestParameter& parameters);
TByteString BuildSingleMessage(float value);
TByteString BuildCameraMessage(std::uint8_t version, std::int32_t rawValue, float value);

// Little-endian single and word as the UDP peers write them.
void AppendSingleLE(TByteString& s, float value);
void AppendWordLE(TByteString& s, std::uint16_t value);
float ReadSingleLE(TBytes bytes, std::size_t offset);

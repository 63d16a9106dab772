/*
 * Encodes and decodes the payloads of the UDP messages: the register table, a single register
 * write, the test parameters, a lone single and the camera message. Floats travel as four
 * little-endian bytes through bit_cast, and each Build function writes its fields in the order the
 * matching Decode function reads them. A decoder returns empty when the payload is shorter than
 * its message size, and all but the register table also do so when a float read is not finite.
 * RegisterWriteAccepted checks a decoded write on its own.
 */
#include "app/machine/UdpMessages.h"

#include <bit>
#include <cmath>

#include "app/machine/DeviceRecords.h"
#include "app/machine/TestParameters.h"

// Writes the float's bit pattern lowest byte first, at shifts 0, 8, 16 and 24.
void AppendSingleLE(TByteString& s, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) AppendByte(s, static_cast<std::uint8_t>(bits >> shift));
}

void AppendWordLE(TByteString& s, std::uint16_t value) {
  AppendByte(s, static_cast<std::uint8_t>(value));
  AppendByte(s, static_cast<std::uint8_t>(value >> 8));
}

// Reads bytes offset to offset+3 without a bounds check; the decoders here test the payload size
// first.
float ReadSingleLE(TBytes bytes, std::size_t offset) {
  std::uint32_t bits = 0;
  for (std::size_t k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(bytes[offset + k]) << (8 * k);
  return std::bit_cast<float>(bits);
}

namespace {

// A single read where the layout has one; empty when it is not finite.
std::optional<float> FiniteSingle(TBytes bytes, std::size_t offset) {
  const float value = ReadSingleLE(bytes, offset);
  // A NaN or infinity makes the decoder reject the whole message.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TWriteRegisterMessage> DecodeWriteRegisterMessage(TBytes payload) {
  if (payload.size() < WriteRegisterMessageSize) return std::nullopt;
  // Byte 0 is the register index and bytes 1 to 4 hold its value.
  const auto value = FiniteSingle(payload, 1);
  if (!value) return std::nullopt;
  return TWriteRegisterMessage{payload[0], *value};
}

std::optional<TTestParameter> DecodeTestParametersMessage(TBytes payload) {
  if (payload.size() < TestParametersMessageSize) return std::nullopt;
  TTestParameter p;
  // The six singles fill bytes 0 to 23 in this order; the byte fields and two more singles follow
  // at 24 to 40.
  float* const singles[] = {&p.L0, &p.S0, &p.VRSetpoint, &p.VKSetpoint, &p.ExitF, &p.Exits};
  for (std::size_t k = 0; k < 6; ++k) {
    const auto value = FiniteSingle(payload, 4 * k);
    if (!value) return std::nullopt;
    *singles[k] = *value;
  }
  // These singles sit at offsets 27 and 35, straight after single-byte fields.
  const auto setS0Range = FiniteSingle(payload, 27);
  const auto driveBackSpeed = FiniteSingle(payload, 35);
  if (!setS0Range || !driveBackSpeed) return std::nullopt;
  p.TestMode = static_cast<TTestMode>(payload[24]);
  p.SetF0 = payload[25] != 0;
  p.Sets0 = payload[26] != 0;
  p.SetS0Range = *setS0Range;
  p.ExitBruch = payload[31] != 0;
  p.DriveBack = static_cast<TDriveBackState>(DriveEnumerationAsRead(payload[32]));
  p.StartDriveMode = static_cast<TTestDriveMode>(DriveEnumerationAsRead(payload[33]));
  p.RecordDriveBack = payload[34] != 0;
  p.DriveBackSpeed = *driveBackSpeed;
  // HasCrossHead is a little-endian 16-bit word at bytes 39 and 40.
  p.HasCrossHead = static_cast<std::uint16_t>(payload[39] | payload[40] << 8);
  return p;
}

std::optional<float> DecodeSingleMessage(TBytes payload) {
  if (payload.size() < SingleMessageSize) return std::nullopt;
  return FiniteSingle(payload, 0);
}

std::optional<TCameraMessage> DecodeCameraMessage(TBytes payload) {
  if (payload.size() < CameraMessageSize) return std::nullopt;
  const auto value = FiniteSingle(payload, 5);
  if (!value) return std::nullopt;
  // The raw value is big-endian, unlike the little-endian float at bytes 5 to 8; bytes FF FF FF FE
  // read as -2.
  const std::uint32_t raw = static_cast<std::uint32_t>(payload[1]) << 24 | static_cast<std::uint32_t>(payload[2]) << 16 |
                            static_cast<std::uint32_t>(payload[3]) << 8 | payload[4];
  return TCameraMessage{payload[0], static_cast<std::int32_t>(raw), *value};
}

std::optional<TRegisterTable> DecodeRegisterTableMessage(TBytes payload) {
  if (payload.size() < RegisterTableMessageSize) return std::nullopt;
  TRegisterTable registers{};
  // No finiteness check here: each register takes its four bytes as they are.
  for (std::size_t i = 0; i < registers.size(); ++i) registers[i] = ReadSingleLE(payload, 4 * i);
  return registers;
}

bool RegisterWriteAccepted(const TWriteRegisterMessage& message) {
  if (message.Index >= std::tuple_size_v<TRegisterTable>) return false;
  // Only the command word is range-checked, and a NaN fails both comparisons and is refused; any
  // other index within the table takes any value.
  if (message.Index == regCommandWord) return message.Value >= 0.0f && message.Value <= CommandWordLimit;
  return true;
}

TByteString BuildRegisterTableMessage(const TRegisterTable& registers) {
  TByteString payload;
  for (float value : registers) AppendSingleLE(payload, value);
  return payload;
}

TByteString BuildWriteRegisterMessage(std::uint8_t index, float value) {
  TByteString payload;
  AppendByte(payload, index);
  AppendSingleLE(payload, value);
  return payload;
}

TByteString BuildTestParametersMessage(const TTestParameter& p) {
  TByteString payload;
  // Same field order as DecodeTestParametersMessage: 6 × 4 + 1 + 1 + 1 + 4 + 1 + 1 + 1 + 1 + 4 + 2
  // = 41 bytes.
  for (float value : {p.L0, p.S0, p.VRSetpoint, p.VKSetpoint, p.ExitF, p.Exits}) AppendSingleLE(payload, value);
  AppendByte(payload, static_cast<std::uint8_t>(p.TestMode));
  AppendByte(payload, p.SetF0 ? 1 : 0);
  AppendByte(payload, p.Sets0 ? 1 : 0);
  AppendSingleLE(payload, p.SetS0Range);
  AppendByte(payload, p.ExitBruch ? 1 : 0);
  // The enum values go out as their plain byte; the decoder passes these bytes through
  // DriveEnumerationAsRead.
  AppendByte(payload, static_cast<std::uint8_t>(p.DriveBack));
  AppendByte(payload, static_cast<std::uint8_t>(p.StartDriveMode));
  AppendByte(payload, p.RecordDriveBack ? 1 : 0);
  AppendSingleLE(payload, p.DriveBackSpeed);
  AppendWordLE(payload, p.HasCrossHead);
  return payload;
}

TByteString BuildSingleMessage(float value) {
  TByteString payload;
  AppendSingleLE(payload, value);
  return payload;
}

TByteString BuildCameraMessage(std::uint8_t version, std::int32_t rawValue, float value) {
  TByteString payload;
  AppendByte(payload, version);
  const auto raw = static_cast<std::uint32_t>(rawValue);
  // Shifts from 24 down to 0 write the raw value most significant byte first, as
  // DecodeCameraMessage reads it.
  for (int shift = 24; shift >= 0; shift -= 8) AppendByte(payload, static_cast<std::uint8_t>(raw >> shift));
  AppendSingleLE(payload, value);
  return payload;
}

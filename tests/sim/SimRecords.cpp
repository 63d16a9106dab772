/*
 * Turns the simulated device's records into bytes and takes the program's records apart; words
 * built here are written and read high byte first.
 */
#include "tests/sim/SimRecords.h"

namespace {

void PutWord(TBytes& out, std::uint16_t w) {
  out.push_back(static_cast<std::uint8_t>(w >> 8));
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

std::uint16_t WordAt(const TBytes& in, std::size_t i) {
  // Reads in[i] and in[i + 1] with no bounds check, so the caller checks the size first.
  return static_cast<std::uint16_t>(in[i] << 8 | in[i + 1]);
}

}  // namespace

TBytes EncodeMeasurement(const TSimMeasurement& m) { return EncodeMeasurementReport(m); }

TBytes EncodeDeviceInfo(const TSimDeviceInfo& info) {
  TBytes out;
  PutWord(out, info.softwareVersion);
  out.push_back(info.adVersion);
  out.push_back(info.measuringRate);
  PutWord(out, info.sampling);
  PutWord(out, info.samplingExt);
  PutWord(out, static_cast<std::uint16_t>(info.adValExt0));
  PutWord(out, static_cast<std::uint16_t>(info.adValExt1));
  PutWord(out, info.truloStat);
  // A zero word sits between truloStat and sxValue, which makes 17 bytes.
  PutWord(out, 0);
  out.push_back(info.sxValue);
  return out;
}

TBytes EncodeConverterStatus(std::uint16_t code) {
  // A leading zero byte, then the code, so 0x1234 gives 00 12 34.
  TBytes out{0};
  PutWord(out, code);
  return out;
}

std::optional<TDriveCommandSeen> DecodeDriveCommand(const TBytes& payload) {
  return DecodeDriveCommandPayload(payload);
}

std::optional<TSimDeviceCommand> DecodeDeviceCommand(const TBytes& payload) {
  if (payload.size() < 4) return std::nullopt;
  // Four bytes are needed and any bytes after them are ignored. parameter2 is bytes 2 and 3 read
  // as a signed word, so FF FE is -2.
  return TSimDeviceCommand{payload[0], payload[1], static_cast<std::int16_t>(WordAt(payload, 2))};
}

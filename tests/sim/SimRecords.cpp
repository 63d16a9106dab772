#include "tests/sim/SimRecords.h"

namespace {

void PutWord(TBytes& out, std::uint16_t w) {
  out.push_back(static_cast<std::uint8_t>(w >> 8));
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));
}

void PutLong(TBytes& out, std::uint32_t v) {
  PutWord(out, static_cast<std::uint16_t>(v >> 16));
  PutWord(out, static_cast<std::uint16_t>(v & 0xFFFF));
}

std::uint16_t WordAt(const TBytes& in, std::size_t i) {
  return static_cast<std::uint16_t>(in[i] << 8 | in[i + 1]);
}

}  // namespace

TBytes EncodeMeasurement(const TSimMeasurement& m) {
  TBytes out;
  PutWord(out, static_cast<std::uint16_t>(m.rawForce));
  PutLong(out, static_cast<std::uint32_t>(m.impulses));
  PutWord(out, 0);
  PutWord(out, m.status);
  out.push_back(static_cast<std::uint8_t>(m.handWheelDir));
  out.push_back(m.handWheelSpeed);
  return out;
}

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
  PutWord(out, 0);
  out.push_back(info.sxValue);
  return out;
}

TBytes EncodeConverterStatus(std::uint16_t code) {
  TBytes out{0};
  PutWord(out, code);
  return out;
}

std::optional<TSimDriveInput> DecodeDriveCommand(const TBytes& payload) {
  if (payload.size() < 7) return std::nullopt;
  TSimDriveInput d;
  d.speedWord = WordAt(payload, 0);
  d.commandByte = payload[2];
  d.commandByte2 = payload[3];
  d.converterBits = payload[4];
  d.handWheelFeedback = payload[5];
  return d;
}

std::optional<TSimDeviceCommand> DecodeDeviceCommand(const TBytes& payload) {
  if (payload.size() < 4) return std::nullopt;
  return TSimDeviceCommand{payload[0], payload[1], static_cast<std::int16_t>(WordAt(payload, 2))};
}

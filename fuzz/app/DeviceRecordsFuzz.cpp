// The device's measurement, information and converter records on any
// payload, against their big-endian layout read independently: a short
// measurement or converter record gives nothing, a short information record
// reads its missing bytes as 0, and the diagnosis texts are the numbers shown.
#include <string>

#include "app/machine/DeviceRecords.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using TPayload = std::span<const std::uint8_t>;

// Bytes past the end read as 0, so the expectations for a short information record match a
// decoding that treats missing bytes as zero.
std::uint8_t At(TPayload p, std::size_t i) { return i < p.size() ? p[i] : 0; }
// Big-endian: bytes 12 34 give 0x1234; with only 12 left it gives 0x1200.
std::uint16_t Word(TPayload p, std::size_t i) { return static_cast<std::uint16_t>(At(p, i) * 256 + At(p, i + 1)); }

void CheckMeasurement(TPayload p) {
  const auto r = DecodeMeasurementRecord(p);
  // A payload of 12 or more bytes decodes; one of 11 bytes gives nothing.
  FUZZ_CHECK(r.has_value() == (p.size() >= 12));
  if (!r) return;
  // RawForce is compared by its 16-bit pattern, so bytes FF FE match 0xFFFE whatever the field's
  // type.
  FUZZ_CHECK(static_cast<std::uint16_t>(r->RawForce) == Word(p, 0));
  FUZZ_CHECK(r->ImpulsesHigh == Word(p, 2) && r->ImpulsesLow == Word(p, 4));
  // Impulses joins the two words high first: 0x0001 and 0x0002 make 0x00010002.
  FUZZ_CHECK(static_cast<std::uint32_t>(r->Impulses) == (static_cast<std::uint32_t>(Word(p, 2)) << 16 | Word(p, 4)));
  FUZZ_CHECK(r->Status == Word(p, 8));
  // p[10] and p[11] are in range here, since decoding needed 12 bytes.
  FUZZ_CHECK(static_cast<std::uint8_t>(r->HandWheelDir) == p[10] && r->HandWheelSpeed == p[11]);
}

void CheckDeviceInfo(TPayload p) {
  const TDeviceInfoRecord r = DecodeDeviceInfoRecord(p);
  FUZZ_CHECK(r.SoftwareVersion == Word(p, 0) && r.ADVersion == At(p, 2) && r.MeasRate == At(p, 3));
  FUZZ_CHECK(r.Sampling == Word(p, 4) && r.SamplingExt == Word(p, 6));
  FUZZ_CHECK(static_cast<std::uint16_t>(r.ADValExt0) == Word(p, 8) && static_cast<std::uint16_t>(r.ADValExt1) == Word(p, 10));
  FUZZ_CHECK(r.TruloStat == Word(p, 12) && r.SX == At(p, 16));
  const std::string version = SoftwareVersionText(r.SoftwareVersion);
  // Version 12345 must read "12.345"; 1005 gives "1.5", since the remainder is not zero-padded.
  FUZZ_CHECK(version == std::to_string(r.SoftwareVersion / 1000) + "." + std::to_string(r.SoftwareVersion % 1000));
  // High and low nibble: AD version 0x23, which is 35, gives "2.3".
  FUZZ_CHECK(ADVersionText(r.ADVersion) == std::to_string(r.ADVersion / 16) + "." + std::to_string(r.ADVersion % 16));
}

void CheckConverter(TPayload p) {
  const auto status = DecodeConverterStatusRecord(p);
  FUZZ_CHECK(status.has_value() == (p.size() >= 3));
  // The status word is taken from bytes 1 and 2; byte 0 is not compared.
  if (status) FUZZ_CHECK(*status == Word(p, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TPayload payload(data, size);
  // Every payload goes through all three decoders, so no input byte is spent choosing the record
  // kind.
  CheckMeasurement(payload);
  CheckDeviceInfo(payload);
  CheckConverter(payload);
  return 0;
}

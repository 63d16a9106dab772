// Every decoder of the PC's and the camera's messages on the same raw
// payload, each against the message layout read independently: it answers
// exactly when the payload is long enough and its singles are finite, takes
// each field from its own bytes, and its message built again gives the
// payload's bytes back.
#include <bit>
#include <cmath>
#include <cstring>

#include "app/machine/UdpMessages.h"
#include "fuzz/support/FuzzSupport.h"

static_assert(std::endian::native == std::endian::little, "the layout reader below copies singles as they lie");

namespace {

using TPayload = std::span<const std::uint8_t>;

float Single(TPayload p, std::size_t at) {
  float value;
  std::memcpy(&value, p.data() + at, sizeof value);
  return value;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBytes(const TByteString& built, TPayload p) {
  return built.size() <= p.size() && std::memcmp(built.data(), p.data(), built.size()) == 0;
}

bool SinglesFinite(TPayload p, std::initializer_list<std::size_t> offsets) {
  for (std::size_t at : offsets) {
    if (!std::isfinite(Single(p, at))) return false;
  }
  return true;
}

void CheckWriteRegister(TPayload p) {
  const auto m = DecodeWriteRegisterMessage(p);
  FUZZ_CHECK(m.has_value() == (p.size() >= 5 && SinglesFinite(p, {1})));
  if (!m) return;
  FUZZ_CHECK(m->Index == p[0] && SameBits(m->Value, Single(p, 1)));
  FUZZ_CHECK(SameBytes(BuildWriteRegisterMessage(m->Index, m->Value), p));
  const bool inRange = p[0] < 20 && (p[0] != 0 || (m->Value >= 0.0f && m->Value <= 16777215.0f));
  FUZZ_CHECK(RegisterWriteAccepted(*m) == inRange);
  // Whatever the PC writes to the command word, its bits are a whole number a single holds.
  if (RegisterWriteAccepted(*m) && m->Index == regCommandWord) {
    FUZZ_CHECK(static_cast<float>(RegisterBits(m->Value)) == std::nearbyint(m->Value));
  }
}

void CheckTestParameters(TPayload p) {
  const auto t = DecodeTestParametersMessage(p);
  FUZZ_CHECK(t.has_value() == (p.size() >= 41 && SinglesFinite(p, {0, 4, 8, 12, 16, 20, 27, 35})));
  if (!t) return;
  FUZZ_CHECK(SameBits(t->L0, Single(p, 0)) && SameBits(t->S0, Single(p, 4)));
  FUZZ_CHECK(SameBits(t->VRSetpoint, Single(p, 8)) && SameBits(t->VKSetpoint, Single(p, 12)));
  FUZZ_CHECK(SameBits(t->ExitF, Single(p, 16)) && SameBits(t->Exits, Single(p, 20)));
  FUZZ_CHECK(SameBits(t->SetS0Range, Single(p, 27)) && SameBits(t->DriveBackSpeed, Single(p, 35)));
  // The drive bytes outside their three items read as the first.
  const auto driveItem = [](std::uint8_t b) { return b <= 2 ? b : 0; };
  FUZZ_CHECK(t->TestMode == p[24] && t->DriveBack == driveItem(p[32]) && t->StartDriveMode == driveItem(p[33]));
  FUZZ_CHECK(t->SetF0 == (p[25] != 0) && t->Sets0 == (p[26] != 0));
  FUZZ_CHECK(t->ExitBruch == (p[31] != 0) && t->RecordDriveBack == (p[34] != 0));
  FUZZ_CHECK(t->HasCrossHead == (p[39] | p[40] << 8));
  // Built again, only the Boolean and the drive bytes differ: they come back
  // as 0 or 1 and as an item.
  TByteString expected(reinterpret_cast<const char*>(p.data()), 41);
  for (std::size_t flag : {25, 26, 31, 34}) expected[flag] = p[flag] != 0 ? 1 : 0;
  for (std::size_t item : {32, 33}) expected[item] = static_cast<char>(driveItem(p[item]));
  FUZZ_CHECK(BuildTestParametersMessage(*t) == expected);
}

void CheckSingle(TPayload p) {
  const auto v = DecodeSingleMessage(p);
  FUZZ_CHECK(v.has_value() == (p.size() >= 4 && SinglesFinite(p, {0})));
  if (v) FUZZ_CHECK(SameBits(*v, Single(p, 0)) && SameBytes(BuildSingleMessage(*v), p));
}

void CheckCamera(TPayload p) {
  const auto c = DecodeCameraMessage(p);
  FUZZ_CHECK(c.has_value() == (p.size() >= 9 && SinglesFinite(p, {5})));
  if (!c) return;
  const std::uint32_t raw = static_cast<std::uint32_t>(p[1]) << 24 | p[2] << 16 | p[3] << 8 | p[4];
  FUZZ_CHECK(c->Version == p[0] && c->RawValue == static_cast<std::int32_t>(raw) && SameBits(c->Value, Single(p, 5)));
  FUZZ_CHECK(SameBytes(BuildCameraMessage(c->Version, c->RawValue, c->Value), p));
}

// The system's own table, heard back from the network: taken whole, even
// registers that are not numbers.
void CheckRegisterTable(TPayload p) {
  const auto r = DecodeRegisterTableMessage(p);
  FUZZ_CHECK(r.has_value() == (p.size() >= 80));
  if (!r) return;
  for (std::size_t i = 0; i < r->size(); ++i) FUZZ_CHECK(SameBits((*r)[i], Single(p, 4 * i)));
  FUZZ_CHECK(SameBytes(BuildRegisterTableMessage(*r), p));
  // The bit readers are total on any register.
  for (float value : *r) {
    std::uint32_t bits = RegisterBits(value);
    float reg = value;
    AndRegisterBits(reg, 0xFFFF);
    FUZZ_CHECK(std::isfinite(reg) && RegisterBits(reg) == (bits & 0xFFFFu));
    OrRegisterBits(reg, cw::Running);
    FUZZ_CHECK(std::isfinite(reg) && RegisterBitSet(reg, cw::Running));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TPayload payload(data, size);
  CheckWriteRegister(payload);
  CheckTestParameters(payload);
  CheckSingle(payload);
  CheckCamera(payload);
  CheckRegisterTable(payload);
  return 0;
}

/*
 * Reads and writes bit sets and configuration values in the float register table. Every bit
 * operation rounds the float to a 64-bit integer, applies its mask and stores the result back as a
 * float, so after any such write the register holds a whole number. The drive-request helpers set
 * and clear the command word's drive bits together with bit 0 of register 7. The camera helpers
 * pack settings into registers 18 and 19.
 */
#include "app/machine/RegisterTable.h"

#include <cmath>

#include "utilities/Rounding.h"

// Worked in 64 bits, as two's complement, so that a negative value the PC
// wrote is masked like any other integer.
std::uint32_t RegisterBits(float value) { return static_cast<std::uint32_t>(RoundToInt64(value)); }

void StoreRegisterBits(float& reg, std::uint32_t bits) { reg = static_cast<float>(bits); }

void AndRegisterBits(float& reg, std::uint32_t mask) {
  // Masking in 64 bits keeps a negative value's two's-complement bits; the mask's zero upper bits
  // clear everything above it.
  reg = static_cast<float>(RoundToInt64(reg) & static_cast<std::int64_t>(mask));
}

void TakeFinite(float& reg, float value) {
  if (std::isfinite(value)) reg = value;
}

void OrRegisterBits(float& reg, std::uint32_t bits) {
  reg = static_cast<float>(RoundToInt64(reg) | static_cast<std::int64_t>(bits));
}

bool RegisterBitSet(float value, std::uint32_t bit) { return (RegisterBits(value) & bit) != 0; }

std::uint32_t ConfigBits(bool crossHeadUsed, bool toolDirectionReversed, bool noDrive) {
  std::uint32_t bits = 0;
  if (!crossHeadUsed) bits |= cfg::NoCrossHead;
  if (toolDirectionReversed) bits |= cfg::ToolDirectionReversed;
  if (noDrive) bits |= cfg::NoDrive;
  return bits;
}

void TakeConfigBits(TRegisterTable& r, bool crossHeadUsed, bool toolDirectionReversed, bool noDrive) {
  r[regConfigBits] = static_cast<float>(ConfigBits(crossHeadUsed, toolDirectionReversed, noDrive));
}

namespace {

// The 16-bit "and" mask that clears both drive bits of the command word.
constexpr std::uint32_t WithoutDriveBits = 0xFFFFu & ~(cw::DriveUp | cw::DriveDown);

}  // namespace

void NoteDriveRequest(TRegisterTable& r, bool up) {
  const std::uint32_t driveBit = up ? cw::DriveUp : cw::DriveDown;
  // Both drive bits are cleared before one is set, so the word never asks for up and down at once;
  // the word's other low 16 bits stay.
  StoreRegisterBits(r[regCommandWord], (RegisterBits(r[regCommandWord]) & WithoutDriveBits) | driveBit);
}

void NoteMoveOrForceExit(TRegisterTable& r) { OrRegisterBits(r[regConfigBits], cfg::MoveOrForceExit); }

void ClearDriveRequests(TRegisterTable& r) {
  // Both 16-bit masks also clear every bit above bit 15 of either register.
  AndRegisterBits(r[regConfigBits], 0xFFFFu & ~cfg::MoveOrForceExit);
  AndRegisterBits(r[regCommandWord], WithoutDriveBits);
}

std::uint32_t CameraBits(const std::array<bool, 7>& recordItems, int measuringFunction, int evaluation) {
  std::uint32_t bits = 0;
  for (std::size_t item = 0; item < recordItems.size(); ++item) {
    // Item 0 lands in bit 6 and item 6 in bit 0: items 0 and 6 set give 0x41.
    if (recordItems[item]) bits |= 1u << (6 - item);
  }
  // Function 2 and evaluation 1 add 0x800 and 0x10000 to the item bits.
  bits += static_cast<std::uint32_t>(measuringFunction) << 10;
  bits += static_cast<std::uint32_t>(evaluation) << 16;
  return bits;
}

// A horizontal border of 3 and a vertical border of 5 give 389.
float CameraBorder(int borderX, int borderY) { return static_cast<float>(borderX * 128 + borderY); }

#pragma once

#include <cstdint>

// Named bits and kinds that the window and the rules share.

// The first command byte of the drive command.
namespace cb {
inline constexpr std::uint8_t Up = 0x01;
inline constexpr std::uint8_t Down = 0x02;
inline constexpr std::uint8_t Directions = Up | Down;
inline constexpr std::uint8_t ForceRange2 = 0x04;  // announces force range 2 to the device
inline constexpr std::uint8_t ForceRangeField = 0x0C;
}  // namespace cb

// The second command byte of the drive command.
namespace cb2 {
inline constexpr std::uint8_t Debug = 0x40;  // debug mode or self test
}  // namespace cb2

// What the 1 ms action timer has to do; a mask of pending kinds.
namespace act {
// Move the speed bar to register 3 (the speed set by the program or the PC).
inline constexpr std::uint32_t BarFromRegister = 0x01;
// Copy the dragged bar into register 3.
inline constexpr std::uint32_t RegisterFromBar = 0x02;
}  // namespace act

// Rows of the diagnosis grid (column 1 holds the value).
enum TDiagnosisRow : int {
  diagSerial = 1,
  diagSoftVersion = 2,
  diagADVersion = 3,
  diagMeasRate = 4,
  diagSampling = 5,
  diagSamplingExt = 6,
  diagADValExt0 = 7,
  diagADValExt1 = 8,
  diagTruloStat = 9,
  diagImpulsesHigh = 10,
  diagImpulsesLow = 11,
  diagHandWheelDir = 12,
  diagHandWheelSpeed = 13,
  diagSX = 14,
  diagRowCount = 18,
};

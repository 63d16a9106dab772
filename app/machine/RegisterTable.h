#pragma once

#include <array>
#include <cstdint>

// The 20 readings and status values shared with the PC and the camera,
// broadcast raw as 80 bytes.
using TRegisterTable = std::array<float, 20>;
static_assert(sizeof(TRegisterTable) == 80);

// Register numbers.
enum TRegister : int {
  regCommandWord = 0,
  regForce = 1,
  regPath = 2,
  regSpeed = 3,
  regCameraValue = 4,
  regStressRate = 5,
  regStrainRate = 6,
  regConfigBits = 7,
  regStress = 8,
  regStrain = 9,
  regL0 = 10,
  regS0 = 11,
  regCameraBits = 18,
  regCameraBorder = 19,
};

// Bits of the command word (register 0).
namespace cw {
inline constexpr std::uint32_t DriveUp = 0x0001;
inline constexpr std::uint32_t DriveDown = 0x0002;
inline constexpr std::uint32_t ZeroForce = 0x0004;
inline constexpr std::uint32_t ZeroPath = 0x0008;
inline constexpr std::uint32_t StartTest = 0x0010;
inline constexpr std::uint32_t StopTest = 0x0020;  // also: test ended
inline constexpr std::uint32_t TestCommandField = 0x0040;
inline constexpr std::uint32_t Yield = 0x0080;
inline constexpr std::uint32_t PauseTest = 0x0100;
inline constexpr std::uint32_t ContinueTest = 0x0200;
inline constexpr std::uint32_t Running = 0x0800;
inline constexpr std::uint32_t Paused = 0x1000;
inline constexpr std::uint32_t PhotoButton = 0x2000;
}  // namespace cw

// Bits of register 7.
namespace cfg {
inline constexpr std::uint32_t MoveOrForceExit = 0x0001;
inline constexpr std::uint32_t NoCrossHead = 0x0002;
inline constexpr std::uint32_t ToolDirectionReversed = 0x0004;
inline constexpr std::uint32_t NoDrive = 0x0010;
}  // namespace cfg

// Bit sets travel as singles: a writer rounds the single to an integer
// (halves to even), applies its mask and stores the integer back. A 16-bit
// "and" mask therefore also clears every bit above bit 15.
std::uint32_t RegisterBits(float value);
void StoreRegisterBits(float& reg, std::uint32_t bits);
void AndRegisterBits(float& reg, std::uint32_t mask);
void OrRegisterBits(float& reg, std::uint32_t bits);
bool RegisterBitSet(float value, std::uint32_t bit);

// A derived register takes a new value only when it is finite; otherwise
// it keeps its last one, so that the PC never sees an infinity or a NaN.
void TakeFinite(float& reg, float value);

// Register 7 as a settings load writes it: only bits 1, 2 and 4.
std::uint32_t ConfigBits(bool crossHeadUsed, bool toolDirectionReversed, bool noDrive);
void TakeConfigBits(TRegisterTable& r, bool crossHeadUsed, bool toolDirectionReversed, bool noDrive);

// The PC sees a drive in the command word's drive bits and a move or force
// exit in bit 0 of register 7. A stop clears all three, so that the PC's
// next register write does not undo it.
void NoteDriveRequest(TRegisterTable& r, bool up);
void NoteMoveOrForceExit(TRegisterTable& r);
void ClearDriveRequests(TRegisterTable& r);

// Register 18: the seven recording items (item 0 in bit 6 .. item 6 in
// bit 0), the camera measuring function from bit 10 and the evaluation from
// bit 16.
std::uint32_t CameraBits(const std::array<bool, 7>& recordItems, int measuringFunction, int evaluation);

// Register 19: horizontal border × 128 + vertical border.
float CameraBorder(int borderX, int borderY);

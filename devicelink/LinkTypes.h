#pragma once

#include <array>
#include <cstdint>
#include <string>

// Bytes of a frame or a payload, one char a byte.
using TByteString = std::string;

enum zimp_ErrorType : std::uint8_t { zimp_NoError, zimp_ByteMissing, zimp_ChecksumWrong, zimp_BatchWrong };

// The kind of the frame begun by the last accepted start marker.
enum DataRecType : std::uint8_t { drSimple, drAdvanced };

// For users of the link components; nothing in the program shows them.
inline constexpr std::array<const char*, 4> zimp_ErrorTexts = {"No Error", "Bytes lost", "Checksum wrong", "Batch Wrong"};

constexpr const char* zimp_ErrorText(zimp_ErrorType E) { return zimp_ErrorTexts[E]; }

// The two bytes after the escape byte 0xAA that make a marker.
namespace LinkMarker {
inline constexpr std::uint8_t Escape = 0xAA;
inline constexpr std::uint8_t SimpleStart = 0x80;
inline constexpr std::uint8_t AdvancedStart = 0x81;
inline constexpr std::uint8_t SimpleEnd = 0xFE;
inline constexpr std::uint8_t AdvancedEnd = 0xFF;
}  // namespace LinkMarker

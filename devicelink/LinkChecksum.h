#pragma once

#include <cstdint>
#include <string>

// The check value that closes an advanced frame. Each bit, most significant
// first, shifts the value left within 16 bits and ORs in 0x1021 when it is 1:
// an OR, not the exclusive-or of a CRC, and what is shifted out is dropped.
// The peers compute exactly this, so it must stay as it is.
std::uint16_t LinkChecksumUpdate(std::uint16_t Value, std::uint8_t B);
std::uint16_t LinkChecksum(const std::uint8_t* P, std::uint16_t Len);
// Over all characters of S, the count taken as 16 bits.
std::uint16_t LinkChecksumStr(const std::string& S);

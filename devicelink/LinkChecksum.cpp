/*
 * Computes the link's check value: LinkChecksum folds each byte in turn through
 * LinkChecksumUpdate, starting from 0xFFFF.
 */
#include "devicelink/LinkChecksum.h"

std::uint16_t LinkChecksumUpdate(std::uint16_t Value, std::uint8_t B) {
  for (int bit = 7; bit >= 0; --bit) {
    Value = static_cast<std::uint16_t>(Value << 1);
    // Bits are only ORed in and then shifted out, so after 16 bit steps the value no longer
    // depends on where it started.
    if ((B >> bit) & 1) Value |= 0x1021;
  }
  return Value;
}

std::uint16_t LinkChecksum(const std::uint8_t* P, std::uint16_t Len) {
  std::uint16_t value = 0xFFFF;
  for (std::uint16_t i = 0; i < Len; ++i) value = LinkChecksumUpdate(value, P[i]);
  return value;
}

std::uint16_t LinkChecksumStr(const std::string& S) {
  return LinkChecksum(reinterpret_cast<const std::uint8_t*>(S.data()), static_cast<std::uint16_t>(S.size()));
}

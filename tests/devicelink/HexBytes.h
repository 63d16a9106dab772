/*
 * Converts between spaced hex text and TByteString for test inputs and failure messages. Hex
 * parses text, ToHex formats bytes, and BytesOf gives the uint8_t pointer that the receivers'
 * input takes.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "devicelink/LinkTypes.h"

// "AA 81 00" <-> bytes, so that the cases read like the wire.
inline TByteString Hex(const std::string& text) {
  TByteString bytes;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : text) {
    // Spaces are skipped anywhere, even between the two digits of one byte, so "A A" is the byte
    // AA.
    if (c == ' ') continue;
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else throw std::invalid_argument("not a hex digit in: " + text);
    value = value * 16 + digit;
    if (++nibbles == 2) {
      bytes += static_cast<char>(value);
      nibbles = 0;
      value = 0;
    }
  }
  // A trailing lone digit throws rather than being dropped.
  if (nibbles != 0) throw std::invalid_argument("odd number of hex digits in: " + text);
  return bytes;
}

inline std::string ToHex(const TByteString& bytes) {
  std::string text;
  char cell[4];
  for (char c : bytes) {
    // The cast through uint8_t keeps bytes above 0x7F from being sign-extended, so 0xAA prints as
    // AA and not FFFFFFAA.
    std::snprintf(cell, sizeof cell, "%02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
    // Single spaces go only between bytes; empty input gives an empty string.
    if (!text.empty()) text += ' ';
    text += cell;
  }
  return text;
}

inline const std::uint8_t* BytesOf(const TByteString& bytes) { return reinterpret_cast<const std::uint8_t*>(bytes.data()); }

#pragma once

#include <cstdint>

#include "devicelink/LinkTypes.h"

// Byte stuffing and the frame builder, one for both transports: every 0xAA
// between the markers goes out twice, so that on the wire a 0xAA is always
// followed by 0xAA or by a marker byte.
void AddByteStuffed(TByteString& S, std::uint8_t B);
// High byte first.
void AddWordStuffed(TByteString& S, std::uint16_t W);
TByteString StuffString(const TByteString& S);

// AA 81, stuffed H1 H2 RecordType payload, stuffed 16-bit length (payload
// bytes modulo 65536), stuffed check value, AA FF.
TByteString BuildAdvancedFrame(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const TByteString& Data);
// AA 80, stuffed Cmd data (n + 1) mod 256, AA FE.
TByteString BuildSimpleFrame(std::uint8_t Cmd, const TByteString& Data);

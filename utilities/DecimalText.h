#pragma once

#include <cstdint>
#include <string>

// The one decimal text conversion of the utility library, independent of the
// process locale. A number text has at most 255 characters: optional leading
// blanks, an optional sign, digits with at most one decimal point and an
// optional exponent, or after the sign one of the words Inf and Nan in any
// letter case; nothing may follow. On failure the value is 0.
bool TryTextToFloat(const std::string& S, double& Value);

// The integer form: optional leading blanks or tabs, an optional sign, then
// digits, decimal unless a prefix ("$", "x", "X", "0x" hex, "%" binary,
// "&" octal) selects another base; the value must fit 32 signed bits.
bool TryTextToInt32(const std::string& S, std::int32_t& Value);

// Fixed-point text with `Decimals` decimals and a point, no leading blanks.
std::string FloatToFixedText(double Value, int Decimals);

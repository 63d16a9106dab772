/*
 * Tests StrToFloatComma and StrToIntComma against fixed tables and random round trips. The float
 * reader takes a comma or a point, a sign, an exponent, inf and nan. It gives infinity or zero for
 * exponents out of range, and 0 for any text that is not a number as a whole, also under a German
 * locale. The integer reader takes decimal, and hex, binary and octal through prefixes, all within
 * 32-bit range.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "tests/utilities/LocaleGuard.h"
#include "utilities/Tools.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct TFloatCase {
  std::string text;
  double expected;
};

// Leading spaces are accepted, but a tab or a trailing space is not. The whole text must be the
// number, so "12a" and "3,5kN" give 0. "inf" is read in any case, but "infinity" is not.
const TFloatCase kFloatCases[] = {
    {"3,5", 3.5},
    {"3.5", 3.5},
    {"-0,25", -0.25},
    {"+0,25", 0.25},
    {"1e3", 1000.0},
    {"1,5E-2", 0.015},
    {"2e+2", 200.0},
    {"  7", 7.0},
    {"1,", 1.0},
    {",5", 0.5},
    {"007", 7.0},
    {"-inf", -kInf},
    {"INF", kInf},
    {"+Inf", kInf},
    {"1e400", kInf},
    {"-1e400", -kInf},
    {"1e-400", 0.0},
    {"0.000e99999", 0.0},
    {"1e99999999999999999999", kInf},
    {"-0,001e-99999999999999999999", 0.0},
    {"0e99999999999999999999", 0.0},
    {"123456789012345678901234567890e-20", 1234567890.1234567},
    // no number: 0 without an error
    {"", 0.0},
    {"-", 0.0},
    {",", 0.0},
    {"7 ", 0.0},
    {"\t7", 0.0},
    {"1,5,0", 0.0},
    {"1.234,5", 0.0},
    {"1,2.5", 0.0},
    {"12a", 0.0},
    {"e5", 0.0},
    {"1e", 0.0},
    {"1e+", 0.0},
    {"--1", 0.0},
    {"+-1", 0.0},
    {"- 1", 0.0},
    {"0x10", 0.0},
    {"infinity", 0.0},
    {"1 000", 0.0},
    {"3,5kN", 0.0},
};

void ExpectAllFloatCases() {
  for (const auto& c : kFloatCases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(StrToFloatComma(c.text), c.expected);
  }
}

TEST(StrToFloatComma, ReadsCommaOrPointAndGivesZeroForNoNumber) { ExpectAllFloatCases(); }

// The checks run before the skip, so they still count under the plain locale when de_DE.UTF-8 is
// missing.
TEST(StrToFloatComma, IgnoresAGermanProcessLocale) {
  TGermanLocaleGuard german;
  ExpectAllFloatCases();
  if (!german.Active()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
}

TEST(StrToFloatComma, NanInAnyCaseIsNotANumber) {
  for (const char* text : {"nan", "NaN", "-NAN", "+nAn"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(std::isnan(StrToFloatComma(text)));
  }
}

TEST(StrToFloatComma, TextLengthLimitIs255Characters) {
  // 255 characters, the limit, still read as 1; one more leading zero makes 256 and gives 0.
  const std::string longest = std::string(254, '0') + "1";
  EXPECT_EQ(StrToFloatComma(longest), 1.0);
  EXPECT_EQ(StrToFloatComma("0" + longest), 0.0);
  EXPECT_EQ(StrToFloatComma(std::string(300, '1')), 0.0);
}

TEST(StrToFloatComma, ExactValuesOfDecimalTexts) {
  EXPECT_EQ(StrToFloatComma("0,1"), 0.1);
  EXPECT_EQ(StrToFloatComma("123456,789"), 123456.789);
  // The largest finite double and the smallest subnormal must be read exactly, not one step off.
  EXPECT_EQ(StrToFloatComma("1,7976931348623157e308"), std::numeric_limits<double>::max());
  EXPECT_EQ(StrToFloatComma("4,9406564584124654e-324"), std::numeric_limits<double>::denorm_min());
  EXPECT_TRUE(std::signbit(StrToFloatComma("-0,0")));
}

// Every double written in its shortest decimal form, in fixed and in
// scientific notation, with a comma for the point, reads back bit for bit.
TEST(StrToFloatComma, ReadsBackEveryDoubleFromItsDecimalText) {
  std::mt19937_64 random(20261216);
  const std::chars_format formats[] = {std::chars_format::general, std::chars_format::scientific,
                                       std::chars_format::fixed};
  for (int i = 0; i < 20000; ++i) {
    // Random 64-bit patterns taken as doubles reach every exponent, subnormals included;
    // infinities and NaNs are skipped.
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    // The three formats take turns. to_chars writes the shortest text that reads back to the same
    // value, so any bit difference comes from the reader.
    const std::chars_format format = formats[i % 3];
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, format).ptr;
    std::string text(buffer, end);
    if (text.size() > 255) continue;  // long fixed texts are no number by rule
    const std::size_t point = text.find('.');
    if (point != std::string::npos) text[point] = ',';
    SCOPED_TRACE(text);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(StrToFloatComma(text)), std::bit_cast<std::uint64_t>(value));
  }
}

struct TIntCase {
  std::string text;
  int expected;
};

// The lowest int is written -2147483647 - 1 because the literal 2147483648 does not fit in an int.
// Hex takes $, 0x, X or x, but not 0X. $100000000 is 2^32 and, like 2147483648, out of range.
const TIntCase kIntCases[] = {
    {"42", 42},
    {"-42", -42},
    {"+42", 42},
    {" \t 42", 42},
    {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"$1F", 31},
    {"0x1f", 31},
    {"X10", 16},
    {"x10", 16},
    {"-$10", -16},
    {"%101", 5},
    {"&17", 15},
    {"0010", 10},
    // no integer
    {"4,2", 0},
    {"4.2", 0},
    {"2147483648", 0},
    {"-2147483649", 0},
    {"99999999999999999999999", 0},
    {"$100000000", 0},
    {"", 0},
    {"-", 0},
    {"$", 0},
    {"0x", 0},
    {"0X10", 0},
    {"42 ", 0},
    {"4e2", 0},
    {"%102", 0},
    {"&8", 0},
    {"--1", 0},
    {"$-1", 0},
    {"1,0", 0},
};

TEST(StrToIntComma, ReadsDecimalAndPrefixedIntegersWithinRange) {
  TGermanLocaleGuard german;
  for (const auto& c : kIntCases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(StrToIntComma(c.text), c.expected);
  }
  // 300 ones, far past the int range, give 0 rather than a wrapped value.
  EXPECT_EQ(StrToIntComma(std::string(300, '1')), 0);
}

TEST(StrToIntComma, ReadsBackEveryIntegerFromItsDecimalText) {
  std::mt19937 random(20261216);
  for (int i = 0; i < 20000; ++i) {
    // mt19937 yields 32-bit values, so the cast covers negative as well as positive ints.
    const auto value = static_cast<std::int32_t>(random());
    ASSERT_EQ(StrToIntComma(std::to_string(value)), value);
  }
}

}  // namespace

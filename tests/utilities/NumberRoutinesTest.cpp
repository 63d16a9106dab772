/*
 * Pins the number-to-text and text-to-number routines of utilities/Tools.h. They cover fixed-point
 * and padded integer text, reading a digit run at a 1-based position, zeroing tiny values,
 * splitting a value into an exponent and mantissa, and writing and reading values with SI
 * prefixes. Tests that write or read decimals hold a TGermanLocaleGuard, so a decimal-comma
 * locale, where one is installed, must not change any result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/utilities/LocaleGuard.h"
#include "utilities/Tools.h"

namespace {

// The single byte that serves as the prefix for 10^-6, both when writing and when reading.
const std::string kMicro = "\xB5";

TEST(FloatToStrDec, FixedPointWithAPointWhateverTheLocale) {
  TGermanLocaleGuard german;
  // -0.0 prints without a sign, 2.6 rounds to 3 with no decimals, a negative decimal count acts as
  // zero, and 1e21 is written in full, with no exponent.
  const struct {
    double value;
    int decimals;
    std::string text;
  } cases[] = {
      {3.14159, 2, "3.14"}, {-2.5, 1, "-2.5"},   {1234567.0, 3, "1234567.000"}, {0.0, 2, "0.00"},
      {-0.0, 2, "0.00"},    {2.6, 0, "3"},       {0.125, -1, "0"},             {1e21, 1, "1000000000000000000000.0"},
      {-1.005, 5, "-1.00500"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatToStrDec(c.value, c.decimals), c.text);
  }
}

TEST(IntToStrWidth, RightAlignsAndZeroFills) {
  // A width shorter than the number never cuts digits. IntToStrZeroPad and IntToStrZero agree and
  // put the zeros in front of the sign, as in 00-5. The lowest value is written as -2147483647 - 1
  // because the literal 2147483648 does not fit an int.
  const struct {
    int value, width;
    std::string blanks, zeros;
  } cases[] = {
      {42, 5, "   42", "00042"}, {-5, 4, "  -5", "00-5"}, {123456, 3, "123456", "123456"},
      {0, 0, "0", "0"},          {7, -3, "7", "7"},       {-2147483647 - 1, 12, " -2147483648", "0-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blanks);
    EXPECT_EQ(IntToStrWidth(c.value, c.width), c.blanks);
    EXPECT_EQ(IntToStrZeroPad(c.value, c.width), c.zeros);
    EXPECT_EQ(IntToStrZero(c.value, c.width), c.zeros);
  }
}

TEST(ParseNumberAt, ReadsAnUnsignedRunOfDigitsAndOnePoint) {
  // Start is 1-based: in x12.5.3, position 2 is the first digit. Reading stops at a second point,
  // a sign or an exponent letter. numberText is rewritten even on false, and number is set
  // whenever a run was read, so a lone point gives 0 together with false.
  const struct {
    std::string text;
    int start;
    bool ok;
    std::string numberText;
    double number;  // 99 = left as it was
  } cases[] = {
      {"x12.5.3", 2, true, "12.5", 12.5},
      {"x12.5.3", 1, false, "", 99.0},
      {"x12.5.3", 6, true, ".3", 0.3},
      {"a.b", 2, false, ".", 0.0},  // a lone point is no number
      {"12", 3, false, "", 99.0},   // just past the end
      {"-7", 1, false, "", 99.0},
      {"7e3", 1, true, "7", 7.0},
      {"", 1, false, "", 99.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.start));
    std::string numberText = "old";
    double number = 99.0;
    EXPECT_EQ(ParseNumberAt(c.text, c.start, numberText, number), c.ok);
    EXPECT_EQ(numberText, c.numberText);
    EXPECT_EQ(number, c.number);
  }
}

TEST(ZeroIfTiny, ZeroesMagnitudesBelowOneBillionth) {
  // The bound is exclusive: 1e-9 itself stays.
  const struct {
    double in, out;
  } cases[] = {{5e-10, 0.0}, {-5e-10, 0.0}, {1e-9, 1e-9}, {-1e-9, -1e-9}, {3.0, 3.0}};
  for (const auto& c : cases) {
    double x = c.in;
    ZeroIfTiny(x);
    EXPECT_EQ(x, c.out);
  }
}

TEST(Mantissa10, ExponentCutTowardsZeroPlusOne) {
  // The exponent is log10 of the magnitude, cut towards zero, plus one; the mantissa is x over 10
  // to that exponent. For 0.0015, log10 is about -2.82, cut to -2, so the exponent is -1 and the
  // mantissa 0.015. The mantissa can therefore fall below 0.1, as with 0.05 for 0.5.
  const struct {
    double x;
    int exponent;
    double mantissa;
  } cases[] = {{1500.0, 4, 0.15}, {0.5, 1, 0.05}, {0.0015, -1, 0.015}, {0.0, 0, 0.0}, {-250.0, 3, -0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    std::int32_t exponent = 77;
    double mantissa = 77.0;
    Mantissa10(c.x, exponent, mantissa);
    EXPECT_EQ(exponent, c.exponent);
    EXPECT_DOUBLE_EQ(mantissa, c.mantissa);
  }
}

TEST(FloatToSIString, ChoosesThePrefixAndKeepsTheDigits) {
  TGermanLocaleGuard german;
  // With 3 digits, two decimals are printed, and results match rounding the Mantissa10 mantissa to
  // 3 places. -4.73e-5 has mantissa -0.0473, kept as -0.047, which prints as -47.00 micro.
  // 0.0123456 keeps 0.012, hence 12.00m.
  const struct {
    double x;
    std::string text;
  } cases[] = {
      {1500.0, "1.50k"},   {1234.5, "1.23k"},    {999.0, "999.00"},     {2.5e9, "2.50G"},
      {2.5e12, "2500.00G"}, {0.5, "0.50"},        {0.0015, "1.50m"},     {0.0123456, "12.00m"},
      {3.3e-12, "3.30p"},  {9e-13, "0.90p"},     {0.0, "0.00m"},        {4e-14, "0"},
      {-4.73e-5, "-47.00" + kMicro},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(FloatToSIString(c.x, 3), c.text);
  }
}

// No exponent for an infinite or undefined value: its own text, at once.
// A digit count past what 10^digits can hold still rounds as the routine does:
// below -1 no digit is kept, as for -1; far above, nothing is rounded away.
TEST(FloatToSIString, ValuesAndDigitCountsOutOfRangeGiveAClearText) {
  TGermanLocaleGuard german;
  const struct {
    double x;
    std::int32_t digits;
    std::string text;
  } cases[] = {
      {std::numeric_limits<double>::infinity(), 3, "Inf"},
      {-std::numeric_limits<double>::infinity(), 3, "-Inf"},
      {std::numeric_limits<double>::quiet_NaN(), 3, "Nan"},
      {1500.0, -1, "0k"},
      {1500.0, -400, "0k"},
      {1500.0, std::numeric_limits<std::int32_t>::min(), "0k"},
      {1500.0, 20, "1.5000000000000000000k"},
      {1500.0, 400, "1.5" + std::string(339, '0') + "k"},
      {-0.25, 30, "-0.25" + std::string(27, '0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " with " << c.digits << " digits");
    EXPECT_EQ(FloatToSIString(c.x, c.digits), c.text);
  }
}

// Past 10^308 the mantissa is still the number's own, not 0.
TEST(FloatToSIString, TheLargestDoublesKeepTheirMantissa) {
  TGermanLocaleGuard german;
  std::int32_t exponent = 0;
  double mantissa = 0.0;
  Mantissa10(std::numeric_limits<double>::max(), exponent, mantissa);
  // The largest double is about 1.8e308, and 10^309 lies beyond the double range, so its exponent
  // is 309.
  EXPECT_EQ(exponent, 309);
  EXPECT_NEAR(mantissa, 0.17976931348623157, 1e-15);
  const std::string text = FloatToSIString(1e308, 3);
  EXPECT_EQ(text.substr(0, 2), "10") << text;
  EXPECT_EQ(text.size(), 300u + 3u + 1u) << text;  // 300 digits, the point and 2 decimals, "G"
  EXPECT_EQ(text.back(), 'G');
}

TEST(SIStringToFloat, ReadsAPrefixAnywhereAndACommaOrPoint) {
  TGermanLocaleGuard german;
  // A prefix may stand before the digits. A comma or a point separates the decimals. A blank, a
  // second separator or an empty text fails. On failure, number is set to 0, which the zero
  // tolerance checks. Only the single byte kMicro counts as micro.
  const struct {
    std::string text;
    bool ok;
    double number;
  } cases[] = {
      {"1.5k", true, 1500.0}, {"2,5m", true, 0.0025}, {"12", true, 12.0},      {"1.5 k", false, 0.0},
      {"3" + kMicro, true, 3e-6}, {"3\xC2\xB5", false, 0.0}, {"k2", true, 2000.0}, {"4G", true, 4e9},
      {"7p", true, 7e-12},  {"", false, 0.0},       {"1,5,5k", false, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double number = 99.0;
    EXPECT_EQ(SIStringToFloat(c.text, number), c.ok);
    EXPECT_NEAR(number, c.number, std::fabs(c.number) * 1e-12);
  }
}

}  // namespace

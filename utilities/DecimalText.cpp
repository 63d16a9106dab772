/*
 * Parses decimal and prefixed integer text and writes fixed-point text, all independent of the
 * locale. Each parser first strips blanks and a sign, checks the whole form itself, and only then
 * hands the rest to std::from_chars, so a partial match never counts. Floats beyond the double
 * range are rebuilt by OutOfRangeValue from the digits and the exponent.
 */
#include "utilities/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Both parsers reject longer text before looking at it.
constexpr std::size_t kMaxNumberTextLength = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the text is folded to lower case, so the word must be given in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Checks the digits-point-exponent form and tells where the mantissa ends.
struct TMantissaShape {
  std::size_t digitsEnd = 0;  // one past the mantissa
  bool valid = false;
};

// Accepts "1.", ".5" and "12e-3", and rejects ".", "1e" and "1e5x"; a second point ends the
// mantissa and so fails unless an exponent follows.
TMantissaShape CheckDecimalForm(std::string_view t) {
  TMantissaShape shape;
  std::size_t i = 0;
  std::size_t digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (IsDigit(t[i])) {
      ++digits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return shape;
  shape.digitsEnd = i;
  if (i < t.size()) {
    if (t[i] != 'e' && t[i] != 'E') return shape;
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t expDigits = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) ++expDigits;
    // An exponent needs at least one digit and must end the text.
    if (expDigits == 0 || i != t.size()) return shape;
  }
  shape.valid = true;
  return shape;
}

// A well-formed number beyond the range of a double: overflow becomes
// infinity, underflow zero, told apart by the decimal exponent of its leading
// significant digit.
double OutOfRangeValue(std::string_view t, std::size_t mantissaEnd) {
  const std::string_view mantissa = t.substr(0, mantissaEnd);
  // Leading zeros and the point are skipped, so a mantissa of zeros such as "0.000e999" is 0.
  const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
  if (firstSignificant == std::string_view::npos) return 0.0;
  const std::size_t pointAt = std::min(mantissa.find('.'), mantissa.size());
  // This is the power of ten of the leading digit: "123.4" gives 3 - 0 - 1 = 2, and "0.005" gives
  // -(4 - 1) = -3.
  long long exponent = firstSignificant < pointAt ? static_cast<long long>(pointAt - firstSignificant) - 1
                                                  : -static_cast<long long>(firstSignificant - pointAt);
  if (mantissaEnd < t.size()) {
    std::string_view digits = t.substr(mantissaEnd + 1);
    const bool negative = digits.front() == '-';
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    long long written = 0;
    // The exponent is capped at 10^9 so that a very long exponent cannot overflow the long long.
    for (char c : digits) written = std::min<long long>(written * 10 + (c - '0'), 1'000'000'000LL);
    exponent += negative ? -written : written;
  }
  // An out-of-range value with a positive power is too large and one with a negative power too
  // small: "1e400" gives infinity and "1e-400" gives 0.
  return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

bool TryTextToFloat(const std::string& S, double& Value) {
  Value = 0.0;
  if (S.size() > kMaxNumberTextLength) return false;
  std::string_view t(S);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  if (EqualsIgnoringCase(t, "inf")) {
    Value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (EqualsIgnoringCase(t, "nan")) {
    // NaN drops any sign it was written with.
    Value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  const TMantissaShape shape = CheckDecimalForm(t);
  if (!shape.valid) return false;
  double magnitude = 0.0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), magnitude, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    magnitude = OutOfRangeValue(t, shape.digitsEnd);
  } else if (result.ec != std::errc() || result.ptr != t.data() + t.size()) {
    return false;
  }
  Value = negative ? -magnitude : magnitude;
  return true;
}

namespace {

struct TIntBase {
  int radix = 10;
  std::size_t prefixLength = 0;
};

// '$', 'x' and 'X' select hex, '%' binary and '&' octal, each with a one-character prefix, as does
// "0x"; anything else is decimal with no prefix.
TIntBase DetectBase(std::string_view t) {
  if (t.empty()) return {};
  switch (t.front()) {
    case '$':
    case 'x':
    case 'X':
      return {16, 1};
    case '%':
      return {2, 1};
    case '&':
      return {8, 1};
    default:
      break;
  }
  // "0x" only in lower case; an upper-case X is a prefix only on its own.
  if (t.size() >= 2 && t[0] == '0' && t[1] == 'x') return {16, 2};
  return {};
}

}  // namespace

bool TryTextToInt32(const std::string& S, std::int32_t& Value) {
  Value = 0;
  if (S.size() > kMaxNumberTextLength) return false;
  std::string_view t(S);
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  const TIntBase base = DetectBase(t);
  t.remove_prefix(base.prefixLength);
  if (t.empty()) return false;
  // from_chars would accept a second sign; only digits of the base may follow.
  if (t.front() == '-' || t.front() == '+') return false;
  // The magnitude is parsed unsigned in 64 bits, so "-2147483648" still fits; too many digits make
  // from_chars fail with out_of_range.
  std::uint64_t magnitude = 0;
  const auto result = std::from_chars(t.data(), t.data() + t.size(), magnitude, base.radix);
  if (result.ec != std::errc() || result.ptr != t.data() + t.size()) return false;
  constexpr std::uint64_t kLargestPositive = 2147483647ULL;
  // A negative value may be one larger: "-2147483648" passes and "2147483648" fails.
  if (magnitude > kLargestPositive + (negative ? 1 : 0)) return false;
  const std::int64_t signedValue = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  Value = static_cast<std::int32_t>(signedValue);
  return true;
}

std::string FloatToFixedText(double Value, int Decimals) {
  if (std::isnan(Value)) return "Nan";
  if (std::isinf(Value)) return Value < 0 ? "-Inf" : "Inf";
  // -0.0 compares equal to 0.0, so this assignment stores a positive zero.
  if (Value == 0.0) Value = 0.0;  // no sign for a negative zero
  Decimals = std::clamp(Decimals, 0, 340);
  // A double has at most 309 integer digits, so the sign, the point and 340 decimals fit in the
  // buffer.
  char buffer[400 + 340];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, Decimals);
  return std::string(buffer, result.ptr);
}

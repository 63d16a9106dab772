#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "utilities/DecimalText.h"
#include "utilities/Rounding.h"
#include "utilities/Tools.h"

namespace {

constexpr double kLn10 = 2.302585092994046;
constexpr double kLog10OfE = 0.4342944819032518;

struct TSIPrefix {
  std::int32_t exponent;
  std::string_view prefix;
};

// Searched from the first row; the micro sign is the single Latin-1 byte.
constexpr std::array<TSIPrefix, 8> kSITable = {{
    {9, "G"},
    {6, "M"},
    {3, "k"},
    {0, ""},
    {-3, "m"},
    {-6, "\xB5"},
    {-9, "n"},
    {-12, "p"},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FloatToStrDec(double Value, std::int32_t Decimals) {
  return FloatToFixedText(Value, std::max<std::int32_t>(Decimals, 0));
}

std::string IntToStrWidth(std::int32_t Value, std::int32_t Width) {
  std::string text = std::to_string(Value);
  if (Width > 0 && text.size() < static_cast<std::size_t>(Width)) text.insert(0, static_cast<std::size_t>(Width) - text.size(), ' ');
  return text;
}

std::string IntToStrZeroPad(std::int32_t Value, std::int32_t Width) {
  std::string text = IntToStrWidth(Value, Width);
  std::replace(text.begin(), text.end(), ' ', '0');
  return text;
}

std::string IntToStrZero(std::int32_t Value, std::int32_t Width) { return IntToStrZeroPad(Value, Width); }

bool ParseNumberAt(const std::string& S, std::int32_t Start, std::string& NumberText, double& Number) {
  NumberText.clear();
  if (Start < 1 || static_cast<std::size_t>(Start) > S.size() + 1) return false;
  std::size_t i = static_cast<std::size_t>(Start) - 1;
  bool pointMet = false;
  while (i < S.size() && (IsDigit(S[i]) || (S[i] == '.' && !pointMet))) {
    if (S[i] == '.') pointMet = true;
    ++i;
  }
  NumberText = S.substr(static_cast<std::size_t>(Start) - 1, i - (static_cast<std::size_t>(Start) - 1));
  if (NumberText.empty()) return false;
  return TryTextToFloat(NumberText, Number);
}

void ZeroIfTiny(double& Number) {
  if (std::fabs(Number) < 0.000000001) Number = 0.0;
}

void Mantissa10(double x, std::int32_t& Exponent, double& Mantissa) {
  Exponent = 0;
  if (x != 0.0) Exponent = RoundToInt32(std::trunc(std::log(std::fabs(x)) * kLog10OfE) + 1.0);
  const double scale = std::pow(10.0, Exponent);
  // 10^309 is past the doubles; the largest values are divided in two steps.
  Mantissa = std::isinf(scale) && std::isfinite(x) ? x / 10.0 / std::pow(10.0, Exponent - 1) : x / scale;
}

std::string FloatToSIString(double x, std::int32_t Digits) {
  // An infinite or undefined value has no exponent: its text as it stands.
  const std::int32_t decimals = std::max(Digits, 1) - 1;
  if (!std::isfinite(x)) return FloatToStrDec(x, decimals);
  // Below -1 digits the mantissa keeps no digit just the same (and 10^Digits
  // would reach 0, making the rounding undefined).
  const double f = std::exp(std::max(Digits, -1) * kLn10);
  std::int32_t e = 0;
  double m = 0.0;
  Mantissa10(x, e, m);
  // Where m x f is a whole double already (or infinite), m holds no more
  // digits than asked and the rounding would only saturate.
  if (std::fabs(m * f) < 0x1p53) m = static_cast<double>(RoundToInt64(m * f)) / f;
  const auto row = std::find_if(kSITable.begin(), kSITable.end(), [e](const TSIPrefix& r) { return r.exponent < e; });
  if (row == kSITable.end()) return "0";
  for (e -= row->exponent; e > 0; --e) m = m * 10.0;
  return FloatToStrDec(m, decimals) + std::string(row->prefix);
}

bool SIStringToFloat(const std::string& S, double& Number) {
  std::string text = S;
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  for (const TSIPrefix& row : kSITable) {
    if (row.prefix.empty()) continue;
    const std::size_t at = text.find(row.prefix);
    if (at == std::string::npos) continue;
    text.erase(at, row.prefix.size());
    if (TryTextToFloat(text, Number)) {
      Number = Number * std::exp(row.exponent * kLn10);
      return true;
    }
  }
  return TryTextToFloat(text, Number);
}

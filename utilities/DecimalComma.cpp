/*
 * Parses numbers written with a decimal comma. Only the first comma becomes a point, then the text
 * goes to the locale-independent parsers, giving 0 when parsing fails.
 */
#include "utilities/DecimalText.h"
#include "utilities/Tools.h"

namespace {

std::string FirstCommaToPoint(std::string S) {
  const std::size_t comma = S.find(',');
  if (comma != std::string::npos) S[comma] = '.';
  return S;
}

}  // namespace

double StrToFloatComma(const std::string& S) {
  double value = 0.0;
  TryTextToFloat(FirstCommaToPoint(S), value);
  return value;
}

int StrToIntComma(const std::string& S) {
  std::int32_t value = 0;
  TryTextToInt32(FirstCommaToPoint(S), value);
  return value;
}

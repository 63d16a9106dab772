#include "widgets/TouchEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "utilities/DecimalText.h"
#include "utilities/Rounding.h"
#include "utilities/Tools.h"

namespace {
// Sets a re-entry flag for a scope, and clears it also when an OnChange
// handler throws, so the edit keeps working after the exception dialog.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};
}  // namespace

std::string FloatEditText(double value, std::int32_t precision) {
  if (precision < 0) precision = 2;
  precision = std::min(precision, 18);
  std::string text = FloatToFixedText(value, precision);
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::int32_t IntEditValue(double parsed) {
  // The conversion's Inf and Nan both go to the top of the 64-bit range.
  return Low32BitsOfRounded64(std::isnan(parsed) ? std::numeric_limits<double>::infinity() : parsed);
}

TIntEdit::TIntEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TIntEdit::SetValue(std::int32_t V) {
  if (InSetValue) return;
  const TFlagScope inSetValue(InSetValue);
  Value_ = V;
  if (!InTextChanged) SetText(std::to_string(Value_));
}

void TIntEdit::TextChanged() {
  if (InTextChanged) return;
  const std::string S = Text();
  const TFlagScope inTextChanged(InTextChanged);
  SetValue(IntEditValue(StrToFloatComma(S)));
  TEdit::TextChanged();
}

TFloatEdit::TFloatEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TFloatEdit::SetValue(double V) {
  if (InSetValue) return;
  const TFlagScope inSetValue(InSetValue);
  Value_ = V;
  if (!InTextChanged) SetText(FloatEditText(Value_, Precision));
}

void TFloatEdit::TextChanged() {
  if (InTextChanged) return;
  std::string S = Text();
  const TFlagScope inTextChanged(InTextChanged);
  std::replace(S.begin(), S.end(), ',', '.');
  SetValue(StrToFloatComma(S));
  TEdit::TextChanged();
}

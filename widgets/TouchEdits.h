#pragma once

#include <cstdint>

#include "platform/ui/Edits.h"

// Edits that keep a typed number in step with their text: every change of
// the text is parsed into Value at once (a comma counts as the decimal
// point), assigning Value rewrites the text.
class TIntEdit : public TEdit {
 public:
  explicit TIntEdit(TComponent* AOwner);

  std::int32_t Value() const { return Value_; }
  void SetValue(std::int32_t V);

 protected:
  void TextChanged() override;

 private:
  std::int32_t Value_ = 0;
  bool InSetValue = false;
  bool InTextChanged = false;
};

class TFloatEdit : public TEdit {
 public:
  explicit TFloatEdit(TComponent* AOwner);

  // Stored only; it changes neither the text nor Value.
  std::int32_t Digits = 0;
  // Decimals of the text that SetValue writes; storing it does not reformat.
  std::int32_t Precision = 0;

  double Value() const { return Value_; }
  void SetValue(double V);

 protected:
  void TextChanged() override;

 private:
  double Value_ = 0.0;
  bool InSetValue = false;
  bool InTextChanged = false;
};

// The text SetValue writes: fixed point with `precision` decimals (below 0
// gives 2, above 18 gives 18), a point, no exponent, and no minus sign on a
// text of zeros. The last decimal is rounded from the exact binary value, an
// exact half to the even digit (0.125 gives 0.12).
std::string FloatEditText(double value, std::int32_t precision);
// The integer a typed number becomes: rounded half to even in 64 bits, the
// low 32 bits kept; NaN and +infinity count as the largest 64-bit value.
std::int32_t IntEditValue(double parsed);

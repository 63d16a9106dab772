/*
 * Checks the float and integer touch edits: how an assigned value becomes text, how typed text is
 * parsed back into a value, and when OnChange fires. Value and text are kept separately. An
 * assigned value is kept exactly while the text shows it rounded, and typed text stays as typed
 * while Value holds its parse. Each edit gets a root component on a virtual event loop as its
 * owner.
 */
#include "widgets/TouchEdits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/VirtualEventLoop.h"

namespace {

class TouchEditsTest : public ::testing::Test {
 protected:
  TVirtualEventLoop loop;
  TComponent root{loop};
};

struct TFloatTextCase {
  int precision;
  double value;
  const char* text;
};

TEST_F(TouchEditsTest, AssignedFloatShowsFixedDecimalsButKeepsTheExactValue) {
  // Text uses Precision decimals while Value keeps the input. Halves go to the even digit (0.125
  // to 0.12, 2.5 to 2) and 1.005 shows 1.00. Negatives that round to zero lose their sign.
  // Precision -1 gives two decimals and 25 gives eighteen.
  const std::vector<TFloatTextCase> cases = {
      {2, 1.23456, "1.23"},   {3, -0.0001, "0.000"}, {3, 2.0, "2.000"},  {0, 50.0, "50"},
      {-1, 1.5, "1.50"},      {0, -0.4, "0"},        {2, -1.5, "-1.50"}, {4, 1e7, "10000000.0000"},
      {25, 0.5, "0.500000000000000000"},             {1, -0.04, "0.0"},  {0, -3.0, "-3"},
      {2, 0.125, "0.12"},     {2, 0.375, "0.38"},    {0, 2.5, "2"},      {2, 1.005, "1.00"},
  };
  for (const auto& c : cases) {
    auto* edit = new TFloatEdit(&root);
    edit->Precision = c.precision;
    edit->SetValue(c.value);
    EXPECT_EQ(edit->Text(), c.text) << "precision " << c.precision << " value " << c.value;
    EXPECT_EQ(edit->Value(), c.value);
  }
}

TEST_F(TouchEditsTest, PrecisionAndDigitsDoNotReformatTheText) {
  TFloatEdit edit(&root);
  edit.Precision = 2;
  edit.SetValue(3.14159);
  // Changing Precision or Digits leaves the text alone; only the next SetValue formats with 4
  // decimals.
  edit.Precision = 4;
  edit.Digits = 3;
  EXPECT_EQ(edit.Text(), "3.14");
  EXPECT_EQ(edit.Value(), 3.14159);
  edit.SetValue(3.14159);
  EXPECT_EQ(edit.Text(), "3.1416");
}

struct TTypedCase {
  const char* text;
  double value;
};

TEST_F(TouchEditsTest, TypedFloatTextIsParsedAndStaysAsTyped) {
  // A comma serves as the decimal separator. More than one separator, a lone minus, a trailing
  // blank or letters all parse to 0, and ",5" parses to 0.5.
  const std::vector<TTypedCase> cases = {
      {"12,5", 12.5}, {"1,2,5", 0.0}, {"", 0.0},      {"-", 0.0},   {"abc", 0.0},
      {"1.5 ", 0.0},  {"-3.25", -3.25}, {"1,2.5", 0.0}, {",5", 0.5},  {"7", 7.0},
  };
  for (const auto& c : cases) {
    TFloatEdit edit(&root);
    edit.SetText("99");  // a real change to the case's text follows
    edit.SetText(c.text);
    EXPECT_EQ(edit.Value(), c.value) << '"' << c.text << '"';
    EXPECT_EQ(edit.Text(), c.text);
  }
  TFloatEdit infinite(&root);
  infinite.SetText("-Inf");
  EXPECT_TRUE(std::isinf(infinite.Value()) && infinite.Value() < 0);
}

struct TIntCase {
  std::string text;
  std::int32_t value;
};

TEST_F(TouchEditsTest, TypedIntegerTextRoundsHalfToEvenAndWrapsToThirtyTwoBits) {
  const std::string nines(20, '9');
  // Halves round to the even integer with either separator (6.5 to 6, 7.5 to 8, -2.5 to -2).
  // Out-of-range values wrap modulo 2^32, so 2147483648 (2^31) gives the minimum and 4294967301
  // (2^32 + 5) gives 5.
  const std::vector<TIntCase> cases = {
      {"7,5", 8},
      {"6,5", 6},
      {"2.5", 2},
      {"3.5", 4},
      {"-2,5", -2},
      {"-3", -3},
      {"", 0},
      {"x", 0},
      {nines, -1},
      {"-" + nines, 0},
      {"2147483648", std::numeric_limits<std::int32_t>::min()},
      {"4294967301", 5},
      {"-2147483649", std::numeric_limits<std::int32_t>::max()},
      {"Inf", -1},
      {"Nan", -1},
      {"-Inf", 0},
  };
  for (const auto& c : cases) {
    TIntEdit edit(&root);
    edit.SetText("1234");
    edit.SetText(c.text);
    EXPECT_EQ(edit.Value(), c.value) << '"' << c.text << '"';
    EXPECT_EQ(edit.Text(), c.text);
  }
}

TEST_F(TouchEditsTest, AssignedIntegerWritesPlainDecimalText) {
  TIntEdit edit(&root);
  for (std::int32_t v : {0, 7, -42, std::numeric_limits<std::int32_t>::min()}) {
    edit.SetValue(v);
    EXPECT_EQ(edit.Text(), std::to_string(v));
    EXPECT_EQ(edit.Value(), v);
  }
}

// OnChange sees the new Value already stored, and a setter whose text equals the current text
// fires nothing.
TEST_F(TouchEditsTest, ChangeFiresOncePerTextChangeAfterTheValue) {
  TFloatEdit edit(&root);
  edit.Precision = 1;
  std::vector<double> seen;
  edit.OnChange = [&](TObject* sender) {
    ASSERT_EQ(sender, &edit);
    seen.push_back(edit.Value());
  };
  edit.SetValue(2.25);  // text "2.2"
  edit.SetValue(2.25);  // same text: no change, no event
  edit.SetText("2.2");
  edit.SetText("5,5");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], 2.25);  // the assigned value, not the shown one
  EXPECT_EQ(seen[1], 5.5);
}

TEST_F(TouchEditsTest, ChangeHandlerAssigningTheSameEditChangesValueNotText) {
  TIntEdit edit(&root);
  int calls = 0;
  edit.OnChange = [&](TObject*) {
    ++calls;
    // Assigning inside the handler changes the stored value but not the text, and does not call
    // the handler again.
    edit.SetValue(100);
  };
  edit.SetText("5");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(edit.Value(), 100);
  EXPECT_EQ(edit.Text(), "5");
}

TEST_F(TouchEditsTest, FormDescriptionLoadShowsTheValueWithoutDecimalsAndFiresNothing) {
  TFloatEdit edit(&root);
  int calls = 0;
  edit.OnChange = [&](TObject*) { ++calls; };
  // While loading, setters fire no events, and ending the load shows the value as the integer text
  // "50" instead of the loaded text.
  edit.SetLoading(true);
  edit.SetText("50.0000");  // Text, then Value, then Precision, then Digits
  edit.SetValue(50);
  edit.Precision = 4;
  edit.Digits = 2;
  edit.SetLoading(false);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(edit.Text(), "50");
  // After loading, SetValue formats with the loaded Precision 4 and, since the text changes, fires
  // OnChange once.
  edit.SetValue(50);
  EXPECT_EQ(edit.Text(), "50.0000");
  EXPECT_EQ(calls, 1);
}

TEST_F(TouchEditsTest, ClearingThePasswordEditZeroesItsValue) {
  TIntEdit edit(&root);
  edit.SetPasswordChar('*');
  edit.SetText("1234");
  // DisplayText shows one mask character per typed character while Text keeps the digits.
  EXPECT_EQ(edit.DisplayText(), "****");
  edit.SetText("");
  EXPECT_EQ(edit.Value(), 0);
}

TEST_F(TouchEditsTest, EditStillFollowsItsTextAfterAChangeHandlerThrew) {
  TFloatEdit edit(&root);
  bool fail = true;
  edit.OnChange = [&](TObject*) {
    if (fail) throw std::runtime_error("handler failed");
  };
  // The exception passes through SetText to the caller; later text and value changes still keep
  // the two in step.
  EXPECT_THROW(edit.SetText("1"), std::runtime_error);
  fail = false;
  edit.SetText("2,5");
  EXPECT_EQ(edit.Value(), 2.5);
  edit.SetValue(3);
  EXPECT_EQ(edit.Text(), "3");
}

}  // namespace

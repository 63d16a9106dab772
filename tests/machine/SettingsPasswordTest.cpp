/*
 * Tests the conversions between the settings text of the password entry and its stored form: which
 * texts count as a stored hash, which as a plain number left in the file, and which mean no
 * password. A plain number is turned into the 32-bit value the integer edit makes and then hashed,
 * and foundInClear tells the caller that the file still held a clear password. A stored form is
 * recognised by its shape alone, without hashing. A check that could not be judged yields a
 * message naming the settings file and key.
 */
#include "app/machine/SettingsPassword.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>

#include "platform/IniFile.h"
#include "tests/support/AddressSpaceCap.h"

namespace {

class SettingsPasswordTest : public ::testing::Test {
 protected:
  // Runs each test under the locale the environment names, so the parsing is exercised outside the
  // C locale; TearDown puts C back so later tests start from the default.
  void SetUp() override { std::setlocale(LC_ALL, ""); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(SettingsPasswordTest, SettingsTextGivesTheStoredFormOrNone) {
  const std::string stored = PasswordHashing::Make(-12);
  struct TCase {
    std::string text;
    bool set;
    bool inClear;
    std::int32_t unlocks;  // checked when set
  };
  // "0" is the text for no password and so is not reported as found in clear, while "-0" and every
  // other plain number are; digits hash to their value, so "00042" unlocks 42.
  const TCase cases[] = {
      {"", false, false, 0},         {"0", false, false, 0},      {"-0", false, true, 0},
      {"abc", false, false, 0},      {"12.5", false, false, 0},   {"$y$", false, false, 0},
      {"$y$j9T$a b", false, false, 0}, {"1234", true, true, 1234}, {"00042", true, true, 42},
      {"-7", true, true, -7},        {stored, true, false, -12},
      // only the whole shape of a hash is one: this locks nothing
      {"$y$j9T$abc", false, false, 0}, {stored.substr(0, stored.size() - 1), false, false, 0},
  };
  for (const TCase& c : cases) {
    const PasswordHashing::TStoredPassword read = PasswordHashing::FromSettingsText(c.text);
    EXPECT_EQ(!read.stored.empty(), c.set) << c.text;
    EXPECT_EQ(read.foundInClear, c.inClear) << c.text;
    if (c.set) {
      EXPECT_TRUE(PasswordHashing::IsStoredForm(read.stored)) << c.text;
      EXPECT_TRUE(PasswordHashing::Matches(read.stored, c.unlocks)) << c.text;
    }
  }
  EXPECT_EQ(PasswordHashing::FromSettingsText(stored).stored, stored) << "a stored form is taken unchanged";
  // An empty stored form is written back as "0", the same text that reads as none.
  EXPECT_EQ(PasswordHashing::ToSettingsText(""), "0");
  EXPECT_EQ(PasswordHashing::ToSettingsText(stored), stored);
}

// Whether the text is a stored form is told without hashing: a form of
// 1 GiB locks even where that much memory is not to be had, and one whose
// parameters the method cannot use is none.
TEST_F(SettingsPasswordTest, AStoredFormIsTakenWithoutHashingIt) {
  const std::string hashPart(43, 'A');
  const std::string gibibyte = "$y$jFT$abcdefghijklmnopqrstu.$" + hashPart;
  // 64u << 20 caps the address space at 64 MiB, far below the size the form names, so the read
  // passes only if it allocates nothing near that size.
  EXPECT_TRUE(RunWithAddressSpaceCap(64u << 20, [&] {
    const PasswordHashing::TStoredPassword read = PasswordHashing::FromSettingsText(gibibyte);
    return read.stored == gibibyte && !read.foundInClear;
  }));
  EXPECT_TRUE(PasswordHashing::FromSettingsText("$y$zzz$abcdefghijklmnopqrstu.$" + hashPart).stored.empty());
}

TEST_F(SettingsPasswordTest, AnEntryThatCouldNotBeJudgedSaysHowToGetBackIn) {
  // Costlier and HashFailed are the two outcomes that give no verdict, so both must yield the text
  // that leads the user back in.
  for (const PasswordHashing::TCheck check : {PasswordHashing::TCheck::Costlier, PasswordHashing::TCheck::HashFailed}) {
    EXPECT_FALSE(PasswordHashing::EntryJudged(check));
    const std::string text = PasswordHashing::EntryNotJudgedText(check);
    EXPECT_NE(text.find("kx.ini"), std::string::npos) << text;
    EXPECT_NE(text.find("[Security] Password="), std::string::npos) << text;
  }
  EXPECT_TRUE(PasswordHashing::EntryJudged(PasswordHashing::TCheck::Matches));
  EXPECT_TRUE(PasswordHashing::EntryJudged(PasswordHashing::TCheck::DoesNotMatch));
}

// A plain number of any length is the password the pad's integer edit makes
// of the same digits; what that is 0 for means none.
struct TPlainCase {
  const char* name;
  std::string text;
  bool plain;
  std::int32_t value;  // checked when plain
};

void PrintTo(const TPlainCase& c, std::ostream* os) { *os << c.name; }

class PlainPasswords : public ::testing::TestWithParam<TPlainCase> {};

TEST_P(PlainPasswords, TakeThe32BitValueOfTheIntegerEdit) {
  const TPlainCase& c = GetParam();
  const std::optional<std::int32_t> value = PasswordHashing::PlainPasswordValue(c.text);
  ASSERT_EQ(value.has_value(), c.plain);
  if (!c.plain) {
    EXPECT_TRUE(PasswordHashing::FromSettingsText(c.text).stored.empty());
    EXPECT_FALSE(PasswordHashing::FromSettingsText(c.text).foundInClear);
    return;
  }
  EXPECT_EQ(*value, c.value);
  const PasswordHashing::TStoredPassword read = PasswordHashing::FromSettingsText(c.text);
  EXPECT_TRUE(read.foundInClear) << "no plain number stays in the file";
  // A plain number whose 32-bit value is 0 means no password, so nothing is stored even though the
  // text was found in clear.
  EXPECT_EQ(read.stored.empty(), c.value == 0);
  if (c.value != 0) {
    EXPECT_TRUE(PasswordHashing::Matches(read.stored, c.value));
    EXPECT_EQ(read.stored.find(c.text), std::string::npos);
  }
}

// Numbers beyond 32 bits keep their low 32 bits: 3000000000 − 2^32 = −1294967296 and 4294967301 −
// 2^32 = 5. Beyond 64 bits the value matches the low 32 bits of the 64-bit limits: INT64_MAX gives
// −1 and INT64_MIN gives 0, however many digits follow.
INSTANTIATE_TEST_SUITE_P(
    Table, PlainPasswords,
    ::testing::Values(TPlainCase{"Beyond32Bits", "3000000000", true, -1294967296},
                      TPlainCase{"TwoToThe31", "2147483648", true, INT_MIN},
                      TPlainCase{"TwoToThe32IsNone", "4294967296", true, 0},
                      TPlainCase{"TwoToThe32AndFive", "4294967301", true, 5},
                      TPlainCase{"TwentyNines", std::string(20, '9'), true, -1},
                      TPlainCase{"MinusTwentyNines", "-" + std::string(20, '9'), true, 0},
                      TPlainCase{"FourHundredDigits", std::string(400, '7'), true, -1},
                      TPlainCase{"PlusSign", "+7", true, 7}, TPlainCase{"LeadingZeros", "007", true, 7},
                      TPlainCase{"Negative", "-12", true, -12}, TPlainCase{"Exponent", "1e3", false, 0},
                      TPlainCase{"SignAlone", "-", false, 0}, TPlainCase{"TwoSigns", "+-7", false, 0},
                      TPlainCase{"Blank", "7 ", false, 0}, TPlainCase{"Point", "7.0", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

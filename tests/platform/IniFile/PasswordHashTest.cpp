#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/IniFile.h"

namespace {

class PasswordHashTest : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_ALL, ""); }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(PasswordHashTest, StoredFormIsSaltedAndNeverANumber) {
  const std::string first = PasswordHash::Make(4711);
  const std::string second = PasswordHash::Make(4711);
  EXPECT_NE(first, second) << "each hash gets its own salt";
  for (const std::string& stored : {first, second}) {
    EXPECT_TRUE(PasswordHash::IsStoredForm(stored));
    EXPECT_FALSE(IniText::ParseInteger(stored).has_value());
    EXPECT_EQ(stored.find("4711"), std::string::npos);
    EXPECT_TRUE(PasswordHash::Matches(stored, 4711));
    EXPECT_FALSE(PasswordHash::Matches(stored, 4712));
    EXPECT_FALSE(PasswordHash::Matches(stored, 0));
  }
}

TEST_F(PasswordHashTest, SettingsTextGivesTheStoredFormOrNone) {
  const std::string stored = PasswordHash::Make(-12);
  struct TCase {
    std::string text;
    bool set;
    bool inClear;
    std::int32_t unlocks;  // checked when set
  };
  const TCase cases[] = {
      {"", false, false, 0},         {"0", false, false, 0},      {"-0", false, false, 0},
      {"abc", false, false, 0},      {"12.5", false, false, 0},   {"$y$", false, false, 0},
      {"$y$j9T$a b", false, false, 0}, {"1234", true, true, 1234}, {"00042", true, true, 42},
      {"-7", true, true, -7},        {stored, true, false, -12},
  };
  for (const TCase& c : cases) {
    const PasswordHash::TStoredPassword read = PasswordHash::FromSettingsText(c.text);
    EXPECT_EQ(!read.stored.empty(), c.set) << c.text;
    EXPECT_EQ(read.foundInClear, c.inClear) << c.text;
    if (c.set) {
      EXPECT_TRUE(PasswordHash::IsStoredForm(read.stored)) << c.text;
      EXPECT_TRUE(PasswordHash::Matches(read.stored, c.unlocks)) << c.text;
    }
  }
  EXPECT_EQ(PasswordHash::FromSettingsText(stored).stored, stored) << "a stored form is taken unchanged";
  EXPECT_EQ(PasswordHash::ToSettingsText(""), "0");
  EXPECT_EQ(PasswordHash::ToSettingsText(stored), stored);
}

TEST_F(PasswordHashTest, NothingMatchesAMalformedStoredForm) {
  for (const char* stored : {"", "0", "1234", "$y$", "*0", "$1$abc$def"}) {
    EXPECT_FALSE(PasswordHash::Matches(stored, 1234)) << stored;
  }
}

}  // namespace

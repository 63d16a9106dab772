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
  const std::string first = PasswordHashing::Make(4711);
  const std::string second = PasswordHashing::Make(4711);
  EXPECT_NE(first, second) << "each hash gets its own salt";
  for (const std::string& stored : {first, second}) {
    EXPECT_TRUE(PasswordHashing::IsStoredForm(stored));
    EXPECT_FALSE(IniText::ParseInteger(stored).has_value());
    EXPECT_EQ(stored.find("4711"), std::string::npos);
    EXPECT_TRUE(PasswordHashing::Matches(stored, 4711));
    EXPECT_FALSE(PasswordHashing::Matches(stored, 4712));
    EXPECT_FALSE(PasswordHashing::Matches(stored, 0));
  }
}

TEST_F(PasswordHashTest, SettingsTextGivesTheStoredFormOrNone) {
  const std::string stored = PasswordHashing::Make(-12);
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
    const PasswordHashing::TStoredPassword read = PasswordHashing::FromSettingsText(c.text);
    EXPECT_EQ(!read.stored.empty(), c.set) << c.text;
    EXPECT_EQ(read.foundInClear, c.inClear) << c.text;
    if (c.set) {
      EXPECT_TRUE(PasswordHashing::IsStoredForm(read.stored)) << c.text;
      EXPECT_TRUE(PasswordHashing::Matches(read.stored, c.unlocks)) << c.text;
    }
  }
  EXPECT_EQ(PasswordHashing::FromSettingsText(stored).stored, stored) << "a stored form is taken unchanged";
  EXPECT_EQ(PasswordHashing::ToSettingsText(""), "0");
  EXPECT_EQ(PasswordHashing::ToSettingsText(stored), stored);
}

TEST_F(PasswordHashTest, NothingMatchesAMalformedStoredForm) {
  for (const char* stored : {"", "0", "1234", "$y$", "*0", "$1$abc$def"}) {
    EXPECT_FALSE(PasswordHashing::Matches(stored, 1234)) << stored;
  }
}

}  // namespace

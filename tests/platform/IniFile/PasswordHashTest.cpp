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

TEST_F(PasswordHashTest, NothingMatchesAMalformedStoredForm) {
  for (const char* stored : {"", "0", "1234", "$y$", "*0", "$1$abc$def"}) {
    EXPECT_FALSE(PasswordHashing::Matches(stored, 1234)) << stored;
  }
}

// Only the whole shape of the stored form, with parameters and a salt the
// method takes, is a stored form; a text that merely begins like one is not.
TEST_F(PasswordHashTest, OnlyTheWholeShapeThatHashesIsAStoredForm) {
  const std::string made = PasswordHashing::Make(4711);
  const std::size_t hashAt = made.rfind('$') + 1;
  const std::string setting = made.substr(0, hashAt);  // "$y$<parameters>$<salt>$"
  const std::string hash = made.substr(hashAt);
  ASSERT_EQ(hash.size(), 43u);
  const struct {
    const char* name;
    std::string text;
    bool stored;
  } cases[] = {
      {"Made", made, true},
      {"OtherHashOfTheSameShape", setting + std::string(43, 'A'), true},
      {"PrefixOnly", "$y$", false},
      {"ParametersAndShortSalt", "$y$j9T$abc", false},
      {"NoHashPart", setting, false},
      {"HashPartOneShort", setting + hash.substr(1), false},
      {"HashPartOneLong", setting + hash + "A", false},
      {"ForeignCharacterInTheHash", setting + hash.substr(1) + "!", false},
      {"ShortSaltTheMethodRefuses", "$y$j9T$abc$" + hash, false},
      {"ParametersTheMethodRefuses", "$y$zzzz$" + made.substr(7), false},
      {"EmptyParameters", "$y$$" + made.substr(7), false},
      {"OtherMethod", "$6$" + made.substr(3), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PasswordHashing::IsStoredForm(c.text), c.stored) << c.name << ": " << c.text;
  }
  EXPECT_FALSE(PasswordHashing::Matches(setting + std::string(43, 'A'), 4711)) << "a shape is no hash of the number";
}

}  // namespace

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

}  // namespace

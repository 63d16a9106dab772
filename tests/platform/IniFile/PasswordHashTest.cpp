#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <crypt.h>

#include <clocale>
#include <memory>
#include <string>

#include "platform/IniFile.h"
#include "tests/support/AddressSpaceCap.h"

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

// The method itself, run here as the judge of whether it takes a setting.
bool MethodTakes(const std::string& setting) {
  auto area = std::make_unique<crypt_data>();
  const char* result = crypt_r("4711", setting.c_str(), area.get());
  return result != nullptr && result[0] != '*';
}

const std::string kSalt = "abcdefghijklmnopqrstu.";  // 16 bytes, its last bits zero
const std::string kHashPart(43, 'A');

// Parameter fields of cheap forms, so that the method may judge each: the
// text alone must tell a stored form as the method would.
TEST_F(PasswordHashTest, AStoredFormIsToldFromItsTextAsTheMethodTakesIt) {
  const char* fields[] = {
      "j9T",    "j8T",   "j7S",   "j9.",    "j.T",     ".9T",     "/9T",     "i9T",  "k9T",
      "j9T..",  "j9T/.", "j9T0..", "j9T1.", "j9T5.",   "j9T2.",   "zzz",     "j9",   "j",
      "j9T.",   "j9Tz",  "J9T",   "$",      "j9T.0",   "j/T",     "j/T..",   "j0T..", "j0T0/.",
      "..T",    "./T..", "./T/.", "//T/.",
  };
  for (const char* field : fields) {
    const std::string setting = "$y$" + std::string(field) + "$" + kSalt + "$";
    EXPECT_EQ(PasswordHashing::IsStoredForm(setting + kHashPart), MethodTakes(setting)) << field;
  }
  const std::string salts[] = {"a", "ab", "abc", "abcd", std::string(85, 'a'), std::string(86, '.'), std::string(88, '.')};
  for (const std::string& salt : salts) {
    const std::string setting = "$y$j9T$" + salt + "$";
    EXPECT_EQ(PasswordHashing::IsStoredForm(setting + kHashPart), MethodTakes(setting)) << salt;
  }
}

// More memory (N, r) or more work (lanes, passes, a flavor of more passes)
// than Make's own "j9T".
TEST_F(PasswordHashTest, FormsCostlierThanTheOwnAreToldWithoutHashing) {
  const struct {
    const char* field;
    bool costlier;
  } cases[] = {
      {"j9T", false}, {"j8T", false}, {"j9S", false}, {"jAD", false}, {"jAT", true},  {"jDT", true},
      {"jFT", true},  {"j9U", true},  {"j9T..", true}, {"j9T/.", true}, {".AT", true}, {"zzz", false},
      // scrypt's flavors pass their memory twice, the own flavor 4/3 times
      {".9T", true},  {"/9T", true},  {".8T", false}, {"/8T", false},
  };
  for (const auto& c : cases) {
    const std::string stored = "$y$" + std::string(c.field) + "$" + kSalt + "$" + kHashPart;
    EXPECT_EQ(PasswordHashing::CostsMoreThanOwnForm(stored), c.costlier) << c.field;
  }
  EXPECT_FALSE(PasswordHashing::CostsMoreThanOwnForm(PasswordHashing::Make(4711)));
  // A form of 1 GiB, short of memory: still a stored form (it locks), and the
  // entry is refused unhashed.
  const std::string gibibyte = "$y$jFT$" + kSalt + "$" + kHashPart;
  EXPECT_TRUE(RunWithAddressSpaceCap(64u << 20, [&] {
    return PasswordHashing::IsStoredForm(gibibyte) &&
           PasswordHashing::Check(gibibyte, 4711) == PasswordHashing::TCheck::Costlier;
  }));
}

TEST_F(PasswordHashTest, AHashThatFailsForWantOfMemoryNeverMatches) {
  const std::string stored = PasswordHashing::Make(4711);
  ASSERT_EQ(PasswordHashing::Check(stored, 4711), PasswordHashing::TCheck::Matches);
  EXPECT_TRUE(RunWithAddressSpaceCap(4u << 20, [&] {
    return PasswordHashing::Check(stored, 4711) == PasswordHashing::TCheck::HashFailed &&
           !PasswordHashing::Matches(stored, 4711);
  }));
}

}  // namespace

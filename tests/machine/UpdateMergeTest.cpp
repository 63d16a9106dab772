/*
 * Tests the update merge, which applies update_kx.ini onto kx.ini and then renames the update to
 * last_update_kx.ini. It also covers how plain passwords are hashed and how a factory copy beside
 * the settings is made and retired. Each test works in its own temporary folder, made the current
 * directory so the relative file names land there. MergeUpdateFile returns log lines, errors and
 * the Merged, Completed and Renamed flags that FactorySettingsRetire reads, and the tests compare
 * these with the files left on disk. Cases that depend on file modes or a file-size limit run
 * inside RunUnprivileged.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/machine/UpdateMerge.h"
#include "app/machine/SettingsPassword.h"
#include "platform/PasswordHash.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"

namespace {

using Lines = std::vector<std::string>;

// The two closing lines each scenario in the table ends its log with; the trailing spaces are part
// of the compared text.
const std::string kClosing1 = "Update successfull, save changes ";
const std::string kClosing2 = "Don\xC2\xB4t turn engine off!!! ";

struct TMergeCase {
  const char* name;
  std::optional<std::string> settings;  // "kx.ini" before, absent when nullopt
  std::optional<std::string> update;    // "update_kx.ini" before
  bool merged;
  Lines log;
  std::optional<std::string> settingsAfter;
};

class MergeScenarios : public ::testing::TestWithParam<TMergeCase> {};

TEST_P(MergeScenarios, LogAndFilesAfterTheMerge) {
  const TMergeCase& c = GetParam();
  TTempFolder folder;
  // current_path is process-wide, so every test sets it to its own folder again before touching
  // any file.
  std::filesystem::current_path(folder.Path());
  if (c.settings) folder.Write("kx.ini", *c.settings);
  if (c.update) folder.Write("update_kx.ini", *c.update);

  const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");

  EXPECT_EQ(result.Merged, c.merged);
  EXPECT_EQ(result.Log, c.log);
  EXPECT_TRUE(result.Errors.empty());
  if (c.settingsAfter) {
    EXPECT_EQ(ReadWholeFile("kx.ini"), *c.settingsAfter);
  } else {
    EXPECT_FALSE(std::filesystem::exists("kx.ini"));
  }
  // A merge renames the update file exactly once so it cannot be applied again; without a merge,
  // the update file stays where it was and no kept file appears.
  if (c.merged) {
    // Applied once: the update file carries its kept name, byte for byte.
    EXPECT_FALSE(std::filesystem::exists("update_kx.ini"));
    EXPECT_EQ(ReadWholeFile("last_update_kx.ini"), *c.update);
    EXPECT_TRUE(result.Renamed);
  } else {
    EXPECT_EQ(std::filesystem::exists("update_kx.ini"), c.update.has_value());
    EXPECT_FALSE(std::filesystem::exists("last_update_kx.ini"));
  }
}

// Two sections with a blank line between them, the shape the scenarios add keys and sections into.
const std::string kSettings = "[Force]\nF_Fac=1\nMaximumForce=120\n\n[Drive]\nMinimumSpeedUp=15\n";

// Sections and keys match regardless of case, but kx.ini keeps its own spelling. A missing key
// goes after the last key of its section, and a missing section goes after a blank line at the
// end. A repeated key is logged each time but takes its first value in the update file, even from
// a later block in other case. Every line keeps its own end, an added line takes the first line's
// end, and a key starting with "[" is skipped with a log line.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeScenarios,
    ::testing::Values(
        TMergeCase{"OneKeyOfAnExistingSection", kSettings, "[Force]\nMaximumForce=80\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"MaximumForce=80\"",
                    kClosing1, kClosing2},
                   "[Force]\nF_Fac=1\nMaximumForce=80\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"MissingSectionAppendedAtTheEnd", kSettings, "[Network]\nIP4=7\nUDP-Port=2234\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Network\"", "Update \"IP4=7\"",
                    "Update \"UDP-Port=2234\"", kClosing1, kClosing2},
                   kSettings + "\n[Network]\nIP4=7\nUDP-Port=2234\n"},
        TMergeCase{"MissingKeyAddedAtTheEndOfItsSection", kSettings, "[Force]\nF_Mul=2\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"F_Mul=2\"", kClosing1,
                    kClosing2},
                   "[Force]\nF_Fac=1\nMaximumForce=120\nF_Mul=2\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"KeyInOtherCaseKeepsItsOwnName", kSettings, "[force]\nmaximumforce=80\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"force\"", "Update \"maximumforce=80\"",
                    kClosing1, kClosing2},
                   "[Force]\nF_Fac=1\nMaximumForce=80\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"EmptyUpdateFileStillCounts", kSettings, "", true,
                   {"Open update_kx.ini", "Open kx.ini", kClosing1, kClosing2}, kSettings},
        TMergeCase{"EmptyValueIsWrittenEmpty", kSettings, "[Force]\nF_Fac=\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"F_Fac=\"", kClosing1,
                    kClosing2},
                   "[Force]\nF_Fac=\nMaximumForce=120\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"RepeatedKeyAppliedTwiceWithItsFirstValue", kSettings,
                   "[Drive]\nMinimumSpeedUp=20\nMinimumSpeedUp=30\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Drive\"", "Update \"MinimumSpeedUp=20\"",
                    "Update \"MinimumSpeedUp=20\"", kClosing1, kClosing2},
                   "[Force]\nF_Fac=1\nMaximumForce=120\n\n[Drive]\nMinimumSpeedUp=20\n"},
        TMergeCase{"SectionsInFileOrderCommentsKept", "; factory\n" + kSettings,
                   "; new speeds\n[Drive]\nMinimumSpeedUp=25\n[Force]\nF_Fac=1.5\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Drive\"", "Update \"MinimumSpeedUp=25\"",
                    "Process section \"Force\"", "Update \"F_Fac=1.5\"", kClosing1, kClosing2},
                   "; factory\n[Force]\nF_Fac=1.5\nMaximumForce=120\n\n[Drive]\nMinimumSpeedUp=25\n"},
        TMergeCase{"SectionGivenTwiceIsMergedInEveryBlock", kSettings,
                   "[Force]\nF_Fac=2\n[Drive]\nX=1\n[Force]\nMaximumForce=80\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"F_Fac=2\"",
                    "Process section \"Drive\"", "Update \"X=1\"", "Process section \"Force\"",
                    "Update \"MaximumForce=80\"", kClosing1, kClosing2},
                   "[Force]\nF_Fac=2\nMaximumForce=80\n\n[Drive]\nMinimumSpeedUp=15\nX=1\n"},
        TMergeCase{"KeyOfALaterBlockTakesItsFirstEntryInTheFile", kSettings,
                   "[Force]\nF_Fac=2\n[force]\nF_Fac=3\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"F_Fac=2\"",
                    "Process section \"force\"", "Update \"F_Fac=2\"", kClosing1, kClosing2},
                   "[Force]\nF_Fac=2\nMaximumForce=120\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"NoFinalLineEndStaysWithout", "[Force]\nF_Fac=1", "[Force]\nF_Fac=2\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"F_Fac=2\"",
                    kClosing1, kClosing2},
                   "[Force]\nF_Fac=2"},
        TMergeCase{"KeyAppendedAfterALastLineWithoutLineEnd", "[Force]\nF_Fac=1", "[Force]\nF_Mul=2\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"F_Mul=2\"",
                    kClosing1, kClosing2},
                   "[Force]\nF_Fac=1\nF_Mul=2"},
        TMergeCase{"SectionAppendedAfterALastLineWithoutLineEnd", "[Force]\r\nF_Fac=1", "[Drive]\nX=1\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Drive\"", "Update \"X=1\"", kClosing1,
                    kClosing2},
                   "[Force]\r\nF_Fac=1\r\n\r\n[Drive]\r\nX=1"},
        TMergeCase{"LoneCRUpdateFileIsMerged", kSettings, "[Force]\rMaximumForce=80\r", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"MaximumForce=80\"",
                    kClosing1, kClosing2},
                   "[Force]\nF_Fac=1\nMaximumForce=80\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"EveryLineKeepsItsEndAnAddedOneTakesTheFirsts", "[Force]\r\nF_Fac=1\nMaximumForce=120\r",
                   "[Force]\nMaximumForce=80\nF_Mul=2\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"", "Update \"MaximumForce=80\"",
                    "Update \"F_Mul=2\"", kClosing1, kClosing2},
                   "[Force]\r\nF_Fac=1\nMaximumForce=80\rF_Mul=2\r\n"},
        TMergeCase{"KeyThatWouldReadAsASectionIsSkipped", kSettings, "[Force]\n[a=\"b]\"\nF_Fac=2\n", true,
                   {"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"",
                    "Skip \"[a\": cannot be written back", "Update \"F_Fac=2\"", kClosing1, kClosing2},
                   "[Force]\nF_Fac=2\nMaximumForce=120\n\n[Drive]\nMinimumSpeedUp=15\n"},
        TMergeCase{"NoSettingsFileNoMerge", std::nullopt, "[Force]\nF_Fac=2\n", false, {}, std::nullopt},
        TMergeCase{"NoUpdateFileNoMerge", kSettings, std::nullopt, false, {}, kSettings}),
    [](const auto& info) { return std::string(info.param.name); });

// Returns the text after the first "Password=" up to the next line feed, or to the end when none
// follows, since substr clamps the wrapped length. A carriage return before the feed stays in the
// result, and a missing key gives an empty string.
std::string ValueOfPassword(const std::string& text) {
  const std::size_t at = text.find("Password=");
  if (at == std::string::npos) return {};
  const std::size_t end = text.find('\n', at);
  return text.substr(at + 9, end - at - 9);
}

// Two differently spelt keys in the update land on the one Password key of kx.ini; the stored form
// matches 4711, the first value, as with any repeated key.
TEST(MergePassword, PlainPasswordIsStoredHashedAndNeverShown) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings + "\n[Security]\nPassword=0\n");
  folder.Write("update_kx.ini", "; service\n[security]\npassword=4711\nPassword=815\n[Force]\nF_Fac=2\n");

  const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");

  // The key line names the key only, once per entry.
  EXPECT_EQ(result.Log, (Lines{"Open update_kx.ini", "Open kx.ini", "Process section \"security\"",
                               "Update \"password\"", "Update \"Password\"", "Process section \"Force\"",
                               "Update \"F_Fac=2\"", kClosing1, kClosing2}));
  const std::string settings = ReadWholeFile("kx.ini");
  const std::string stored = ValueOfPassword(settings);
  // IsStoredForm tells the hashed form from a plain value; Matches checks a stored form against
  // the integer.
  EXPECT_TRUE(PasswordHashing::IsStoredForm(stored)) << settings;
  EXPECT_TRUE(PasswordHashing::Matches(stored, 4711));

  // The kept update file: the same lines, comments and repeated keys, each
  // plain value replaced by a stored form in place.
  const std::string kept = ReadWholeFile("last_update_kx.ini");
  // rfind with position 0 can only match at 0, so this is a prefix test.
  EXPECT_EQ(kept.rfind("; service\n[security]\npassword=$", 0), 0u) << kept;
  EXPECT_NE(kept.find("\nPassword=$"), std::string::npos) << kept;
  EXPECT_NE(kept.find("\n[Force]\nF_Fac=2\n"), std::string::npos) << kept;
  // Neither plain value may survive in kx.ini or the kept update file; "=815" carries the equals
  // sign so it only matches a value that starts with those digits.
  for (const std::string& file : {settings, kept}) {
    EXPECT_EQ(file.find("4711"), std::string::npos) << file;
    EXPECT_EQ(file.find("=815"), std::string::npos) << file;
  }
  // The log names the keys only, so the plain password never reaches it either.
  for (const std::string& line : result.Log) EXPECT_EQ(line.find("4711"), std::string::npos) << line;
}

struct TPasswordValueCase {
  const char* name;
  std::string updateValue;
  bool storedAfter;  // kx.ini then holds a stored form, else the value unchanged
};

class MergePasswordValues : public ::testing::TestWithParam<TPasswordValueCase> {};

// Numbers, negative ones too, are hashed; 0, an empty value and text are written back exactly as
// given.
TEST_P(MergePasswordValues, OnlyAPlainNonZeroNumberIsHashed) {
  const TPasswordValueCase& c = GetParam();
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", "[Security]\nPassword=0\n");
  folder.Write("update_kx.ini", "[Security]\nPassword=" + c.updateValue + "\n");
  MergeUpdateFile("kx.ini", "update_kx.ini");
  const std::string value = ValueOfPassword(ReadWholeFile("kx.ini"));
  if (c.storedAfter) {
    EXPECT_TRUE(PasswordHashing::IsStoredForm(value)) << value;
  } else {
    EXPECT_EQ(value, c.updateValue);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MergePasswordValues,
                         ::testing::Values(TPasswordValueCase{"Plain", "12", true},
                                           TPasswordValueCase{"Negative", "-3", true},
                                           TPasswordValueCase{"Zero", "0", false},
                                           TPasswordValueCase{"Empty", "", false},
                                           TPasswordValueCase{"Text", "secret", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The update file's plain numbers as the pad's integer edit reads them; kx.ini
// and the kept update file hold the stored form, or 0 where that is 0.
struct TPlainUpdateCase {
  const char* name;
  std::string updateValue;
  std::optional<std::int32_t> unlocks;  // nullopt: no password
  std::string writtenBack;              // when no password: what both files hold
};

class MergePlainPasswords : public ::testing::TestWithParam<TPlainUpdateCase> {};

// Both kx.ini and the kept update file are checked, and no log line may contain the value as it
// was given.
TEST_P(MergePlainPasswords, HashTheEditsValueOrWriteZero) {
  const TPlainUpdateCase& c = GetParam();
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", "[Security]\nPassword=0\n");
  folder.Write("update_kx.ini", "[Security]\nPassword=" + c.updateValue + "\n");
  const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
  EXPECT_TRUE(result.Errors.empty());
  for (const std::string& line : result.Log) EXPECT_EQ(line.find(c.updateValue), std::string::npos) << line;
  for (const char* file : {"kx.ini", "last_update_kx.ini"}) {
    const std::string value = ValueOfPassword(ReadWholeFile(file));
    if (c.unlocks) {
      EXPECT_TRUE(PasswordHashing::Matches(value, *c.unlocks)) << file << ": " << value;
    } else {
      EXPECT_EQ(value, c.writtenBack) << file;
    }
  }
}

// A number beyond 32 bits wraps modulo 2^32: 3000000000 − 4294967296 gives −1294967296, 2147483648
// gives INT32_MIN and 4294967301 gives 5. 4294967296 wraps to 0, which means no password and is
// written as "0". A sign or leading zeros are allowed, but "1e3" is no number and stays as
// written.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergePlainPasswords,
    ::testing::Values(TPlainUpdateCase{"Beyond32Bits", "3000000000", -1294967296, ""},
                      TPlainUpdateCase{"TwoToThe31", "2147483648", INT32_MIN, ""},
                      TPlainUpdateCase{"TwoToThe32IsNone", "4294967296", std::nullopt, "0"},
                      TPlainUpdateCase{"TwoToThe32AndFive", "4294967301", 5, ""},
                      TPlainUpdateCase{"TwentyNines", std::string(20, '9'), -1, ""},
                      TPlainUpdateCase{"MinusTwentyNines", "-" + std::string(20, '9'), std::nullopt, "0"},
                      TPlainUpdateCase{"PlusSign", "+7", 7, ""}, TPlainUpdateCase{"LeadingZeros", "007", 7, ""},
                      TPlainUpdateCase{"ExponentIsNoNumber", "1e3", std::nullopt, "1e3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A value already in stored form is not hashed again; both files hold it byte for byte.
TEST(MergePassword, StoredFormTakenUnchanged) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  const std::string stored = PasswordHashing::Make(99);
  folder.Write("kx.ini", "[Security]\nPassword=0\n");
  folder.Write("update_kx.ini", "[Security]\nPassword=" + stored + "\n");
  MergeUpdateFile("kx.ini", "update_kx.ini");
  EXPECT_EQ(ReadWholeFile("kx.ini"), "[Security]\nPassword=" + stored + "\n");
  EXPECT_EQ(ReadWholeFile("last_update_kx.ini"), "[Security]\nPassword=" + stored + "\n");
}

// An earlier last_update_kx.ini does not block the rename; it is replaced by the new update.
TEST(MergeKeptFile, OlderKeptFileIsReplaced) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings);
  folder.Write("last_update_kx.ini", "old");
  folder.Write("update_kx.ini", "[Force]\nF_Fac=3\n");
  EXPECT_TRUE(MergeUpdateFile("kx.ini", "update_kx.ini").Renamed);
  EXPECT_EQ(ReadWholeFile("last_update_kx.ini"), "[Force]\nF_Fac=3\n");
}

// Mode 0 makes the update unreadable to a non-root user while the folder stays writable, so the
// read fails yet the rename succeeds. The merge still counts as merged and renamed, logs an error
// right after its first line and leaves kx.ini untouched.
TEST(MergeFailure, UnreadableUpdateFileLogsTheErrorAndIsStillKept) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings);
  folder.Write("update_kx.ini", "[Force]\nF_Fac=3\n");
  ::chmod("update_kx.ini", 0);
  ::chmod(folder.Path().c_str(), 0777);  // the rename itself may happen
  // Every check runs inside the lambda, and only its one bool comes back, so the test reports a
  // single combined result.
  const bool ok = RunUnprivileged([] {
    const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
    return result.Merged && result.Renamed && !result.Errors.empty() && result.Log.size() >= 2 &&
           result.Log[0] == "Open update_kx.ini" && result.Log[1].rfind("Error: ", 0) == 0 &&
           ReadWholeFile("kx.ini") == kSettings && std::filesystem::exists("last_update_kx.ini") &&
           !std::filesystem::exists("update_kx.ini");
  });
  EXPECT_TRUE(ok);
}

// kx.ini is read-only while the folder is writable; the merge must refuse the write rather than
// replace the file through the folder. It logs the error as the fifth line, after Open, Open,
// Process and Update.
TEST(MergeFailure, AReadOnlySettingsFileIsRefusedInTheLogAndTheUpdateFileIsStillKept) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings);
  folder.Write("update_kx.ini", "[Force]\nF_Fac=3\n");
  ::chmod("kx.ini", 0444);
  ::chmod(folder.Path().c_str(), 0777);  // a rename over kx.ini would be allowed
  const bool ok = RunUnprivileged([] {
    const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
    return result.Merged && result.Renamed && result.Errors.size() == 1 && result.Log.size() == 5 &&
           result.Log[4] == "Error: Cannot write \"kx.ini\": Permission denied" &&
           ReadWholeFile("kx.ini") == kSettings && std::filesystem::exists("last_update_kx.ini") &&
           !std::filesystem::exists("update_kx.ini");
  });
  EXPECT_TRUE(ok);
  // Reading the mode back shows kx.ini still has 0444, so it was neither rewritten nor replaced.
  struct stat info {};
  ASSERT_EQ(::stat("kx.ini", &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// With the folder at 0555, both the settings write and the rename fail, giving two errors after
// the four usual lines; not renamed, the update file stays in place.
TEST(MergeFailure, UnwritableSettingsKeepTheLogSoFarAndReportTheFailedRename) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings);
  folder.Write("update_kx.ini", "[Force]\nF_Fac=3\n");
  ::chmod(folder.Path().c_str(), 0555);  // neither the settings nor the rename can be written
  const bool ok = RunUnprivileged([] {
    const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
    const Lines expectedStart{"Open update_kx.ini", "Open kx.ini", "Process section \"Force\"",
                              "Update \"F_Fac=3\""};
    return result.Merged && !result.Renamed && result.Errors.size() == 2 && result.Log.size() == 6 &&
           Lines(result.Log.begin(), result.Log.begin() + 4) == expectedStart &&
           result.Log[4].rfind("Error: ", 0) == 0 && result.Log[5].rfind("Error: Cannot rename", 0) == 0 &&
           ReadWholeFile("kx.ini") == kSettings && std::filesystem::exists("update_kx.ini");
  });
  EXPECT_TRUE(ok);
}

// Flags fed straight into FactorySettingsRetire; Merged is set true in every case.
struct TRetireCase {
  const char* name;
  bool completed;
  bool renamed;
  bool retires;
};

class FactoryRetirement : public ::testing::TestWithParam<TRetireCase> {};

// Retirement needs both a completed merge and a renamed update file; either one missing keeps the
// factory copy.
TEST_P(FactoryRetirement, OnlyAfterAMergeThatEndedWithoutErrorAndWillNotRunAgain) {
  TUpdateMergeResult result;
  result.Merged = true;
  result.Completed = GetParam().completed;
  result.Renamed = GetParam().renamed;
  EXPECT_EQ(FactorySettingsRetire(result), GetParam().retires);
}

INSTANTIATE_TEST_SUITE_P(Cases, FactoryRetirement,
                         ::testing::Values(TRetireCase{"Clean", true, true, true},
                                           TRetireCase{"FailedButKept", false, true, false},
                                           TRetireCase{"CleanButNotRenamed", true, false, false},
                                           TRetireCase{"FailedAndNotRenamed", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty update file counts as completed; an unreadable one is renamed but not completed, so the
// factory copy is not retired after it.
TEST(MergeCompletion, AnEmptyUpdateFileCompletesAnUnreadableOneDoesNot) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings);
  folder.Write("update_kx.ini", "");
  EXPECT_TRUE(FactorySettingsRetire(MergeUpdateFile("kx.ini", "update_kx.ini")));

  folder.Write("update_kx.ini", "[Force]\nF_Fac=3\n");
  ::chmod("update_kx.ini", 0);
  ::chmod(folder.Path().c_str(), 0777);
  EXPECT_TRUE(RunUnprivileged([] {
    const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
    return result.Renamed && !result.Completed && !FactorySettingsRetire(result);
  }));
}

// Only the Password key of [Security] changes. The [Other] key, a value of 0, the byte order mark,
// the CRLF ends and the spelling and blanks before "=" all stay. The quotes around '77' are
// dropped, as the stored form still matches 77. An empty return means no error.
TEST(HidePasswords, OnlyPlainValuesOfSecurityPasswordChangeInPlace) {
  TTempFolder folder;
  const std::string text =
      "\xEF\xBB\xBF; kept\r\n[Other]\r\nPassword=5\r\n[Security]\r\n  Password = '77'\r\nPassword=0\r\nUser=1\r\n";
  const std::string file = folder.Write("last_default.ini", text);
  EXPECT_EQ(HidePasswordsInClear(file), "");
  const std::string after = ReadWholeFile(file);
  // The other section's key and a 0 stay; the plain one keeps its spelling before "=".
  EXPECT_EQ(after.rfind("\xEF\xBB\xBF; kept\r\n[Other]\r\nPassword=5\r\n[Security]\r\n  Password =$", 0), 0u) << after;
  EXPECT_NE(after.find("\r\nPassword=0\r\nUser=1\r\n"), std::string::npos);
  // The stored form, not the number: it still unlocks with 77.
  const std::size_t at = after.find("  Password =") + 12;
  const std::string stored = after.substr(at, after.find('\r', at) - at);
  EXPECT_TRUE(PasswordHashing::Matches(stored, 77)) << stored;
}

// A file with nothing to hide is not rewritten, as its unchanged modification time shows; a
// missing file gives no error and is not created.
TEST(HidePasswords, CleanOrMissingFileIsLeftAlone) {
  TTempFolder folder;
  const std::string file = folder.Write("a.ini", "[Security]\nPassword=0\n");
  const auto before = std::filesystem::last_write_time(file);
  EXPECT_EQ(HidePasswordsInClear(file), "");
  EXPECT_EQ(std::filesystem::last_write_time(file), before);
  EXPECT_EQ(HidePasswordsInClear(folder / "none.ini"), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "none.ini"));
}

// The factory copy replaces the older retired copy and is itself gone; its plain 1234 is stored
// hashed on the way.
TEST(RetireFactory, FactoryCopyBecomesTheRetiredOneWithoutPlainPassword) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("default.ini", "[Security]\nPassword=1234\n");
  folder.Write("last_default.ini", "older");
  EXPECT_EQ(RetireFactorySettings("default.ini", "last_default.ini"), "");
  EXPECT_FALSE(std::filesystem::exists("default.ini"));
  const std::string retired = ReadWholeFile("last_default.ini");
  EXPECT_TRUE(PasswordHashing::Matches(ValueOfPassword(retired), 1234)) << retired;
}

// With no default.ini, last_default.ini is left as it is and the call still returns no error text.
TEST(RetireFactory, WithoutFactoryCopyTheRetiredOneStays) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("last_default.ini", "the only factory copy");
  EXPECT_EQ(RetireFactorySettings("default.ini", "last_default.ini"), "");
  EXPECT_EQ(ReadWholeFile("last_default.ini"), "the only factory copy");
}

// EnsureFactoryCopy returns false while kx.ini is missing; once default.ini exists it returns true
// without copying again, so a changed kx.ini does not overwrite the copy.
TEST(FactoryCopy, MadeByteForByteOnlyWhenMissing) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  EXPECT_FALSE(EnsureFactoryCopy("kx.ini", "default.ini"));
  EXPECT_FALSE(std::filesystem::exists("default.ini"));

  // The byte order mark and CRLF ends show that the copy is taken byte for byte.
  const std::string settings = "\xEF\xBB\xBF[Force]\r\nF_Fac=1\r\n";
  folder.Write("kx.ini", settings);
  EXPECT_TRUE(EnsureFactoryCopy("kx.ini", "default.ini"));
  EXPECT_EQ(ReadWholeFile("default.ini"), settings);

  folder.Write("kx.ini", "changed");
  EXPECT_TRUE(EnsureFactoryCopy("kx.ini", "default.ini"));
  EXPECT_EQ(ReadWholeFile("default.ini"), settings);
}

// The read-only folder makes the copy fail; a directory count of 1 shows that no partial or
// temporary file is left beside kx.ini.
TEST(FactoryCopy, FailedCopyLeavesNoFactoryFile) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", kSettings);
  ::chmod(folder.Path().c_str(), 0555);
  EXPECT_TRUE(RunUnprivileged([] {
    return !EnsureFactoryCopy("kx.ini", "default.ini") && !std::filesystem::exists("default.ini") &&
           std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()) == 1;
  }));
}

// The permission bits of a path, or 0 when stat fails.
mode_t ModeOf(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A plain number anywhere in a file the program wrote, or wants to keep.
bool HoldsInClear(const std::string& file, const std::string& number) {
  return ReadWholeFile(file).find(number) != std::string::npos;
}

// The update file as it arrives: any line ends, also read-only. The kept
// file is written afresh, mode 0644, with the stored form; the update file
// is gone. Run without root, for whom no mode holds.
struct TKeptUpdateCase {
  const char* name;
  std::string update;
  mode_t mode;
  std::string keptStart;  // the kept file up to the stored form
};

// Shows the case by its name alone in gtest output.
void PrintTo(const TKeptUpdateCase& c, std::ostream* os) { *os << c.name; }

class KeptUpdateFile : public ::testing::TestWithParam<TKeptUpdateCase> {};

// kx.ini is made writable while the update keeps the mode under test. Afterwards the kept file
// must be a new file with mode 0644 that starts like the update and goes on with the stored form,
// and neither file may hold 4711.
TEST_P(KeptUpdateFile, IsWrittenAfreshWithoutThePasswordInClear) {
  const TKeptUpdateCase& c = GetParam();
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", "[Security]\nPassword=0\n");
  folder.Write("update_kx.ini", c.update);
  ::chmod("kx.ini", 0666);
  ::chmod("update_kx.ini", c.mode);
  ::chmod(folder.Path().c_str(), 0777);
  EXPECT_TRUE(RunUnprivileged([] {
    const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
    return result.Renamed && result.Errors.empty() && !std::filesystem::exists("update_kx.ini") &&
           ModeOf("last_update_kx.ini") == 0644;
  }));
  const std::string kept = ReadWholeFile("last_update_kx.ini");
  // keptStart, followed by the stored form's prefix, must begin the kept file, so line ends and
  // the byte order mark come through unchanged.
  EXPECT_EQ(kept.rfind(c.keptStart + "$y$", 0), 0u) << kept;
  for (const char* file : {"kx.ini", "last_update_kx.ini"}) EXPECT_FALSE(HoldsInClear(file, "4711")) << file;
  EXPECT_TRUE(PasswordHashing::Matches(ValueOfPassword(ReadWholeFile("kx.ini")), 4711));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptUpdateFile,
    ::testing::Values(TKeptUpdateCase{"ReadOnly", "[Security]\nPassword=4711\n", 0444, "[Security]\nPassword="},
                      TKeptUpdateCase{"ReadOnlyLoneCR", "[Force]\rF_Fac=2\r[Security]\rPassword=4711\r", 0444,
                                      "[Force]\rF_Fac=2\r[Security]\rPassword="},
                      TKeptUpdateCase{"ReadOnlyCRLFWithMark", "\xEF\xBB\xBF[Security]\r\nPassword=4711\r\n", 0444,
                                      "\xEF\xBB\xBF[Security]\r\nPassword="},
                      TKeptUpdateCase{"Writable", "[Security]\nPassword=4711\n", 0666, "[Security]\nPassword="}),
    [](const auto& info) { return std::string(info.param.name); });

// A kept file that cannot be written (here: a file-size limit the content
// exceeds): the original is still renamed, and the log names the file that
// keeps the password in clear; the settings the program wrote hold none.
TEST(MergeKeptFile, AKeptFileThatCannotBeWrittenLeavesTheRenamedUpdateAndSaysSo) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  // The 600-dash comment line pushes the update past the 300-byte limit set below, while kx.ini
  // stays under it.
  const std::string update = "; " + std::string(600, '-') + "\n[Security]\nPassword=4711\n";
  folder.Write("kx.ini", "[Security]\nPassword=0\n");
  folder.Write("update_kx.ini", update);
  ::chmod("kx.ini", 0666);
  ::chmod(folder.Path().c_str(), 0777);
  // Ignoring SIGXFSZ turns a write past the size limit into a "File too large" error instead of
  // ending the process. The merge still completes, with that one error, and the log names the
  // renamed file that keeps the plain password.
  EXPECT_TRUE(RunUnprivileged([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};  // kx.ini fits, the kept file does not
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    const TUpdateMergeResult result = MergeUpdateFile("kx.ini", "update_kx.ini");
    return result.Renamed && result.Completed && result.Errors.size() == 1 &&
           result.Log.back() ==
               "Error: Cannot write \"last_update_kx.ini\": File too large; \"last_update_kx.ini\" keeps the "
               "password in clear" &&
           !std::filesystem::exists("update_kx.ini");
  }));
  // Rewriting the kept file failed, so it is the update exactly as renamed.
  EXPECT_EQ(ReadWholeFile("last_update_kx.ini"), update) << "renamed as it was";
  EXPECT_FALSE(HoldsInClear("kx.ini", "4711"));
  EXPECT_TRUE(PasswordHashing::Matches(ValueOfPassword(ReadWholeFile("kx.ini")), 4711));
}

// Both files are read-only, yet the retired copy is written afresh with mode 0644, and its lone CR
// line ends stay.
TEST(RetireFactory, AReadOnlyFactoryCopyIsRetiredAfreshWithoutItsPassword) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("default.ini", "[Security]\rPassword=1234\r");
  folder.Write("last_default.ini", "older");
  ::chmod("default.ini", 0444);
  ::chmod("last_default.ini", 0444);
  ::chmod(folder.Path().c_str(), 0777);
  EXPECT_TRUE(RunUnprivileged([] {
    return RetireFactorySettings("default.ini", "last_default.ini").empty() &&
           !std::filesystem::exists("default.ini") && ModeOf("last_default.ini") == 0644;
  }));
  const std::string retired = ReadWholeFile("last_default.ini");
  EXPECT_EQ(retired.rfind("[Security]\rPassword=$y$", 0), 0u) << retired;
  EXPECT_FALSE(HoldsInClear("last_default.ini", "1234"));
}

// Under the same size limit the hashed copy cannot be written. default.ini is still renamed to
// last_default.ini with its content unchanged, and the returned text names the file that keeps the
// password in clear.
TEST(RetireFactory, ARetiredCopyThatCannotBeWrittenIsRenamedAndTheErrorSaysSo) {
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  const std::string factory = "; " + std::string(600, '-') + "\n[Security]\nPassword=1234\n";
  folder.Write("default.ini", factory);
  ::chmod(folder.Path().c_str(), 0777);
  EXPECT_TRUE(RunUnprivileged([] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{300, 300};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    return RetireFactorySettings("default.ini", "last_default.ini") ==
               "Cannot write \"last_default.ini\": File too large; \"last_default.ini\" keeps the password in clear" &&
           !std::filesystem::exists("default.ini");
  }));
  EXPECT_EQ(ReadWholeFile("last_default.ini"), factory);
}

// The factory copy is the settings file byte for byte, but a plain password
// (one the settings file could not take in its stored form) is stored.
struct TFactoryCopyCase {
  const char* name;
  std::string settings;
  std::string copy;  // "#" where the stored form of 1357 stands
};

void PrintTo(const TFactoryCopyCase& c, std::ostream* os) { *os << c.name; }

class FactoryCopyPassword : public ::testing::TestWithParam<TFactoryCopyCase> {};

TEST_P(FactoryCopyPassword, HoldsAPlainPasswordOnlyInItsStoredForm) {
  const TFactoryCopyCase& c = GetParam();
  TTempFolder folder;
  std::filesystem::current_path(folder.Path());
  folder.Write("kx.ini", c.settings);
  ASSERT_TRUE(EnsureFactoryCopy("kx.ini", "default.ini"));
  std::string copy = ReadWholeFile("default.ini");
  EXPECT_FALSE(HoldsInClear("default.ini", "1357")) << copy;
  // The stored form runs from here to the line end. It is checked against 1357, then replaced by
  // "#" so the rest of the copy compares byte for byte with the expected text.
  const std::size_t at = copy.find("$y$");
  // A case without "#" expects the copy unchanged, as with a password in another section or a 0.
  if (c.copy.find('#') == std::string::npos) {
    EXPECT_EQ(copy, c.copy);
    return;
  }
  ASSERT_NE(at, std::string::npos) << copy;
  const std::size_t end = copy.find_first_of("\r\n", at);
  const std::string stored = copy.substr(at, end == std::string::npos ? std::string::npos : end - at);
  EXPECT_TRUE(PasswordHashing::Matches(stored, 1357)) << stored;
  EXPECT_EQ(copy.replace(at, stored.size(), "#"), c.copy);
  EXPECT_EQ(ReadWholeFile("kx.ini"), c.settings) << "the settings file itself is not touched";
}

// The key matches regardless of case and surrounding blanks. A blank after "=" and quotes around
// the value are dropped. Line ends and the byte order mark stay, and a missing final line end
// stays missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryCopyPassword,
    ::testing::Values(
        TFactoryCopyCase{"Plain", "[Force]\nF_Fac=1\n[Security]\nPassword=1357\n", "[Force]\nF_Fac=1\n[Security]\nPassword=#\n"},
        TFactoryCopyCase{"MarkCRLFAndBlanks", "\xEF\xBB\xBF[security]\r\n password = 1357\r\nX=1\r\n",
                         "\xEF\xBB\xBF[security]\r\n password =#\r\nX=1\r\n"},
        TFactoryCopyCase{"LoneCRWithoutFinalEnd", "[Security]\rPassword=1357\r[Force]\rF_Fac=1",
                         "[Security]\rPassword=#\r[Force]\rF_Fac=1"},
        TFactoryCopyCase{"Quoted", "[Security]\nPassword='1357'\n", "[Security]\nPassword=#\n"},
        TFactoryCopyCase{"OtherSectionStays", "[Other]\nPassword=2468\n", "[Other]\nPassword=2468\n"},
        TFactoryCopyCase{"NoneStays", "[Security]\nPassword=0\n", "[Security]\nPassword=0\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the last path component gets the "last_" prefix; the folder part is kept as given.
TEST(KeptName, PrefixGoesBeforeTheNameNotTheFolder) {
  EXPECT_EQ(KeptUpdateFileName("update_kx.ini"), "last_update_kx.ini");
  EXPECT_EQ(KeptUpdateFileName("/tmp/x/update_kx.ini"), "/tmp/x/last_update_kx.ini");
}

}  // namespace

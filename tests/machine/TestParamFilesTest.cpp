/*
 * Checks the saving and loading of test parameter files, which are INI text with a [TestParam]
 * section, and the rules for which such files may be overwritten. A sample set of contents is
 * saved into a temporary folder, the written text is compared line by line, and loading it back
 * must give the same values. Table-driven cases write single keys and check how each is read,
 * defaulted or clamped. Saves go through an atomic replace, so further tests check that a refused
 * or failing save leaves the old file and no temporary entry behind. The last tables cover the
 * factory-file lock and what a tap on a file offers to save.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/machine/TestParamFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/FileSearch.h"
#include "platform/IniFile.h"
#include "tests/support/TempFolder.h"
#include "tests/utilities/Unprivileged.h"

namespace {

TTestParamFileContents Sample() {
  TTestParamFileContents c;
  // The aggregate's order matches the first fifteen keys of the written file, with HasCrossHead
  // last, written as CrossHeadOnPress.
  c.TestParam = TTestParameter{0.1f, 78.5f, 12.25f, 0.3f, 250.0f, 33.3f, tmManual, true, false, 1.5f,
                               true, dbsYes, tdmOpen, true, 42.0f, 1};
  c.CamMeasFunc = 2;
  c.PlotterEvaluation = 1;
  c.FLimitSetup = 7.7f;
  c.CamSave = {true, false, true, false, false, true, false};
  c.BorderX = 3;
  c.BorderY = 40;
  return c;
}

void ExpectSame(const TTestParamFileContents& a, const TTestParamFileContents& b) {
  // TestParam is compared byte for byte, so its floats must match bit for bit and not just within
  // a tolerance. The other members compare by value.
  EXPECT_EQ(std::memcmp(&a.TestParam, &b.TestParam, sizeof a.TestParam), 0);
  EXPECT_EQ(a.CamMeasFunc, b.CamMeasFunc);
  EXPECT_EQ(a.PlotterEvaluation, b.PlotterEvaluation);
  EXPECT_EQ(a.FLimitSetup, b.FLimitSetup);
  EXPECT_EQ(a.CamSave, b.CamSave);
  EXPECT_EQ(a.BorderX, b.BorderX);
  EXPECT_EQ(a.BorderY, b.BorderY);
}

// Each single is written as the double it widens to, with 15 significant digits: 0.1f becomes
// 0.100000001490116 and 7.7f becomes 7.69999980926514, while an exact value like 78.5 prints
// short. Enumerations and booleans are written as integers. CamMeasFunc through BorderY follow the
// test parameters, and CrossHeadOnPress comes last.
TEST(TestParamFile, NewFileHoldsThe28KeysInOrderWithSinglesWidened) {
  TTempFolder folder;
  const std::string file = folder / "a.tst";
  SaveTestParamFile(file, Sample());
  EXPECT_EQ(ReadWholeFile(file),
            "[TestParam]\n"
            "L0=0.100000001490116\n"
            "S0=78.5\n"
            "VR-Set=12.25\n"
            "VK-Set=0.300000011920929\n"
            "ExitFBegr=250\n"
            "ExitSBegr=33.2999992370605\n"
            "TestMode=2\n"
            "SetF0=1\n"
            "Sets0=0\n"
            "SetS0Range=1.5\n"
            "ExitBruch=1\n"
            "DriveBack=2\n"
            "StartDriveMode=2\n"
            "RecordDriveBack=1\n"
            "DriveBackSpeed=42\n"
            "CamMeasFunc=2\n"
            "Plotter Evaluation=1\n"
            "FLimitSetup=7.69999980926514\n"
            "CamSave0=1\nCamSave1=0\nCamSave2=1\nCamSave3=0\nCamSave4=0\nCamSave5=1\nCamSave6=0\n"
            "BorderX=3\n"
            "BorderY=40\n"
            "CrossHeadOnPress=1\n");
}

TEST(TestParamFile, SaveThenLoadGivesTheSameValues) {
  TTempFolder folder;
  const std::string file = folder / "a.tst";
  SaveTestParamFile(file, Sample());
  // Fifteen significant digits are more than a float needs to read back exactly, which the byte
  // compare in ExpectSame relies on.
  ExpectSame(LoadTestParamFile(file), Sample());
}

TEST(TestParamFile, OtherSectionsKeysAndCommentsStay) {
  TTempFolder folder;
  // The file has a comment line, a foreign section, a blank line, and a [TestParam] section with
  // an unknown key between two known ones.
  const std::string file = folder.Write("a.tst",
                                        "; made by the lab\n[Info]\nAuthor=Lab 3\n\n[TestParam]\nL0=5\nNote=keep\n"
                                        "S0=1\n");
  SaveTestParamFile(file, Sample());
  const std::string after = ReadWholeFile(file);
  // rfind with a start of 0 can only match at the front, so this is a prefix check. L0 and S0 must
  // be rewritten where they stood, Note must stay between them, and the keys the file lacked must
  // follow S0, starting with VR-Set.
  EXPECT_EQ(after.rfind("; made by the lab\n[Info]\nAuthor=Lab 3\n\n[TestParam]\nL0=0.100000001490116\nNote=keep\n"
                        "S0=78.5\nVR-Set=12.25\n",
                        0),
            0u)
      << after;
  ExpectSame(LoadTestParamFile(file), Sample());
}

TEST(TestParamFile, FileWithoutTheSectionLoadsTheDefaults) {
  TTempFolder folder;
  // The L0 under [Other] is ignored, because only keys inside [TestParam] count.
  const TTestParamFileContents c = LoadTestParamFile(folder.Write("a.tst", "[Other]\nL0=3\n"));
  // The unary plus hands EXPECT_EQ a copied value instead of a reference to the member.
  EXPECT_EQ(+c.TestParam.L0, 100.0f);
  EXPECT_EQ(+c.TestParam.S0, 10.0f);
  EXPECT_EQ(+c.TestParam.VRSetpoint, 9.0f);
  EXPECT_EQ(+c.TestParam.VKSetpoint, 19.0f);
  EXPECT_EQ(+c.TestParam.ExitF, 50.0f);
  EXPECT_EQ(+c.TestParam.Exits, 0.0f);
  EXPECT_EQ(+c.TestParam.DriveBackSpeed, 20.0f);
  EXPECT_EQ(+c.TestParam.HasCrossHead, 0);
  EXPECT_EQ(c.FLimitSetup, 5.0f);
  EXPECT_EQ(c.CamSave, (std::array<bool, 7>{true, true, true, true, true, true, true}));
  EXPECT_EQ(c.BorderX, 20);
  EXPECT_EQ(c.BorderY, 16);
}

struct TReadCase {
  const char* name;
  std::string lines;  // of [TestParam]
  std::function<bool(const TTestParamFileContents&)> holds;
};

class TestParamReadRules : public ::testing::TestWithParam<TReadCase> {};

TEST_P(TestParamReadRules, ValueAsRead) {
  TTempFolder folder;
  // Each case writes its lines under a fresh [TestParam] header and loads the file, and the case's
  // predicate judges the result.
  const TTestParamFileContents c = LoadTestParamFile(folder.Write("a.tst", "[TestParam]\n" + GetParam().lines));
  EXPECT_TRUE(GetParam().holds(c));
}

// Each case shows one rule. "12,5" is not a number, so L0 keeps 100. "true" lacks a leading 1, but
// "10" has one. An empty value counts as missing. CamMeasFunc 3 and evaluation -2 read as 0
// without stopping the keys after them. 65537 is 0x10001, whose low 16 bits give 1. The case name
// becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TestParamReadRules,
    ::testing::Values(
        TReadCase{"DecimalCommaTakesTheDefault", "L0=12,5\n", [](auto& c) { return c.TestParam.L0 == 100.0f; }},
        TReadCase{"FloatWithExponent", "S0=1.5e2\n", [](auto& c) { return c.TestParam.S0 == 150.0f; }},
        TReadCase{"BooleanTrueOnlyFromALeadingOne", "SetF0=true\nSets0=10\n",
                  [](auto& c) { return !c.TestParam.SetF0 && c.TestParam.Sets0; }},
        TReadCase{"EmptyBooleanTakesTheDefault", "CamSave3=\n", [](auto& c) { return c.CamSave[3]; }},
        TReadCase{"TestModeTakenWithoutRangeTest", "TestMode=7\n", [](auto& c) { return c.TestParam.TestMode == 7; }},
        TReadCase{"CamMeasFuncOutOfRangeReadsZeroAndTheLoadGoesOn", "CamMeasFunc=3\nFLimitSetup=8\nBorderX=4\n",
                  [](auto& c) { return c.CamMeasFunc == 0 && c.FLimitSetup == 8.0f && c.BorderX == 4; }},
        TReadCase{"EvaluationBelowMinusOneReadsZero", "Plotter Evaluation=-2\nCrossHeadOnPress=1\n",
                  [](auto& c) { return c.PlotterEvaluation == 0 && c.TestParam.HasCrossHead == 1; }},
        TReadCase{"MinusOneSelectsNoItem", "CamMeasFunc=-1\n", [](auto& c) { return c.CamMeasFunc == -1; }},
        TReadCase{"DriveEnumerationsMinusOneReadZero", "DriveBack=-1\nStartDriveMode=-1\n",
                  [](auto& c) { return c.TestParam.DriveBack == dbsNo && c.TestParam.StartDriveMode == tdmManual; }},
        TReadCase{"DriveEnumerationsOutOfRangeReadZero", "DriveBack=3\nStartDriveMode=99\n",
                  [](auto& c) { return c.TestParam.DriveBack == dbsNo && c.TestParam.StartDriveMode == tdmManual; }},
        TReadCase{"CrossHeadTakesTheLow16Bits", "CrossHeadOnPress=65537\n",
                  [](auto& c) { return c.TestParam.HasCrossHead == 1; }},
        TReadCase{"KeysMatchWithoutCase", "l0=7\nborderY=9\n",
                  [](auto& c) { return c.TestParam.L0 == 7.0f && c.BorderY == 9; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct TSingleKeyCase {
  const char* key;
  float def;
};

// Lets gtest print a case by its key in failure messages.
void PrintTo(const TSingleKeyCase& c, std::ostream* os) { *os << c.key; }

// Returns the loaded field that the given key fills. Any key not named here, which in the table
// below is only FLimitSetup, falls through to the last line.
float SingleKeyValue(const TTestParamFileContents& c, const std::string& key) {
  const TTestParameter& p = c.TestParam;
  if (key == "L0") return p.L0;
  if (key == "S0") return p.S0;
  if (key == "VR-Set") return p.VRSetpoint;
  if (key == "VK-Set") return p.VKSetpoint;
  if (key == "ExitFBegr") return p.ExitF;
  if (key == "ExitSBegr") return p.Exits;
  if (key == "SetS0Range") return p.SetS0Range;
  if (key == "DriveBackSpeed") return p.DriveBackSpeed;
  return c.FLimitSetup;
}

class SingleKeysBeyondTheRange : public ::testing::TestWithParam<TSingleKeyCase> {};

// Every value here is outside the float range: 0.1e116 and ±1e39 exceed the largest float, about
// 3.4028e38, and 1e400 exceeds even a double. Each must read as the key's default. 3.4e38 is just
// below the largest float and must be kept, which shows the cut sits at the float limit and not
// lower.
TEST_P(SingleKeysBeyondTheRange, TakeTheKeysDefaultAndAFiniteOneIsKept) {
  const TSingleKeyCase& c = GetParam();
  TTempFolder folder;
  for (const char* value : {"0.1e116", "1e39", "-1e39", "1e400"}) {
    const TTestParamFileContents read =
        LoadTestParamFile(folder.Write("a.tst", std::string("[TestParam]\n") + c.key + "=" + value + "\n"));
    EXPECT_EQ(SingleKeyValue(read, c.key), c.def) << c.key << "=" << value;
  }
  const TTestParamFileContents largest =
      LoadTestParamFile(folder.Write("a.tst", std::string("[TestParam]\n") + c.key + "=3.4e38\n"));
  EXPECT_EQ(SingleKeyValue(largest, c.key), 3.4e38f) << c.key;
}

// These defaults are what the loader gives a key that is missing or out of range; they match the
// defaults in the file-without-section test.
INSTANTIATE_TEST_SUITE_P(Keys, SingleKeysBeyondTheRange,
                         ::testing::Values(TSingleKeyCase{"L0", 100.0f}, TSingleKeyCase{"S0", 10.0f},
                                           TSingleKeyCase{"VR-Set", 9.0f}, TSingleKeyCase{"VK-Set", 19.0f},
                                           TSingleKeyCase{"ExitFBegr", 50.0f}, TSingleKeyCase{"ExitSBegr", 0.0f},
                                           TSingleKeyCase{"SetS0Range", 0.0f},
                                           TSingleKeyCase{"DriveBackSpeed", 20.0f},
                                           TSingleKeyCase{"FLimitSetup", 5.0f}),
                         [](const auto& info) {
                           // gtest accepts only letters, digits and underscores in a parameter
                           // name, so the hyphen in VR-Set and VK-Set is dropped.
                           std::string name = info.param.key;
                           std::erase(name, '-');
                           return name;
                         });

// A single that is not finite would be written as a text the reading
// refuses: the key is not written (the file keeps what it held), every other
// key is, and the save names the key it skipped.
TEST(TestParamFile, ASingleThatIsNotFiniteIsNotWrittenAndNamed) {
  // The old file holds L0 and S0 but no DriveBackSpeed. That lets the later load tell a skipped
  // key that keeps its old value from one that goes missing and reads its default.
  TTempFolder folder;
  const std::string file = folder.Write("a.tst", "[TestParam]\nL0=55\nS0=9\n");
  TTestParamFileContents c = Sample();
  c.TestParam.L0 = std::numeric_limits<float>::infinity();
  c.TestParam.DriveBackSpeed = std::numeric_limits<float>::quiet_NaN();
  // The save must throw; reaching the next line means it returned normally.
  try {
    SaveTestParamFile(file, c);
    ADD_FAILURE() << "the skipped keys are reported";
  } catch (const ETestParamValueError& e) {
    // The message quotes each skipped key, in the order the keys are written to the file.
    EXPECT_EQ(std::string(e.what()),
              "Wert au\xC3\x9F" "erhalb des zul\xC3\xA4ssigen Bereichs, nicht gespeichert: \"L0\" \"DriveBackSpeed\"");
  }
  const std::string text = ReadWholeFile(file);
  // Neither infinity nor NaN may reach the text in the lowercase spelling a stream would give it.
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  const TTestParamFileContents read = LoadTestParamFile(file);
  EXPECT_EQ(+read.TestParam.L0, 55.0f) << "the file keeps its earlier value";
  EXPECT_EQ(+read.TestParam.S0, 78.5f);
  EXPECT_EQ(+read.TestParam.DriveBackSpeed, 20.0f) << "missing, so the read default";
  EXPECT_EQ(read.BorderY, 40) << "the keys after it are written";
}

// The save writes a temporary file and renames it over the old one, so afterwards the folder must
// hold only the one file.
TEST(TestParamFile, WrittenWholeLeavingNoTemporaryFileTheListsWouldShow) {
  TTempFolder folder;
  folder.Write("a.tst", "[TestParam]\nL0=1\n");
  SaveTestParamFile(folder / "a.tst", Sample());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"a.tst"});
  // The temporary name of the atomic replace, ".a.tst.kx-tmp-XXXXXX", never matches the mask.
  EXPECT_FALSE(MatchesMask(BaseNameOf(TemporaryNameTemplateFor(folder / "a.tst")), kTestParamMask));
  EXPECT_FALSE(MatchesMask(".a.tst.kx-tmp-Ab12Cd", kTestParamMask));
}

TEST(TestParamFile, UnwritableFileThrowsAndKeepsTheOldOne) {
  TTempFolder folder;
  const std::string file = folder.Write("a.tst", "[TestParam]\nL0=1\n");
  ::chmod(folder.Path().c_str(), 0555);
  // With write permission gone from the folder, neither a temporary file nor the rename can be
  // made. The check runs unprivileged because root ignores permission bits. The lambda yields true
  // only if the save throws EIniFileError and the old contents are untouched.
  EXPECT_TRUE(RunUnprivileged([file] {
    try {
      SaveTestParamFile(file, Sample());
    } catch (const EIniFileError&) {
      return ReadWholeFile(file) == "[TestParam]\nL0=1\n";
    }
    return false;
  }));
}

TEST(TestParamFile, AReadOnlyFileIsRefusedWithNothingWritten) {
  TTempFolder folder;
  const std::string file = folder.Write("a.tst", "[TestParam]\nL0=1\n");
  ::chmod(file.c_str(), 0444);
  ::chmod(folder.Path().c_str(), 0777);  // a rename over it would be allowed
  const std::string path = folder.Path();
  // The folder would allow the rename, so the refusal must come from the file's own permissions.
  // The save must throw with the system's permission message, leave the contents as they were, and
  // add no second entry to the folder.
  EXPECT_TRUE(RunUnprivileged([file, path] {
    try {
      SaveTestParamFile(file, Sample());
    } catch (const EIniFileError& e) {
      int entries = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path)) ++entries;
      return ReadWholeFile(file) == "[TestParam]\nL0=1\n" && entries == 1 &&
             std::string(e.what()).find("Permission denied") != std::string::npos;
    }
    return false;
  }));
}

struct TFactoryCase {
  const char* name;
  std::string file;
  bool passwordSet;
  bool unlocked;
  bool locked;
};

class FactoryFileProtection : public ::testing::TestWithParam<TFactoryCase> {};

// A file is locked only when its base name begins with an underscore or a dollar sign, a password
// is set, and it has not been unlocked. A mark inside the name or on a folder, or an empty base
// name, leaves the file ordinary.
TEST_P(FactoryFileProtection, NeedsThePasswordOnlyWhileLockedAndSet) {
  const TFactoryCase& c = GetParam();
  EXPECT_EQ(FactoryFileLocked(c.file, c.passwordSet, c.unlocked), c.locked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryFileProtection,
    ::testing::Values(TFactoryCase{"UnderscoreLocked", "/p/test/_steel.tst", true, false, true},
                      TFactoryCase{"DollarLocked", "/p/test/$alu.tst", true, false, true},
                      TFactoryCase{"UnlockedOffered", "/p/test/_steel.tst", true, true, false},
                      TFactoryCase{"NoPasswordOffered", "/p/test/_steel.tst", false, false, false},
                      TFactoryCase{"MarkInsideTheNameIsOrdinary", "/p/test/my_$x.tst", true, false, false},
                      TFactoryCase{"MarkInTheFolderIsOrdinary", "/p/_test/x.tst", true, false, false},
                      TFactoryCase{"EmptyNameIsOrdinary", "/p/test/", true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct TSaveOfferCase {
  const char* name;
  // The folder check of the tapped file; only Usable leads to an offer.
  TFolderFileCheck check;
  std::string path;
  bool passwordSet;
  // expected
  bool offered;
  bool confirm;
  bool factory;
};

class SaveOffers : public ::testing::TestWithParam<TSaveOfferCase> {};

TEST_P(SaveOffers, ARefusedOrVanishedFileOffersNothing) {
  const TSaveOfferCase& c = GetParam();
  // The offer's target is the tapped path, or an empty string when nothing is offered. A usable
  // ordinary file gets the confirm button. A factory file gets the factory button instead while a
  // password is set, and counts as ordinary without one. A missing or refused file gets neither
  // button.
  const TSaveOffer offer = SaveOfferForTap({c.check, c.path, "why"}, c.passwordSet, false);
  EXPECT_EQ(offer.Target, c.offered ? c.path : std::string());
  EXPECT_EQ(offer.ConfirmButton, c.confirm);
  EXPECT_EQ(offer.FactoryButton, c.factory);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveOffers,
    ::testing::Values(TSaveOfferCase{"Usable", TFolderFileCheck::Usable, "/p/test/a.tst", true, true, true, false},
                      TSaveOfferCase{"FactoryLocked", TFolderFileCheck::Usable, "/p/test/_a.tst", true, true, false,
                                     true},
                      TSaveOfferCase{"FactoryWithoutPassword", TFolderFileCheck::Usable, "/p/test/_a.tst", false,
                                     true, true, false},
                      TSaveOfferCase{"Vanished", TFolderFileCheck::Missing, "/p/test/a.tst", true, false, false,
                                     false},
                      TSaveOfferCase{"Refused", TFolderFileCheck::Refused, "/p/test/link.tst", false, false, false,
                                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

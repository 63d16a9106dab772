/*
 * Checks TIniFile and the IniText helpers on real files, in a fresh temporary folder for each
 * test. Reads give back defaults for missing names or unreadable values, and names are trimmed and
 * compared without case. Writes either save at once or, with cached updates, wait for UpdateFile.
 * Saving changes only the lines written and keeps the byte order mark, comments, file mode and
 * each line's own end. The fixture takes the locale from the environment so that number parsing
 * and formatting are shown not to follow it, then resets it to "C". Two parameterised suites cover
 * how the last line and mixed line ends are written back.
 */
#include "platform/IniFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary working directory, under the locale of
// the environment (the locale rerun sets a decimal comma there).
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "");
    dir_.Enter();
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }

  // Binary mode keeps CR bytes exactly as given, which the line-end cases depend on.
  static void Put(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string Get(const std::string& name) { return ReadWholeFile(name); }
  // Listing the folder shows both that reads create no file and that a save leaves no temporary
  // file behind.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) names.push_back(entry.path().filename().string());
    return names;
  }

  TTempFolder dir_{"kx-ini"};
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsNotCreated) {
  {
    TIniFile ini("kx.ini");
    EXPECT_EQ(ini.ReadString("Simulation", "Filename", "none"), "none");
    EXPECT_EQ(ini.ReadInteger("Network", "IP1", 192), 192);
    EXPECT_EQ(ini.ReadFloat("Force", "F_Fac", 1.0), 1.0);
    EXPECT_TRUE(ini.ReadBool("Setup", "ToolDirection", true));
    EXPECT_FALSE(ini.SectionExists("Force"));
    EXPECT_TRUE(ini.ReadSections().empty());
  }
  // This is checked after the object is destroyed, so not even its destructor created the file.
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(IniFileTest, NamesAndValuesFollowTheTextRules) {
  // One text exercises every reading rule. The byte order mark is skipped, ';' lines are comments,
  // and a key before any section belongs to none. Blanks around names and values are removed. A
  // value wrapped in matching quotes of either kind loses them, while a lone quote stays. The
  // first '=' splits key from value, and CR LF ends lines as well.
  Put("a.ini",
      "\xEF\xBB\xBF"
      "; comment = not a key\n"
      "top=outside any section\n"
      "[ Force ]\n"
      "  F SetVal  =  120.5  \n"
      "Quoted=\"a b\"\n"
      "Single=' x '\n"
      "Unmatched=\"half\n"
      ";Hidden=1\n"
      "Empty=\n"
      "Eq=a=b\n"
      "[Other]\r\n"
      "Key=second\r\n");
  TIniFile ini("a.ini");
  struct TCase {
    const char* section;
    const char* key;
    const char* expected;
  };
  const TCase cases[] = {
      {"force", "f setval", "120.5"}, {"FORCE", "F SETVAL", "120.5"}, {"Force", "Quoted", "a b"},
      {"Force", "Single", " x "},     {"Force", "Unmatched", "\"half"}, {"Force", "Hidden", "<default>"},
      {"Force", "Empty", ""},         {"Force", "Eq", "a=b"},           {"Other", "key", "second"},
      {"Force", "top", "<default>"},  {"Missing", "Key", "<default>"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected) << c.section << "/" << c.key;
  }
  // Section names come back trimmed, in the spelling the file uses.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Force", "Other"}));
}

TEST_F(IniFileTest, TypedValuesFallBackToTheirDefaultWhenUnreadable) {
  struct TCase {
    const char* text;
    std::int32_t integer;  // default -99
    double real;           // default -99.5
    int boolean;           // default false = 0, true = 1, "default" = 2 (read once with each default)
  };
  // The boolean column, traced: true exactly when the text begins with '1' ("12", "1,5", "1 2"),
  // false for any other text ("2147483647", "true"), and the default only for an empty value.
  // Integers must be whole decimal numbers within int32, so "2147483648" falls back. Floats take a
  // point, an exponent or a leading point, but not a comma, inf, nan or hex. Quotes are removed
  // before parsing, so a quoted 42 reads as 42.
  const TCase cases[] = {
      {"12", 12, 12.0, 1},           {"-5", -5, -5.0, 0},         {"+7", 7, 7.0, 0},
      {"1.5", -99, 1.5, 1},          {"1,5", -99, -99.5, 1},      {"0.075", -99, 0.075, 0},
      {"1e3", -99, 1000.0, 1},       {"-2.5E-1", -99, -0.25, 0},  {".5", -99, 0.5, 0},
      {"", -99, -99.5, 2},           {"abc", -99, -99.5, 0},      {"true", -99, -99.5, 0},
      {"10", 10, 10.0, 1},           {"0", 0, 0.0, 0},            {"inf", -99, -99.5, 0},
      {"nan", -99, -99.5, 0},        {"--5", -99, -99.5, 0},      {"0x10", -99, -99.5, 0},
      {"2147483647", 2147483647, 2147483647.0, 0},                {"2147483648", -99, 2147483648.0, 0},
      {"-2147483648", -2147483647 - 1, -2147483648.0, 0},         {"1 2", -99, -99.5, 1},
      {"\"42\"", 42, 42.0, 0},
  };
  for (const TCase& c : cases) {
    // Each case gets a freshly written file and a new object, so nothing carries over from the
    // case before.
    Put("t.ini", std::string("[S]\nK=") + c.text + "\n");
    TIniFile ini("t.ini");
    EXPECT_EQ(ini.ReadInteger("S", "K", -99), c.integer) << c.text;
    EXPECT_EQ(ini.ReadFloat("S", "K", -99.5), c.real) << c.text;
    const bool withFalse = ini.ReadBool("S", "K", false);
    const bool withTrue = ini.ReadBool("S", "K", true);
    if (c.boolean == 2) {
      EXPECT_TRUE(!withFalse && withTrue) << c.text;
    } else {
      EXPECT_EQ(withFalse, c.boolean == 1) << c.text;
      EXPECT_EQ(withTrue, c.boolean == 1) << c.text;
    }
  }
}

TEST_F(IniFileTest, NumbersAreWrittenInGeneralFormatWithAPoint) {
  struct TCase {
    double value;
    const char* text;
  };
  // Values use fifteen significant digits in general format, with a point whatever the locale. For
  // example, 1/3 gives fifteen 3s, 123456789012345678 rounds to 1.23456789012346e+17, and 1e-7
  // keeps a two-digit exponent.
  const TCase cases[] = {
      {0.075, "0.075"}, {-5.0, "-5"}, {120.0, "120"}, {0.1, "0.1"}, {1.0 / 3.0, "0.333333333333333"},
      {123456789012345678.0, "1.23456789012346e+17"}, {1e-7, "1e-07"}, {0.0, "0"},
  };
  TIniFile ini("n.ini");
  for (const TCase& c : cases) {
    ini.WriteFloat("S", "F", c.value);
    EXPECT_EQ(ini.ReadString("S", "F", ""), c.text);
    EXPECT_EQ(IniText::FormatFloat(c.value), c.text);
  }
  ini.WriteInteger("S", "I", -2147483647 - 1);
  ini.WriteBool("S", "B", true);
  ini.WriteBool("S", "C", false);
  // F holds only the last value written, 0, because each WriteFloat replaced the same line. A new
  // file gets LF ends, bools are written as 1 and 0, and the smallest int32 is written in full.
  EXPECT_EQ(Get("n.ini"), "[S]\nF=0\nI=-2147483648\nB=1\nC=0\n");
}

TEST_F(IniFileTest, FloatsSurviveARoundTripToFifteenDigits) {
  // The values are tiny, huge and fifteen-digit ones. Reading back must land within a relative
  // 1e-14, and formatting the read value again must give the same text.
  const double values[] = {1.0 / 3.0, -0.000123456789012345, 98765.4321012345, 2.5e-300, 1.7e300};
  for (double value : values) {
    {
      TIniFile ini("r.ini");
      ini.WriteFloat("S", "F", value);
    }
    TIniFile ini("r.ini");
    const double read = ini.ReadFloat("S", "F", 0.0);
    EXPECT_NEAR(read, value, std::abs(value) * 1e-14) << IniText::FormatFloat(value);
    EXPECT_EQ(IniText::FormatFloat(read), IniText::FormatFloat(value));
  }
}

TEST_F(IniFileTest, SaveKeepsEverythingNotWritten) {
  const std::string before =
      "\xEF\xBB\xBF"
      "; factory settings\r\n"
      "[force]\r\n"
      "f_fac = 2.5\r\n"
      "; calibrated 2026\r\n"
      "Zeta=9\r\n"
      "\r\n"
      "[Foreign]\r\n"
      "Whatever = keep me\r\n";
  Put("kx.ini", before);
  ::chmod("kx.ini", 0640);
  {
    TIniFile ini("kx.ini");
    ini.WriteFloat("Force", "F_Fac", 1.5);
    ini.WriteFloat("Force", "F SetVal", 120);
    ini.WriteInteger("Network", "IP1", 10);
  }
  // The result, traced: the existing line keeps its name as the file spells it, 'f_fac', but loses
  // the blanks around '='. The new key goes after the section's last key and before its blank
  // line. The new section is appended after an empty line, and every added line takes CR LF from
  // the first line.
  EXPECT_EQ(Get("kx.ini"),
            "\xEF\xBB\xBF"
            "; factory settings\r\n"
            "[force]\r\n"
            "f_fac=1.5\r\n"
            "; calibrated 2026\r\n"
            "Zeta=9\r\n"
            "F SetVal=120\r\n"
            "\r\n"
            "[Foreign]\r\n"
            "Whatever = keep me\r\n"
            "\r\n"
            "[Network]\r\n"
            "IP1=10\r\n");
  struct stat info {};
  ASSERT_EQ(::stat("kx.ini", &info), 0);
  // The mode set before the save is still in place after it.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kx.ini"});
}

// A name is looked up as it is written, trimmed: written twice with blanks
// it stays one line, and it reads back with or without its blanks.
TEST_F(IniFileTest, NamesWithBlanksAreWrittenOnceAndReadBack) {
  struct TCase {
    const char* section;
    const char* key;
  };
  // Each case spells the names with blanks around them. All three writes must hit the one trimmed
  // line, so the last value, 3.5, is what gets read.
  const TCase cases[] = {
      {" Force ", "F_Fac"}, {"Force", " F_Fac "}, {"\tForce", "F_Fac\t"}, {"  Force  ", "  F_Fac  "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("[") + c.section + "] " + c.key);
    fs::remove("b.ini");
    {
      TIniFile ini("b.ini");
      ini.WriteFloat(c.section, c.key, 1.5);
      ini.WriteFloat(c.section, c.key, 2.5);
      ini.WriteFloat("Force", "F_Fac", 3.5);
      EXPECT_EQ(ini.ReadFloat(c.section, c.key, 0.0), 3.5);
      EXPECT_TRUE(ini.ValueExists(c.section, c.key));
      EXPECT_TRUE(ini.SectionExists(c.section));
    }
    // The file holds the names trimmed, written only once.
    EXPECT_EQ(Get("b.ini"), "[Force]\nF_Fac=3.5\n");
    TIniFile reread("b.ini");
    EXPECT_EQ(reread.ReadFloat(c.section, c.key, 0.0), 3.5);
    // Deleting with the blank-padded names removes the trimmed key.
    reread.DeleteKey(c.section, c.key);
    EXPECT_FALSE(reread.ValueExists("Force", "F_Fac"));
  }
}

TEST_F(IniFileTest, UnchangedValuesDoNotRewriteTheFile) {
  Put("kx.ini", "[S]\nK = 1\nL=2\n");
  {
    TIniFile ini("kx.ini");
    ini.WriteInteger("S", "L", 2);
  }
  // Writing a value equal to the stored one leaves the file alone, so 'K = 1' keeps its blanks.
  EXPECT_EQ(Get("kx.ini"), "[S]\nK = 1\nL=2\n");
}

TEST_F(IniFileTest, WritesReachTheDiskAtOnceUnlessCached) {
  TIniFile writer("w.ini");
  writer.WriteString("A", "x", "1");
  EXPECT_EQ(TIniFile("w.ini").ReadString("A", "x", ""), "1");

  // From here on, writes stay in memory. A second object reads the disk and does not see y until
  // UpdateFile.
  writer.SetCacheUpdates(true);
  writer.WriteString("A", "y", "2");
  EXPECT_FALSE(TIniFile("w.ini").ValueExists("A", "y"));
  writer.UpdateFile();
  EXPECT_EQ(Get("w.ini"), "[A]\nx=1\ny=2\n");
}

TEST_F(IniFileTest, SectionListsAndRemoval) {
  Put("s.ini", "[A]\nk1=1\nK2=\"two\"\nk1=again\n\n[B]\nb=1\n\n[C]\nc=1\n");
  TIniFile ini("s.ini");
  // A repeated key is listed at each of its entries, in the file's spelling. ReadSectionValues
  // strips the quotes just as ReadString does.
  EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"k1", "K2", "k1"}));
  EXPECT_EQ(ini.ReadSectionValues("A"),
            (std::vector<std::pair<std::string, std::string>>{{"k1", "1"}, {"K2", "two"}, {"k1", "again"}}));
  EXPECT_EQ(ini.ReadString("A", "K1", ""), "1") << "the first entry of a repeated key counts";
  EXPECT_TRUE(ini.SectionExists("b"));
  EXPECT_TRUE(ini.ValueExists("c", "C"));
  EXPECT_FALSE(ini.ValueExists("c", "d"));
  EXPECT_TRUE(ini.ReadSection("none").empty());

  // EraseSection removes the header, its keys and the blank line after them. DeleteKey finds 'K2'
  // without regard to case.
  ini.EraseSection("B");
  ini.DeleteKey("A", "k2");
  EXPECT_FALSE(ini.SectionExists("B"));
  EXPECT_EQ(Get("s.ini"), "[A]\nk1=1\nk1=again\n\n[C]\nc=1\n");
}

// A section given twice: every block in file order, and a key's value is
// its first entry in any of them.
TEST_F(IniFileTest, ASectionGivenTwiceIsListedByBlockAndReadAsOne) {
  Put("s.ini", "[Force]\nF_Fac=2\n[Drive]\nX=1\n[force]\nMaximumForce=80\nF_Fac=3\n");
  TIniFile ini("s.ini");
  using TBlocks = std::vector<std::pair<std::string, std::vector<std::string>>>;
  // ReadSectionBlocks lists each header as written, with its own keys. ReadSections lists a name
  // only once, spelt as first seen.
  EXPECT_EQ(ini.ReadSectionBlocks(),
            (TBlocks{{"Force", {"F_Fac"}}, {"Drive", {"X"}}, {"force", {"MaximumForce", "F_Fac"}}}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Force", "Drive"}));
  EXPECT_EQ(ini.ReadString("Force", "MaximumForce", ""), "80");
  EXPECT_EQ(ini.ReadString("Force", "F_Fac", ""), "2");
  // The write finds the existing entry in the second block and changes it there, rather than
  // adding a new entry to the first block.
  ini.WriteString("Force", "maximumforce", "90");
  EXPECT_EQ(Get("s.ini"), "[Force]\nF_Fac=2\n[Drive]\nX=1\n[force]\nMaximumForce=90\nF_Fac=3\n");
}

struct TLineEndCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  std::string after;
};

class IniFileLastLine : public ::testing::TestWithParam<TLineEndCase> {
 protected:
  void SetUp() override { dir_.Enter(); }
  TTempFolder dir_{"kx-ini"};
};

TEST_P(IniFileLastLine, EndsAsTheFileEnded) {
  const TLineEndCase& c = GetParam();
  // Whether the file ended with a line end is kept: the line written last ends as the old last
  // line did. So '[A]\nx=1' plus a new section B gives '[A]\nx=1\n\n[B]\ny=2'.
  std::ofstream("e.ini", std::ios::binary) << c.before;
  TIniFile("e.ini").WriteString(c.section, c.key, "2");
  EXPECT_EQ(ReadWholeFile("e.ini"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileLastLine,
    ::testing::Values(TLineEndCase{"ChangedLastLine", "[A]\nx=1", "A", "x", "[A]\nx=2"},
                      TLineEndCase{"KeyAfterTheLastLine", "[A]\nx=1", "A", "y", "[A]\nx=1\ny=2"},
                      TLineEndCase{"SectionAfterTheLastLine", "[A]\nx=1", "B", "y", "[A]\nx=1\n\n[B]\ny=2"},
                      TLineEndCase{"KeyBeforeTheLastSection", "[A]\nx=1\n[B]\nz=1", "A", "y",
                                   "[A]\nx=1\ny=2\n[B]\nz=1"},
                      TLineEndCase{"CrLfWithout", "[A]\r\nx=1", "A", "y", "[A]\r\nx=1\r\ny=2"},
                      TLineEndCase{"WithLineEndKeepsIt", "[A]\nx=1\n", "A", "y", "[A]\nx=1\ny=2\n"},
                      TLineEndCase{"NewFileEndsWithOne", "", "A", "y", "[A]\ny=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every line end reads as one (CR LF, LF, a lone CR); each line read keeps
// its own end when the file is written back, an added line takes the end
// of the first line.
struct TMixedEndsCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;
  std::string readBefore;  // the key's value before the write, "-" when missing
  std::string after;
};

class IniFileLineEnds : public ::testing::TestWithParam<TMixedEndsCase> {
 protected:
  void SetUp() override { dir_.Enter(); }
  TTempFolder dir_{"kx-ini"};
};

TEST_P(IniFileLineEnds, ReadAsLinesAndWrittenBackWithTheirOwnEnds) {
  const TMixedEndsCase& c = GetParam();
  std::ofstream("e.ini", std::ios::binary) << c.before;
  TIniFile ini("e.ini");
  // Reading first shows that lone CRs split the lines; '-' marks a key that was not found.
  EXPECT_EQ(ini.ReadString(c.section, c.key, "-"), c.readBefore);
  ini.WriteString(c.section, c.key, "2");
  EXPECT_EQ(ReadWholeFile("e.ini"), c.after);
}

// In AddedTakesTheFirstLinesEnd, the new line y follows z and ends with CR LF, the first line's
// end, while z keeps its lone CR.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileLineEnds,
    ::testing::Values(
        TMixedEndsCase{"LoneCRChanged", "[A]\rx=1\ry=1\r", "A", "y", "1", "[A]\rx=1\ry=2\r"},
        TMixedEndsCase{"LoneCRAdded", "[A]\rx=1\r", "A", "y", "-", "[A]\rx=1\ry=2\r"},
        TMixedEndsCase{"LoneCRNewSection", "[A]\rx=1\r", "B", "y", "-", "[A]\rx=1\r\r[B]\ry=2\r"},
        TMixedEndsCase{"MixedKeptPerLine", "[A]\r\nx=1\ny=1\rz=1\r\n", "A", "y", "1",
                       "[A]\r\nx=1\ny=2\rz=1\r\n"},
        TMixedEndsCase{"AddedTakesTheFirstLinesEnd", "[A]\r\nx=1\nz=1\r", "A", "y", "-",
                       "[A]\r\nx=1\nz=1\ry=2\r\n"},
        TMixedEndsCase{"LoneCRWithoutFinalEnd", "[A]\rx=1", "A", "y", "-", "[A]\rx=1\ry=2"},
        TMixedEndsCase{"ByteOrderMarkAndLoneCR", "\xEF\xBB\xBF[A]\rx=1\r", "A", "x", "1",
                       "\xEF\xBB\xBF[A]\rx=2\r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniText, AKeyLineThatWouldReadAsASectionHeaderIsKnown) {
  const struct {
    const char* key;
    const char* value;
    bool header;
  } cases[] = {{"[a", "b]", true},   {" [a", "b] ", true}, {"[a", "b", false},
               {"a", "b]", false},    {"[a", "", false},    {"a[", "]", false},
               {"[", "]", true}};
  TTempFolder dir{"kx-ini"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // The helper returns true when the trimmed line key=value would start with '[' and end with
    // ']'. For example, '[a' with 'b]' does, while '[a' with an empty value gives '[a=' and does
    // not.
    EXPECT_EQ(IniText::KeyLineReadsAsSection(c.key, c.value), c.header);
    // What it foretells: the written key is gone when the file is read again.
    const std::string file = dir / "h.ini";
    fs::remove(file);
    TIniFile(file).WriteString("S", c.key, c.value);
    // Such a key is written, but on rereading its line counts as a section header, so the key is
    // missing.
    EXPECT_EQ(TIniFile(file).ValueExists("S", c.key), !c.header);
  }
}

TEST_F(IniFileTest, UnreadableOrUnwritableFilesRaise) {
  fs::create_directory("folder.ini");
  // A folder in the file's place fails already at construction, while a missing parent folder only
  // fails at the first write.
  EXPECT_THROW(TIniFile("folder.ini"), EIniFileError);

  TIniFile missingFolder("no/such/folder/x.ini");
  EXPECT_THROW(missingFolder.WriteString("A", "k", "v"), EIniFileError);

  Put("gone.ini", "[A]\nk=1\n");
  TIniFile ini("gone.ini");
  ini.SetCacheUpdates(true);
  ini.WriteString("A", "k", "2");
  // A non-empty folder in its place makes the final rename fail.
  fs::remove("gone.ini");
  fs::create_directory("gone.ini");
  Put("gone.ini/inside", "");
  EXPECT_THROW(ini.UpdateFile(), EIniFileError);
  std::vector<std::string> entries = FolderEntries();
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"folder.ini", "gone.ini"})) << "no temporary file left behind";
  fs::remove_all("gone.ini");
}

}  // namespace

/*
 * Tests the simulation replay: splitting a tab-separated line into fields, reading path and force
 * from one line, stepping a loaded file one line per call, the status panel and its caption, the
 * force the limits compare while replaying, and loading a file from below the program folder,
 * whole or a slice at a time. A load yields a TSimFileLoad whose lines StartReplay moves into a
 * TSimulationState. ReplayNextLine then advances that state's SimLine, and StopOrRestartReplay
 * acts on it when clicked. The file tests work in a temporary folder whose bin subfolder is passed
 * as the program folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "app/machine/ForceLimits.h"
#include "app/machine/Simulation.h"
#include "tests/support/TempFolder.h"

namespace {

// ---------------------------------------------------------------------------
// Splitting a line

struct TSplitCase {
  const char* Name;
  std::string Rest;
  std::string FieldBefore;
  bool Trim;
  bool ClearRest;
  bool Found;
  std::string Field;
  std::string RestAfter;
};

class SplitFirstRule : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitFirstRule, TakesTheFieldBeforeTheDelimiterOffTheFront) {
  const TSplitCase& c = GetParam();
  std::string rest = c.Rest;
  std::string field = c.FieldBefore;
  // SplitFirst returns whether the delimiter was found. Without it, a non-empty rest becomes the
  // field and is cleared only when ClearRest is set; an empty rest leaves the field as it was
  // apart from trimming. Trimming takes off spaces only, so a vertical tab or form feed stays.
  EXPECT_EQ(SplitFirst("\t", rest, field, c.Trim, c.ClearRest), c.Found);
  EXPECT_EQ(field, c.Field);
  EXPECT_EQ(rest, c.RestAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFirstRule,
    testing::Values(
        TSplitCase{"FieldThenRest", "12\t34\t", "old", false, false, true, "12", "34\t"},
        TSplitCase{"EmptyFieldBeforeTab", "\tx", "old", false, false, true, "", "x"},
        TSplitCase{"TrimRemovesBlanksOnly", "  1 2  \tx", "", true, true, true, "1 2", "x"},
        TSplitCase{"TrimKeepsOtherWhiteSpace", "\v1\f \t", "", true, true, true, "\v1\f", ""},
        TSplitCase{"NoDelimiterTakesRest", "abc", "old", false, false, false, "abc", "abc"},
        TSplitCase{"NoDelimiterClearsRest", "abc", "old", false, true, false, "abc", ""},
        TSplitCase{"NoDelimiterTrimmed", " abc ", "", true, true, false, "abc", ""},
        TSplitCase{"EmptyRestKeepsField", "", "kept", false, true, false, "kept", ""},
        TSplitCase{"EmptyRestStillTrimsField", "", "  kept ", true, true, false, "kept", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SplitFirstTrimRule, TrimsAndClearsTheRest) {
  std::string rest = " 7 ";
  std::string field;
  // SplitFirstTrim is the trimming, rest-clearing form, so a lone field with no tab comes back
  // trimmed and the rest empty.
  EXPECT_FALSE(SplitFirstTrim("\t", rest, field));
  EXPECT_EQ(field, "7");
  EXPECT_EQ(rest, "");
}

TEST(SplitFirstRule, ALongerDelimiterGoesWholeWithTheField) {
  std::string rest = "a; b; c";
  std::string field;
  // The whole two-character delimiter is removed, so the next field starts at b with no leading
  // blank.
  EXPECT_TRUE(SplitFirst("; ", rest, field, false, false));
  EXPECT_EQ(field, "a");
  EXPECT_EQ(rest, "b; c");
}

// ---------------------------------------------------------------------------
// One line of a simulation file

struct TLineCase {
  const char* Name;
  std::string Line;
  std::optional<float> Path;
  std::optional<float> Force;
};

class SimulationLine : public testing::TestWithParam<TLineCase> {};

TEST_P(SimulationLine, GivesThePathAndForceItsFieldsHold) {
  const TLineCase& c = GetParam();
  // The first tab-ended field gives the path and the second the force; a field not ended by a tab
  // gives nothing, and a path that fails skips the force.
  const TSimRecord record = ParseSimulationLine(c.Line);
  EXPECT_EQ(record.Path, c.Path);
  EXPECT_EQ(record.Force, c.Force);
}

// A comma reads as a decimal point, but a second comma spoils the number; only spaces are trimmed.
// Text after the digits, infinities, NaN and values that overflow single precision, such as 1e39,
// are refused, while 3.4e38 still fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimulationLine,
    testing::Values(
        TLineCase{"CommasAsPointsBothFieldsEnded", "12,5\t3,75\t", 12.5f, 3.75f},
        TLineCase{"NoFinalTabOnlyThePath", "12,5\t3,75", 12.5f, std::nullopt},
        TLineCase{"BlanksTrimmedForceNotANumber", " 12.5 \tx\t", 12.5f, std::nullopt},
        TLineCase{"SecondCommaSpoilsThePathAndSkipsTheForce", "1,2,3\t4\t", std::nullopt, std::nullopt},
        TLineCase{"NoTabAtAll", "12.5", std::nullopt, std::nullopt},
        TLineCase{"EmptyLine", "", std::nullopt, std::nullopt},
        TLineCase{"EmptyPathFieldSkipsTheForce", "\t3\t", std::nullopt, std::nullopt},
        TLineCase{"EmptyForceField", "3\t\t", 3.0f, std::nullopt},
        TLineCase{"FurtherFieldsIgnored", "-1.5\t-20\t99\tjunk", -1.5f, -20.0f},
        TLineCase{"ExponentAndSign", "+2e1\t-1E-1\t", 20.0f, -0.1f},
        TLineCase{"TabInsideBlanksIsNotTrimmed", "1\t\v2\t", 1.0f, std::nullopt},
        TLineCase{"TrailingTextAfterNumber", "1mm\t2\t", std::nullopt, std::nullopt},
        TLineCase{"CarriageReturnIsPartOfTheField", "1\t2\r", 1.0f, std::nullopt},
        TLineCase{"ValuesTakenAsTheyAre", "0,001\t1000,25\t", 0.001f, 1000.25f},
        TLineCase{"InfinitePathSkipsTheForce", "inf\t2\t", std::nullopt, std::nullopt},
        TLineCase{"NotANumberPathSkipsTheForce", "NaN\t2\t", std::nullopt, std::nullopt},
        TLineCase{"NegativeInfinitePathSkipsTheForce", "-Inf\t2\t", std::nullopt, std::nullopt},
        TLineCase{"InfiniteForceAfterAPath", "1\t+INF\t", 1.0f, std::nullopt},
        TLineCase{"NotANumberForceAfterAPath", "1\t nan \t", 1.0f, std::nullopt},
        TLineCase{"BeyondSinglePrecisionIsInfiniteToo", "1\t1e39\t", 1.0f, std::nullopt},
        TLineCase{"LargestSingleStillTaken", "3,4e38\t-3.4E38\t", 3.4e38f, -3.4e38f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SimulationLine, AFailedFieldLeavesTheValueAsItWas) {
  std::string line = "abc\t";
  float value = 4.5f;
  // The field is taken off the line even when it is not a number, so the caller moves on to the
  // next field.
  EXPECT_FALSE(ParseNextField(line, value));
  EXPECT_EQ(value, 4.5f);
  EXPECT_EQ(line, "");
}

TEST(SimulationLine, ANumberIsStoredInSinglePrecision) {
  std::string line = "0.1\t";
  float value = 0.0f;
  ASSERT_TRUE(ParseNextField(line, value));
  // Compared with the float nearest 0.1 rather than the double, as the parse ends in single
  // precision.
  EXPECT_EQ(value, static_cast<float>(0.1));
}

// ---------------------------------------------------------------------------
// The replay, second by second

TSimulationState Loaded(std::initializer_list<std::string> lines) {
  TSimulationState s;
  TSimFileLoad file;
  for (const std::string& line : lines) file.Lines.Add(line);
  StartReplay(s, std::move(file));
  return s;
}

TEST(Replay, AHeaderAndTwoLinesReplayOneASecondThenEnd) {
  TSimulationState s = Loaded({"s\tF\t", "1\t10\t", "2\t20\t"});
  ASSERT_TRUE(s.Simulating);
  auto first = ReplayNextLine(s, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Path, 1.0f);
  EXPECT_EQ(first->Force, 10.0f);
  auto second = ReplayNextLine(s, false);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Path, 2.0f);
  EXPECT_EQ(s.SimLine, 2);
  // After the last line, a replay that is not endless returns nothing and stops itself.
  EXPECT_FALSE(ReplayNextLine(s, false));
  EXPECT_FALSE(s.Simulating);
}

TEST(Replay, EndlessWaitsOneSecondThenStartsAgainWithLineOne) {
  TSimulationState s = Loaded({"header", "1\t10\t", "2\t20\t"});
  ReplayNextLine(s, true);
  ReplayNextLine(s, true);
  EXPECT_FALSE(ReplayNextLine(s, true));  // the tick at the end replays nothing
  EXPECT_TRUE(s.Simulating);
  // In endless mode the step at the end resets SimLine to 0 and keeps Simulating, so the next step
  // starts over at the first data line.
  EXPECT_EQ(s.SimLine, 0);
  auto again = ReplayNextLine(s, true);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Path, 1.0f);
}

TEST(Replay, AFileOfFewerThanThreeLinesStartsNone) {
  EXPECT_FALSE(Loaded({}).Simulating);
  EXPECT_FALSE(Loaded({"header"}).Simulating);
  EXPECT_FALSE(Loaded({"header", "1\t2\t"}).Simulating);
  EXPECT_TRUE(Loaded({"header", "1\t2\t", "3\t4\t"}).Simulating);
}

TEST(Replay, AFailedLoadStartsNoneAndKeepsTheLinesItHad) {
  TSimulationState s = Loaded({"h", "1\t1\t", "2\t2\t"});
  s.Simulating = false;
  s.SimLine = 2;
  TSimFileLoad failed;
  failed.Message = "unreadable";
  // A load with a message is a failure: it stops the replay and resets SimLine but leaves SimLines
  // as they were, here the three lines from before.
  StartReplay(s, std::move(failed));
  EXPECT_FALSE(s.Simulating);
  EXPECT_EQ(s.SimLine, 0);
  EXPECT_EQ(s.SimLines.Count(), 3);
}

struct TClickCase {
  std::int32_t SimLine;
  bool StillSimulating;
  std::int32_t SimLineAfter;
};

class ReplayClick : public testing::TestWithParam<TClickCase> {};

TEST_P(ReplayClick, StopsWithinTheFirstThreeLinesAndRestartsLater) {
  TSimulationState s = Loaded({"h", "1\t1\t", "2\t2\t", "3\t3\t", "4\t4\t", "5\t5\t", "6\t6\t"});
  s.SimLine = GetParam().SimLine;
  StopOrRestartReplay(s);
  EXPECT_EQ(s.Simulating, GetParam().StillSimulating);
  EXPECT_EQ(s.SimLine, GetParam().SimLineAfter);
}

// A click at SimLine 0 to 2 stops the replay and keeps the position; from 3 on it restarts from 0
// and the replay goes on.
INSTANTIATE_TEST_SUITE_P(Cases, ReplayClick,
                         testing::Values(TClickCase{0, false, 0}, TClickCase{2, false, 2}, TClickCase{3, true, 0},
                                         TClickCase{5, true, 0}));

// ---------------------------------------------------------------------------
// The status panel

struct TPanelShownCase {
  std::int32_t SimIfFail;
  bool NoContact;
  bool Shown;
  bool Simulating = false;
};

class SimulationPanel : public testing::TestWithParam<TPanelShownCase> {};

TEST_P(SimulationPanel, ShowsAlwaysOrWithoutHardwareOrWhileReplaying) {
  EXPECT_EQ(SimulationPanelShown(GetParam().SimIfFail, GetParam().NoContact, GetParam().Simulating), GetParam().Shown);
}

// SimIfFail 1 shows the panel with or without contact, 0 shows it only without contact and -1 not
// at all; a running replay shows it even for 0 with contact and for -1.
INSTANTIATE_TEST_SUITE_P(Cases, SimulationPanel,
                         testing::Values(TPanelShownCase{1, false, true}, TPanelShownCase{1, true, true},
                                         TPanelShownCase{0, true, true}, TPanelShownCase{0, false, false},
                                         TPanelShownCase{-1, true, false}, TPanelShownCase{0, false, true, true},
                                         TPanelShownCase{-1, false, true, true}));

TEST(SimulationPanelCaption, SaysStartWhenIdleAndTheWholePercentWhileReplaying) {
  TSimulationState s;
  EXPECT_EQ(SimulationPanelCaption(s), "Simulation Start");
  s = Loaded({"h", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});  // 11 lines
  EXPECT_EQ(SimulationPanelCaption(s), "Simulation 0%");
  s.SimLine = 1;
  // The percent is SimLine × 100 / line count, truncated: 1 × 100 / 11 = 9.09 gives 9 and 10 × 100
  // / 11 = 90.9 gives 90.
  EXPECT_EQ(SimulationPanelCaption(s), "Simulation 9%");
  s.SimLine = 10;
  EXPECT_EQ(SimulationPanelCaption(s), "Simulation 90%");  // the last line of 11 is 90 %
}

// ---------------------------------------------------------------------------
// The force the limits compare

struct TLimitForceCase {
  float Force;
  float Measured;
  bool Simulating;
  float Expected;
};

class LimitForce : public testing::TestWithParam<TLimitForceCase> {};

TEST_P(LimitForce, AReplayNeverHidesARealOverload) {
  const TLimitForceCase& c = GetParam();
  EXPECT_EQ(ForceMagnitudeForLimits(c.Force, c.Measured, c.Simulating), c.Expected);
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

// While replaying, the larger magnitude of the replayed and the measured force is compared, and a
// NaN on either side is passed over.
INSTANTIATE_TEST_SUITE_P(Cases, LimitForce,
                         testing::Values(TLimitForceCase{-3.0f, 50.0f, false, 3.0f},  // not replaying: the force alone
                                         TLimitForceCase{3.0f, -50.0f, true, 50.0f},  // the real force is larger
                                         TLimitForceCase{-60.0f, 2.0f, true, 60.0f},  // the replayed one is larger
                                         TLimitForceCase{NaN, 50.0f, true, 50.0f}));  // a replayed NaN hides nothing

TEST(LimitForce, ARealNaNDoesNotHideTheReplayedForce) {
  EXPECT_EQ(ForceMagnitudeForLimits(7.0f, NaN, true), 7.0f);
}

TEST(DeviceValues, CountBesideAReplayOnlyWhileTheDeviceSendsRecords) {
  EXPECT_TRUE(DeviceValuesBesideReplay(true, false));
  EXPECT_FALSE(DeviceValuesBesideReplay(true, true));    // "keine Hardware": the device's values are old
  EXPECT_FALSE(DeviceValuesBesideReplay(false, false));  // no replay: they are the shown ones
  EXPECT_FALSE(DeviceValuesBesideReplay(false, true));
}

// ---------------------------------------------------------------------------
// The file

class SimulationFile : public testing::Test {
 protected:
  // root_ is declared before programDir_, so it is built first and its Path is ready here;
  // swapping the two members would read a folder not yet made.
  SimulationFile() : programDir_(root_.Path() + "/bin/") {
    std::filesystem::create_directories(root_ / "bin/curves");
  }
  void Write(const std::string& relative, const std::string& content) { root_.Write(relative, content); }
  std::filesystem::path At(const std::string& relative) const { return root_ / relative; }
  TTempFolder root_{"kx-sim"};
  std::string programDir_;
};

TEST_F(SimulationFile, ReadsTheLinesOfAFileInTheProgramFolder) {
  // Mixes CR LF, LF and a last line without a break; each ends a line and none of the break
  // characters stays in it.
  Write("bin/a.tab", "header\r\n1\t2\t\r\n3\t4\t\n5\t6\t");
  const TSimFileLoad load = LoadSimulationFile(programDir_, "a.tab");
  ASSERT_TRUE(load.Ok()) << load.Message;
  EXPECT_EQ(load.Lines.Lines(), (std::vector<std::string>{"header", "1\t2\t", "3\t4\t", "5\t6\t"}));
}

TEST_F(SimulationFile, ReadsAFileInAFolderBelowTheProgramFolder) {
  Write("bin/curves/b.tab", "h\n1\t2\t\n");
  EXPECT_TRUE(LoadSimulationFile(programDir_, "curves/b.tab").Ok());
  // A backslash separates folders just as a slash does.
  EXPECT_TRUE(LoadSimulationFile(programDir_, "curves\\b.tab").Ok());
}

struct TNameCase {
  const char* Name;
  std::string FileName;
  bool Inside;
};

class SimulationFileName : public testing::TestWithParam<TNameCase> {};

TEST_P(SimulationFileName, StaysInsideTheProgramFolder) {
  EXPECT_EQ(SimulationFileNameInside(GetParam().FileName), GetParam().Inside);
}

// Empty names, absolute paths with either separator and any .. component, even at the end or after
// a folder, are outside; dots inside a name and a . folder are not.
INSTANTIATE_TEST_SUITE_P(Cases, SimulationFileName,
                         testing::Values(TNameCase{"Plain", "a.tab", true}, TNameCase{"Below", "x/a.tab", true},
                                         TNameCase{"DotsInAName", "a..tab", true},
                                         TNameCase{"DotFolder", "./a.tab", true},
                                         TNameCase{"Empty", "", false}, TNameCase{"Absolute", "/etc/passwd", false},
                                         TNameCase{"AbsoluteBackslash", "\\etc\\passwd", false},
                                         TNameCase{"Up", "../a.tab", false}, TNameCase{"UpInside", "x/../../a.tab", false},
                                         TNameCase{"UpBackslash", "x\\..\\a.tab", false},
                                         TNameCase{"UpAtTheEnd", "x/..", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SimulationFile, ANameOutsideIsNotReadEvenWhenTheFileExists) {
  Write("outside.tab", "h\n1\t2\t\n3\t4\t\n");
  // The file exists one level up, so only the name check can refuse it, and no lines are loaded.
  const TSimFileLoad load = LoadSimulationFile(programDir_, "../outside.tab");
  EXPECT_FALSE(load.Ok());
  EXPECT_NE(load.Message.find("nicht im Programmordner"), std::string::npos) << load.Message;
  EXPECT_EQ(load.Lines.Count(), 0);
}

TEST_F(SimulationFile, EachFailureSaysWhatHappened) {
  std::filesystem::create_directories(At("bin/folder.tab"));
  // A named pipe and a folder both carry the .tab name but are not regular files.
  ASSERT_EQ(mkfifo(At("bin/pipe.tab").c_str(), 0600), 0);
  {
    std::ofstream big(At("bin/big.tab"), std::ios::binary);
    // Seeking to SimulationFileMaxBytes and writing one byte makes a file of the bound plus one
    // without writing the bytes in between.
    big.seekp(SimulationFileMaxBytes);
    big.put('\n');  // one byte over the bound
  }
  std::string line(1023, 'x');
  line += '\n';
  std::string limit;
  while (limit.size() < static_cast<std::size_t>(SimulationFileMaxBytes)) limit += line;
  Write("bin/limit.tab", limit);

  struct TRow {
    std::string Name;
    std::string Says;
  };
  for (const TRow& row : {TRow{"", "Keine Simulationsdatei"}, TRow{"none.tab", "nicht vorhanden"},
                          TRow{"folder.tab", "keine Datei"}, TRow{"pipe.tab", "keine Datei"},
                          TRow{"big.tab", "größer als 16 MiB"}}) {
    const TSimFileLoad load = LoadSimulationFile(programDir_, row.Name);
    EXPECT_FALSE(load.Ok()) << row.Name;
    EXPECT_NE(load.Message.find(row.Says), std::string::npos) << row.Name << ": " << load.Message;
  }
  EXPECT_TRUE(LoadSimulationFile(programDir_, "limit.tab").Ok());  // exactly 16 MiB is read
}

TEST_F(SimulationFile, MoreThanAMillionLinesAreRefusedAndSaidSo) {
  // Each newline ends one empty line, so this file has exactly SimulationFileMaxLines lines and is
  // still taken.
  Write("bin/million.tab", std::string(SimulationFileMaxLines, '\n'));
  // A last line without a break is still a line, which puts this file one over the bound.
  Write("bin/over.tab", std::string(SimulationFileMaxLines, '\n') + "last line without break");
  // One CR LF line, then twice the bound in LF lines, so the count must also hold when the two
  // kinds of break are mixed.
  Write("bin/overcrlf.tab", std::string("\r\n") + std::string(SimulationFileMaxLines * 2, '\n'));
  const TSimFileLoad million = LoadSimulationFile(programDir_, "million.tab");
  ASSERT_TRUE(million.Ok()) << million.Message;
  EXPECT_EQ(million.Lines.Count(), SimulationFileMaxLines);
  for (const char* name : {"over.tab", "overcrlf.tab"}) {
    const TSimFileLoad over = LoadSimulationFile(programDir_, name);
    EXPECT_FALSE(over.Ok()) << name;
    EXPECT_EQ(over.Lines.Count(), 0) << name;
    // A refused file loads no lines, and the message names the file and the page on which to
    // choose another.
    EXPECT_EQ(over.Message, "Simulationsdatei \"" + std::string(name) +
                                "\" hat mehr als 1.000.000 Zeilen und wird nicht geladen: bitte auf der Seite "
                                "\"Simulation\" mit \"Auswaehlen\" eine Datei wählen.");
  }
}

// A slice at a time the loader gives the lines the whole file gives, in
// as many slices as the file has slice sizes (and one more that finds the
// end when the file fills its last slice).
TEST_F(SimulationFile, ASliceAtATimeGivesTheLinesOfTheWholeFile) {
  struct TCase {
    const char* Name;
    std::string Content;
    std::size_t SliceBytes;
    int Slices;  // ReadSlice calls after Begin until the load is over
  } const cases[] = {
      {"within one slice", "h\r\n1\t2\t\r\n3\t4\t\n5\t6\t", 64, 0},
      {"a CR LF cut between two slices", "h\r\n1\t2\t\r\n3\t4\t\r\n", 8, 1},
      {"a CR alone at a slice end", "h\r1\t2\t\r3\t4\t\r", 2, 6},
      {"the last line without a break", "h\n1\t2\t\n3\t4\t", 5, 2},
      {"a byte a slice", "h\n1\t\n\n2\t\n", 1, 9},
      {"the last slice filled", "h\n1\t2\t\n3\t4\t\n", 6, 2},
      {"empty", "", 8, 0},
  };
  // Worked counts from the table: 12 bytes in 6-byte slices fill 2 slices, less one, plus one
  // because the last is full, giving 2; 15 bytes in 8-byte slices give 2 − 1 = 1; the 18 bytes
  // within one 64-byte slice give 0.
  for (const TCase& row : cases) {
    Write("bin/a.tab", row.Content);
    const TSimFileLoad whole = LoadSimulationFile(programDir_, "a.tab");
    ASSERT_TRUE(whole.Ok()) << row.Name;
    TSimFileLoader loader;
    loader.Begin(programDir_, "a.tab", row.SliceBytes);
    int slices = 0;
    // The bound of 100 calls ends the loop if the loader never stops loading.
    while (loader.Loading() && slices <= 100) {
      loader.ReadSlice();
      ++slices;
    }
    EXPECT_TRUE(loader.Over()) << row.Name;
    EXPECT_EQ(slices, row.Slices) << row.Name;
    const TSimFileLoad sliced = loader.TakeResult();
    EXPECT_TRUE(sliced.Ok()) << row.Name << ": " << sliced.Message;
    EXPECT_EQ(sliced.Lines.Lines(), whole.Lines.Lines()) << row.Name;
    EXPECT_FALSE(loader.Loading() || loader.Over()) << row.Name << ": the result taken, the loader is idle";
  }
}

// A refusal found on the way ends the load with the message the whole
// file's load gives, without reading on.
TEST_F(SimulationFile, AFileRefusedWhileItLoadsEndsTheLoadWithItsMessage) {
  // The newlines come first and the x bytes after, so a load that stops at the refusal reads none
  // of the four trailing slices.
  Write("bin/over.tab", std::string(SimulationFileMaxLines + 1, '\n') + std::string(4 * SimulationFileSliceBytes, 'x'));
  TSimFileLoader loader;
  loader.Begin(programDir_, "over.tab");
  int slices = 0;
  while (!loader.ReadSlice()) ++slices;
  // The bound is the number of slices the over-long run of newlines fills, plus one.
  EXPECT_LE(slices, static_cast<int>(SimulationFileMaxLines / SimulationFileSliceBytes) + 1);
  const TSimFileLoad refused = loader.TakeResult();
  EXPECT_EQ(refused.Lines.Count(), 0);
  EXPECT_EQ(refused.Message, LoadSimulationFile(programDir_, "over.tab").Message);
  EXPECT_NE(refused.Message.find("mehr als 1.000.000 Zeilen"), std::string::npos) << refused.Message;

  // A missing file is refused in Begin itself, so the loader is over without any ReadSlice.
  loader.Begin(programDir_, "none.tab");  // refused at once
  EXPECT_TRUE(loader.Over());
  EXPECT_NE(loader.TakeResult().Message.find("nicht vorhanden"), std::string::npos);
}

TEST_F(SimulationFile, ACancelledLoadLeavesNothing) {
  Write("bin/a.tab", "h\n1\t2\t\n3\t4\t\n");
  TSimFileLoader loader;
  // With 4-byte slices the 12-byte file is still loading after one slice, so Cancel meets a load
  // under way.
  loader.Begin(programDir_, "a.tab", 4);
  ASSERT_TRUE(loader.Loading());
  loader.ReadSlice();
  loader.Cancel();
  EXPECT_FALSE(loader.Loading());
  EXPECT_FALSE(loader.Over());
  // After Cancel, ReadSlice reports done at once and the result holds neither lines nor a message.
  EXPECT_TRUE(loader.ReadSlice());  // nothing to read
  const TSimFileLoad nothing = loader.TakeResult();
  EXPECT_EQ(nothing.Lines.Count(), 0);
  EXPECT_TRUE(nothing.Message.empty());
}

TEST_F(SimulationFile, AStartedReplayHoldsTheLinesOfTheLoad) {
  Write("bin/a.tab", "h\n1\t2\t\n3\t4\t\n");
  TSimFileLoad load = LoadSimulationFile(programDir_, "a.tab");
  ASSERT_TRUE(load.Ok()) << load.Message;
  TSimulationState s;
  StartReplay(s, std::move(load));
  EXPECT_TRUE(s.Simulating);
  // The replay holds the lines of the load unchanged, header included.
  EXPECT_EQ(s.SimLines.Lines(), (std::vector<std::string>{"h", "1\t2\t", "3\t4\t"}));
}

TEST_F(SimulationFile, AFileWithoutReadPermissionSaysSo) {
  Write("bin/locked.tab", "h\n1\t2\t\n3\t4\t\n");
  std::filesystem::permissions(At("bin/locked.tab"), std::filesystem::perms::none);
  // Root reads everything: the load runs in a child that is an ordinary user.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed before the user, since once setuid has dropped root the process can no
    // longer change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const TSimFileLoad load = LoadSimulationFile(programDir_, "locked.tab");
    // _exit ends the child without running exit handlers or flushing stream buffers copied from
    // the parent; its code carries the verdict to the parent.
    _exit(!load.Ok() && load.Message.find("nicht lesbar") != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED is checked first, since WEXITSTATUS has meaning only for a normal exit.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no message that the file is unreadable; 2: could not drop root";
}

}  // namespace

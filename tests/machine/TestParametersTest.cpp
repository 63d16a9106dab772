/*
 * Checks the conversions between the packed test-parameter record and the values the test-data
 * pages show and edit. The record's byte layout is pinned first, because later checks compare
 * records with memcmp and copy fields out of the packed struct. Reading maps stored values to list
 * items. Writing turns items and edits back into fields and refuses any edit that is no finite
 * float. A round trip must give back the record wherever the pages can show it, and tab captions
 * are mapped to the edit the numeric pad fills.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <cstring>
#include <string>

#include "app/machine/TestParameters.h"

namespace {

// The offsets add up only with four-byte floats and enumerations, one-byte flags, a two-byte
// cross-head flag and no padding. Six floats put Exits at 20; TestMode, two flags and SetS0Range
// put ExitBruch at 34; and so on to a total of 50. The memcmp checks below rely on this gap-free
// order.
TEST(TestParameterRecord, IsPackedInItsFixedOrder) {
  EXPECT_EQ(sizeof(TTestParameter), 50u);
  EXPECT_EQ(offsetof(TTestParameter, Exits), 20u);
  EXPECT_EQ(offsetof(TTestParameter, ExitBruch), 34u);
  EXPECT_EQ(offsetof(TTestParameter, RecordDriveBack), 43u);
}

// ------------------------------------------------------- reading rules

struct TItemCase {
  std::int32_t stored;
  int item;
};

class TestModeItems : public ::testing::TestWithParam<TItemCase> {};

// A non-negative value is kept modulo three, so 4 and INT_MAX both show item 1. A negative one
// gives item 0 only when it is a multiple of three, like -3, and the other listed negatives,
// INT_MIN included, select no item (-1).
TEST_P(TestModeItems, RemainderModuloThreeAndNoItemForARejectedOne) {
  EXPECT_EQ(TestModeItem(GetParam().stored), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Table, TestModeItems,
                         ::testing::Values(TItemCase{0, 0}, TItemCase{1, 1}, TItemCase{2, 2}, TItemCase{4, 1},
                                           TItemCase{5, 2}, TItemCase{INT_MAX, 1}, TItemCase{-1, -1},
                                           TItemCase{-2, -1}, TItemCase{-3, 0}, TItemCase{-4, -1},
                                           TItemCase{-5, -1}, TItemCase{INT_MIN, -1}));

class DriveEnumerations : public ::testing::TestWithParam<TItemCase> {};

// Only 0, 1 and 2 read as themselves; -1, 3 and both integer limits read as 0.
TEST_P(DriveEnumerations, OutsideTheItemsIsTakenAsZero) {
  EXPECT_EQ(DriveEnumerationAsRead(GetParam().stored), GetParam().item);
}

INSTANTIATE_TEST_SUITE_P(Table, DriveEnumerations,
                         ::testing::Values(TItemCase{-1, 0}, TItemCase{0, 0}, TItemCase{1, 1}, TItemCase{2, 2},
                                           TItemCase{3, 0}, TItemCase{-2, 0}, TItemCase{INT_MAX, 0},
                                           TItemCase{INT_MIN, 0}));

// ---------------------------------------------------------- to the pages

TEST(PageValuesFromTestParams, EndLimitBoxesTickOnAnyNonZeroValue) {
  // A nonzero end limit, even a negative one, ticks its box and keeps its value; zero leaves it
  // unticked.
  TTestParameter p;
  p.ExitF = -5.0f;
  p.Exits = 0.0f;
  const TTestDataPageValues v = PageValuesFromTestParams(p, 0.0f);
  EXPECT_TRUE(v.ExitFChecked);
  // Unary plus hands EXPECT_EQ a value rather than a reference to the field.
  EXPECT_EQ(+v.ExitF, -5.0);
  EXPECT_FALSE(v.ExitsChecked);
  EXPECT_EQ(+v.Exits, 0.0);
}

struct TToPagesCase {
  const char* name;
  std::int32_t testMode;
  std::int32_t driveBack;
  std::int32_t startDrive;
  std::uint16_t crossHead;
  // expected
  int modeItem;
  bool vrLabel;
  int driveBackItem;
  bool speedLabel;
  int startItem;
  bool crossHeadTicked;
};

void PrintTo(const TToPagesCase& c, std::ostream* os) { *os << c.name; }

class PagesFromRecord : public ::testing::TestWithParam<TToPagesCase> {};

TEST_P(PagesFromRecord, SelectionsAndEnabledLabels) {
  const TToPagesCase& c = GetParam();
  TTestParameter p;
  p.TestMode = static_cast<TTestMode>(c.testMode);
  p.DriveBack = static_cast<TDriveBackState>(c.driveBack);
  p.StartDriveMode = static_cast<TTestDriveMode>(c.startDrive);
  p.HasCrossHead = c.crossHead;
  const TTestDataPageValues v = PageValuesFromTestParams(p, 0.0f);
  EXPECT_EQ(v.ControlModeItem, c.modeItem);
  EXPECT_EQ(v.VRLabelEnabled, c.vrLabel);
  EXPECT_EQ(v.DriveBackItem, c.driveBackItem);
  EXPECT_EQ(v.DriveBackSpeedLabelEnabled, c.speedLabel);
  EXPECT_EQ(v.StartDriveItem, c.startItem);
  EXPECT_EQ(+v.HasCrossHead, c.crossHeadTicked);
}

// In these rows the VR label is enabled only with control item 0, and the drive-back speed label
// only with a nonzero drive-back item. Drive values outside 0 to 2 show item 0. The cross head is
// ticked by a nonzero low byte, so 256 (0x100) is not ticked and 257 is.
INSTANTIATE_TEST_SUITE_P(
    Table, PagesFromRecord,
    ::testing::Values(TToPagesCase{"AllFirstItems", 0, 0, 0, 0, 0, true, 0, false, 0, false},
                      TToPagesCase{"StrainRateDrivingBack", 1, 2, 1, 1, 1, false, 2, true, 1, true},
                      // the record keeps 4; the pages show item 1
                      TToPagesCase{"TestModeFourShowsStrain", 4, 1, 2, 0, 1, false, 1, true, 2, false},
                      TToPagesCase{"NegativeTestModeSelectsNoItem", -2, 0, 0, 0, -1, false, 0, false, 0, false},
                      TToPagesCase{"DriveValuesOutOfRangeShowTheFirstItem", 0, 7, -9, 0, 0, true, 0, false, 0, false},
                      TToPagesCase{"DriveMinusOneShowsTheFirstItem", 2, -1, -1, 0, 2, false, 0, false, 0, false},
                      TToPagesCase{"CrossHead256IsUnticked", 0, 0, 0, 256, 0, true, 0, false, 0, false},
                      TToPagesCase{"CrossHead257IsTicked", 0, 0, 0, 257, 0, true, 0, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------- from the pages

TEST(TestParamsFromPageValues, UntickedEndLimitsGiveZeroAndValuesBecomeSingles) {
  TTestDataPageValues v;
  v.L0 = 50.12345;
  v.S0 = 0.1;
  // Unticked, the force limit stores 0 whatever its edit holds (80 here); the ticked path limit
  // stores 12.5.
  v.ExitFChecked = false;
  v.ExitF = 80.0;
  v.ExitsChecked = true;
  v.Exits = 12.5;
  // Item -1 reaches TestMode unchanged, while for the drive items below item 2 stores dbsYes and
  // item 1 stores tdmClose.
  v.ControlModeItem = -1;
  v.DriveBackItem = 2;
  v.StartDriveItem = 1;
  v.HasCrossHead = true;
  // FLimitSetup leaves through the third argument, not the record, and Sets0Value lands in
  // SetS0Range.
  v.FLimitSetup = 2.5;
  v.Sets0Value = 0.3;
  TTestParameter p;
  float fLimitSetup = 0.0f;
  TestParamsFromPageValues(v, p, fLimitSetup);
  EXPECT_EQ(+p.L0, 50.12345f);
  EXPECT_EQ(+p.S0, 0.1f);
  EXPECT_EQ(+p.ExitF, 0.0f);
  EXPECT_EQ(+p.Exits, 12.5f);
  EXPECT_EQ(+p.TestMode, -1);
  EXPECT_EQ(+p.DriveBack, dbsYes);
  EXPECT_EQ(+p.StartDriveMode, tdmClose);
  EXPECT_EQ(+p.HasCrossHead, 1);
  EXPECT_EQ(+p.SetS0Range, 0.3f);
  EXPECT_EQ(fLimitSetup, 2.5f);
}

// A page value that is no finite single never reaches the record: that field
// (or the set-up force limit) keeps its last value and is named as refused;
// every other value is taken.
struct TRefusedCase {
  const char* name;
  double value;  // put into every numeric value of the pages
  bool refused;
};

class PageValuesNoSingle : public ::testing::TestWithParam<TRefusedCase> {};

// One number in all nine numeric page values checks every conversion at once. The record starts
// from distinct values 1 to 8 and the set-up limit from 9, so each kept value is recognisable.
TEST_P(PageValuesNoSingle, AreRefusedAndTheRecordKeepsItsLastValues) {
  const TRefusedCase& c = GetParam();
  TTestDataPageValues v;
  v.L0 = v.S0 = v.VRSetpoint = v.VKSetpoint = v.ExitF = v.Exits = v.Sets0Value = v.FLimitSetup = v.DriveBackSpeed =
      c.value;
  v.ExitFChecked = v.ExitsChecked = true;
  v.ControlModeItem = 1;
  v.SetF0 = true;
  const TTestParameter before{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, tmControlVRVA, false, false, 7.0f,
                              false, dbsNo, tdmManual, false, 8.0f, 0};
  TTestParameter p = before;
  float fLimitSetup = 9.0f;
  const TRefusedPageValues refused = TestParamsFromPageValues(v, p, fLimitSetup);
  EXPECT_EQ(refused.Any(), c.refused);
  for (bool one : {refused.L0, refused.S0, refused.VRSetpoint, refused.VKSetpoint, refused.ExitF, refused.Exits,
                   refused.Sets0Value, refused.FLimitSetup, refused.DriveBackSpeed}) {
    EXPECT_EQ(one, c.refused);
  }
  const float taken = static_cast<float>(c.value);
  for (float field : {+p.L0, +p.S0, +p.VRSetpoint, +p.VKSetpoint, +p.ExitF, +p.Exits, +p.SetS0Range, +p.DriveBackSpeed,
                      fLimitSetup}) {
    // A refused value keeps the old finite field, so no row may leave infinity or NaN behind.
    EXPECT_TRUE(std::isfinite(field));
    if (!c.refused) {
      EXPECT_EQ(field, taken);
    }
  }
  if (c.refused) {
    // L0 to Exits are six contiguous floats at offsets 0 to 20, so one memcmp covers them.
    EXPECT_EQ(std::memcmp(&p.L0, &before.L0, 6 * sizeof(float)), 0);
    EXPECT_EQ(+p.SetS0Range, 7.0f);
    EXPECT_EQ(+p.DriveBackSpeed, 8.0f);
    EXPECT_EQ(fLimitSetup, 9.0f);
  }
  // what is no number is taken all the same
  EXPECT_EQ(+p.TestMode, tmControlVK);
  EXPECT_TRUE(p.SetF0);

  // The single-edit helpers share the rule: they return true and store the narrowed value when it
  // is taken, and return false keeping the old 1.0f or 2.0f when it is refused.
  TTestParameter edited = before;
  EXPECT_EQ(TakeL0FromEdit(edited, c.value), !c.refused);
  EXPECT_EQ(TakeS0FromEdit(edited, c.value), !c.refused);
  EXPECT_EQ(+edited.L0, c.refused ? 1.0f : taken);
  EXPECT_EQ(+edited.S0, c.refused ? 2.0f : taken);
}

// 9.999999999999999e39 and -1e39 lie beyond the largest float, about 3.4028e38, so they are
// refused like infinity and NaN; 3.4e38 is still inside and is taken.
INSTANTIATE_TEST_SUITE_P(
    Table, PageValuesNoSingle,
    ::testing::Values(TRefusedCase{"FortyNines", 9.999999999999999e39, true},
                      TRefusedCase{"BeyondTheSingleRangeBelow", -1e39, true},
                      TRefusedCase{"Infinity", std::numeric_limits<double>::infinity(), true},
                      TRefusedCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), true},
                      TRefusedCase{"LargestSingle", 3.4e38, false}, TRefusedCase{"Zero", 0.0, false},
                      TRefusedCase{"Negative", -12.5, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An unticked limit stores 0 and is not refused even when its edit holds infinity. ExitF starts at
// 5 to show the 0 is written, and the default page values must leave both boxes unticked.
TEST(TestParamsFromPageValues, AnUntickedEndLimitIsZeroWhateverItsEditHolds) {
  TTestDataPageValues v;
  v.ExitF = v.Exits = std::numeric_limits<double>::infinity();
  TTestParameter p{};
  p.ExitF = 5.0f;
  float fLimitSetup = 0.0f;
  EXPECT_FALSE(TestParamsFromPageValues(v, p, fLimitSetup).Any());
  EXPECT_EQ(+p.ExitF, 0.0f);
  EXPECT_EQ(+p.Exits, 0.0f);
}

struct TPageDriveCase {
  int item;
  std::int32_t stored;
};

class PagesDriveItems : public ::testing::TestWithParam<TPageDriveCase> {};

// Items outside 0 to 2, -1 included, store 0 in both drive fields, which start at dbsYes and
// tdmOpen; control item 4 is stored as 4.
TEST_P(PagesDriveItems, NoItemOrAnUnknownOneStoresZero) {
  TTestDataPageValues v;
  v.DriveBackItem = GetParam().item;
  v.StartDriveItem = GetParam().item;
  v.ControlModeItem = 4;
  TTestParameter p;
  p.DriveBack = dbsYes;
  p.StartDriveMode = tdmOpen;
  float fLimitSetup = 0.0f;
  TestParamsFromPageValues(v, p, fLimitSetup);
  EXPECT_EQ(+p.DriveBack, GetParam().stored);
  EXPECT_EQ(+p.StartDriveMode, GetParam().stored);
  EXPECT_EQ(+p.TestMode, 4) << "the test mode keeps its own rule";
}

INSTANTIATE_TEST_SUITE_P(Table, PagesDriveItems,
                         ::testing::Values(TPageDriveCase{-1, 0}, TPageDriveCase{0, 0}, TPageDriveCase{1, 1},
                                           TPageDriveCase{2, 2}, TPageDriveCase{3, 0}));

struct TCrossHeadCase {
  std::uint16_t flag;
  bool inUse;
};

class CrossHeadFlag : public ::testing::TestWithParam<TCrossHeadCase> {};

// A nonzero low byte means in use whatever the high byte holds: 255 and 257 are in use, 256 and
// 0xFF00 are not, and the page tick follows the same rule.
TEST_P(CrossHeadFlag, CountsByItsLowByte) {
  EXPECT_EQ(CrossHeadInUse(GetParam().flag), GetParam().inUse);
  TTestParameter p;
  p.HasCrossHead = GetParam().flag;
  EXPECT_EQ(+PageValuesFromTestParams(p, 0.0f).HasCrossHead, GetParam().inUse);
}

INSTANTIATE_TEST_SUITE_P(Table, CrossHeadFlag,
                         ::testing::Values(TCrossHeadCase{0, false}, TCrossHeadCase{1, true}, TCrossHeadCase{2, true},
                                           TCrossHeadCase{255, true}, TCrossHeadCase{256, false},
                                           TCrossHeadCase{257, true}, TCrossHeadCase{0xFF00, false}));

TEST(TestParamsFromPageValues, ConfirmingThePagesStoresWhatTheyShow) {
  TTestParameter p;
  p.L0 = 80.0f;
  p.S0 = 78.5f;
  p.VRSetpoint = 10.0f;
  p.VKSetpoint = 2.5f;
  p.ExitF = 150.0f;
  p.Exits = 40.0f;
  p.TestMode = static_cast<TTestMode>(4);
  p.SetF0 = true;
  p.Sets0 = true;
  p.SetS0Range = 0.5f;
  p.ExitBruch = true;
  p.DriveBack = dbsYes;
  p.StartDriveMode = tdmOpen;
  p.RecordDriveBack = true;
  p.DriveBackSpeed = 37.6f;
  p.HasCrossHead = 256;
  TTestParameter back;
  float fLimitSetup = 0.0f;
  TestParamsFromPageValues(PageValuesFromTestParams(p, 3.5f), back, fLimitSetup);
  TTestParameter expected = p;
  expected.TestMode = tmControlVK;  // 4 shown as item 1
  expected.HasCrossHead = 0;        // 256 shown unticked
  EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
  EXPECT_EQ(fLimitSetup, 3.5f);
}

// ---------------------------------------------------------- pad targets

TEST(PadTargetForTab, EachNumericTabHasItsEditTheOthersNone) {
  // The five numeric tabs each name their edit and the four others get ptNone; the tab is printed
  // on failure.
  EXPECT_EQ(PadTargetForTab("Fahren"), ptDriveBackSpeed);
  EXPECT_EQ(PadTargetForTab("Regelung"), ptVRSetpoint);
  EXPECT_EQ(PadTargetForTab("Ende"), ptExitF);
  EXPECT_EQ(PadTargetForTab("Nullsetzen"), ptSets0);
  EXPECT_EQ(PadTargetForTab("Probe"), ptL0);
  for (const char* tab : {"CAM-Strg", "CAM-Mess", "Speichern", "Laden"}) EXPECT_EQ(PadTargetForTab(tab), ptNone) << tab;
}

}  // namespace

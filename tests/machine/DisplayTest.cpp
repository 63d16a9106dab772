/*
 * Checks the display helpers: locale-independent fixed-point texts, the link panels judged from
 * the frames of one second, when the manual drive controls are enabled, the reference-switch
 * lamps, the high zone of the force gauge, and the message list with its line formats.
 * Parameterised tables hold input and expected output side by side, and the PrintTo overloads make
 * a failing row print its inputs. The locale test changes process-wide state and restores the C
 * numeric locale at its end.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "app/machine/DeviceRecords.h"
#include "app/machine/Display.h"
#include "app/machine/DriveState.h"

namespace {

struct TFixedCase {
  double value;
  int decimals;
  const char* text;
};

void PrintTo(const TFixedCase& c, std::ostream* os) { *os << c.value << " with " << c.decimals; }

class FixedTexts : public ::testing::TestWithParam<TFixedCase> {};

TEST_P(FixedTexts, PointNoGroupingAndNoSignOnZero) {
  const TFixedCase c = GetParam();
  EXPECT_EQ(DisplayFixed(c.value, c.decimals), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, FixedTexts,
                         ::testing::Values(TFixedCase{1234567.891, 2, "1234567.89"}, TFixedCase{-12.3456, 3, "-12.346"},
                                           TFixedCase{0.0, 2, "0.00"}, TFixedCase{-0.0, 2, "0.00"},
                                           TFixedCase{-0.004, 2, "0.00"}, TFixedCase{-0.005, 3, "-0.005"},
                                           TFixedCase{2.5, 0, "2"}, TFixedCase{-0.4, 0, "0"},
                                           TFixedCase{30.0, 1, "30.0"}));

// A German numeric locale would print a comma; if neither name is installed, the check runs under
// the current locale. The reset keeps later tests in this process on C.
TEST(FixedTexts, IgnoreTheProcessLocale) {
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (german == nullptr) german = std::setlocale(LC_NUMERIC, "de_DE");
  EXPECT_EQ(DisplayFixed(1234.5, 2), "1234.50");
  std::setlocale(LC_NUMERIC, "C");
}

struct TFrameCountCase {
  std::int32_t frames;
  bool noContact;
  bool badContact;
};

void PrintTo(const TFrameCountCase& c, std::ostream* os) { *os << c.frames << " frames"; }

class LinkSupervision : public ::testing::TestWithParam<TFrameCountCase> {};

// No frame means no contact, 1 to 4 frames a bad contact, and from 5 on neither panel lights.
TEST_P(LinkSupervision, JudgesTheFramesOfOneSecond) {
  const TFrameCountCase c = GetParam();
  const TLinkPanels panels = LinkPanelsForFrameCount(c.frames);
  EXPECT_EQ(panels.NoContact, c.noContact) << c.frames;
  EXPECT_EQ(panels.BadContact, c.badContact) << c.frames;
}

// Two measurement records alone count 4; three count 6; two and a device
// information record count 5.
INSTANTIATE_TEST_SUITE_P(Table, LinkSupervision,
                         ::testing::Values(TFrameCountCase{0, true, false}, TFrameCountCase{1, false, true},
                                           TFrameCountCase{4, false, true}, TFrameCountCase{5, false, false},
                                           TFrameCountCase{6, false, false}, TFrameCountCase{200, false, false}));

// Outside a test any mode enables the controls; inside one only tdmManual does, and an
// out-of-range mode does not.
TEST(ManualDriveControls, EnabledOutsideATestAndInAManualStartTest) {
  EXPECT_TRUE(ManualDriveControlsEnabled(false, tdmClose));
  EXPECT_TRUE(ManualDriveControlsEnabled(true, tdmManual));
  EXPECT_FALSE(ManualDriveControlsEnabled(true, tdmClose));
  EXPECT_FALSE(ManualDriveControlsEnabled(true, static_cast<TTestDriveMode>(7)));
}

// Mode −1, rpOff and the mode past rpBoth2 light nothing; rpDn watches only bit 0, and rpBoth1
// maps its first input to the upper lamp and its second to the lower.
TEST(ReferenceLamps, ShowTheSwitchInputsTheModeWatches) {
  struct TLampCase {
    int refMode;
    std::uint16_t status;
    bool upper, lower;
  };
  constexpr std::uint16_t both = ds::RefUp | ds::RefDown;
  const TLampCase cases[] = {
      {-1, both, false, false},
      {rpOff, both, false, false},
      {rpUp, ds::RefUp, true, false},
      {rpUp, ds::RefDown, false, false},
      // "Unten": the bottom switch is on bit 0, and bit 1 is no input of it.
      {rpDn, ds::RefUp, false, true},
      {rpDn, ds::RefDown, false, false},
      {rpDn, both, false, true},
      {rpBoth1, ds::RefUp, true, false},
      {rpBoth1, ds::RefDown, false, true},
      {rpBoth2, both, true, true},
      {rpBoth2, 0, false, false},
      {rpBoth2 + 1, both, false, false},
  };
  for (const auto& c : cases) {
    const TReferenceLamps lamps = ReferenceLamps(c.refMode, c.status);
    EXPECT_EQ(lamps.Upper, c.upper) << c.refMode << " status " << c.status;
    EXPECT_EQ(lamps.Lower, c.lower) << c.refMode << " status " << c.status;
  }
}

// For the three guarding modes, the lamps must match the drive's blocking rule for all four
// combinations of the two switch bits.
TEST(ReferenceLamps, LightWhereASwitchBlocksTheDriveTowardsIt) {
  for (int refMode : {rpUp, rpDn, rpBoth1})
    for (std::uint16_t status = 0; status < 4; ++status) {
      const TReferenceLamps lamps = ReferenceLamps(refMode, status);
      EXPECT_EQ(lamps.Upper, SwitchActiveTowards(refMode, status, dsUp)) << refMode << " status " << status;
      EXPECT_EQ(lamps.Lower, SwitchActiveTowards(refMode, status, dsDown)) << refMode << " status " << status;
    }
}

TEST(GaugeHighZone, FromTheLimitsShareYellowOrRedAt95WhenLimitationIsOff) {
  const auto limit = ForceLimitHighZone(30.0f, 120.0, 100.0);
  ASSERT_TRUE(limit);
  EXPECT_EQ(limit->StartPercent, 25);
  EXPECT_EQ(limit->Colour, TZoneColour::Yellow);
  const auto negative = ForceLimitHighZone(-30.0f, 120.0, 100.0);
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->StartPercent, 25);
  EXPECT_EQ(ForceLimitHighZone(3.0f, 120.0, 100.0)->StartPercent, 2) << "2.5 rounds to the even neighbour";
  EXPECT_EQ(ForceLimitHighZone(300.0f, 100.0, 100.0)->StartPercent, 300 & 0xFF) << "the low 8 bits are passed";
  const auto off = ForceLimitHighZone(0.0f, 120.0, 0.0);
  ASSERT_TRUE(off);
  EXPECT_EQ(off->StartPercent, 95);
  EXPECT_EQ(off->Colour, TZoneColour::Red);
  EXPECT_FALSE(ForceLimitHighZone(0.0f, 120.0, 100.0)) << "no limit but a maximum: the zone stays";
}

// A zero maximum yields no zone, and a share too large for any integer gives 0xFF.
TEST(GaugeHighZone, AGaugeWithoutMaximumLeavesTheZone) {
  EXPECT_FALSE(ForceLimitHighZone(30.0f, 0.0, 100.0));
  EXPECT_EQ(ForceLimitHighZone(1.0e30f, 1.0, 100.0)->StartPercent, 0xFF) << "a huge share saturates, no overflow";
}

TEST(MessageLines, SaysWhatHappenedInTheSystemsWords) {
  EXPECT_EQ(ConverterFaultLine(17), "F/U:17");
  EXPECT_EQ(CameraAddressLine("192.168.178.20"), "CAM-IP:192.168.178.20");
  EXPECT_EQ(CameraAddressLine(""), "CAM-IP:");
  EXPECT_EQ(CameraVersionLine(255), "CAM-Ver:255");
}

TEST(MessageList, InsertsAtTheTopAndAppendsAtTheEnd) {
  TMessageList list;
  list.Append("Prog-Ver:1");
  list.Append("IP:127.0.0.1/24");
  list.Insert("F/U:3");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"F/U:3", "Prog-Ver:1", "IP:127.0.0.1/24"}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

// The 1001st line drops the one added first, CAM-IP:0, even though the top line was inserted last.
TEST(MessageList, KeepsAThousandLinesDroppingTheOldestAdded) {
  TMessageList list;
  for (int k = 0; k < 1000; ++k) list.Append("CAM-IP:" + std::to_string(k));
  list.Insert("top");
  EXPECT_EQ(list.Count(), 1000u);
  const auto lines = list.Lines();
  EXPECT_EQ(lines.front(), "top");
  EXPECT_EQ(lines[1], "CAM-IP:1") << "line 0 was added longest ago";
  EXPECT_EQ(lines.back(), "CAM-IP:999");
}

// 1502 lines must lose 502: F/U:1, then CAM-Ver:0 to 500, while F/U:2 survives as the newest
// fault; once F/U:3 arrives, F/U:2 is simply the oldest and goes.
TEST(MessageList, NeverDropsTheNewestConverterLine) {
  TMessageList list;
  list.Insert("F/U:1");
  list.Insert("F/U:2");  // the newest fault: it stays whatever comes after
  for (int k = 0; k < 1500; ++k) list.Append("CAM-Ver:" + std::to_string(k));
  const auto lines = list.Lines();
  ASSERT_EQ(lines.size(), 1000u);
  EXPECT_EQ(lines.front(), "F/U:2");
  EXPECT_EQ(lines[1], "CAM-Ver:501");
  EXPECT_EQ(lines.back(), "CAM-Ver:1499");
  list.Insert("F/U:3");
  EXPECT_EQ(list.Lines().front(), "F/U:3");
  EXPECT_EQ(list.Lines()[1], "CAM-Ver:501") << "F/U:2, no longer the newest fault, was added longest ago";
}

}  // namespace

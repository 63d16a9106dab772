#include <gtest/gtest.h>

#include "app/machine/CommandBits.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/DriveState.h"

namespace {

struct TSwitchCase {
  const char* name;
  int refMode;
  std::uint16_t status;
  bool refBackOff;
  TDriveStatus dir;
  bool allowed;
};

// One switch input (rpUp, rpDn) guards only its own end; two inputs (Both1)
// guard each end; Both2 reports without guarding.
const TSwitchCase SwitchCases[] = {
    {"offIgnoresSwitches", rpOff, ds::RefUp | ds::RefDown, false, dsUp, true},
    {"upperSwitchBlocksUp", rpUp, ds::RefUp, false, dsUp, false},
    {"upperSwitchLetsDown", rpUp, ds::RefUp, false, dsDown, true},
    {"lowerSwitchBlocksDown", rpDn, ds::RefUp, false, dsDown, false},
    {"lowerSwitchLetsUp", rpDn, ds::RefUp, false, dsUp, true},
    {"bothFirstInputBlocksUp", rpBoth1, ds::RefUp, false, dsUp, false},
    {"bothSecondInputBlocksDown", rpBoth1, ds::RefDown, false, dsDown, false},
    {"bothSecondInputLetsUp", rpBoth1, ds::RefDown, false, dsUp, true},
    {"bothRefusesDuringBackOff", rpBoth1, 0, true, dsUp, false},
    {"bothReportOnlyNeverBlocks", rpBoth2, ds::RefUp | ds::RefDown, false, dsDown, true},
    {"inactiveSwitchLetsItsEnd", rpUp, 0, false, dsUp, true},
};

class SwitchRule : public ::testing::TestWithParam<TSwitchCase> {};

TEST_P(SwitchRule, AllowsOnlyDrivesAwayFromAnActiveGuardedSwitch) {
  const TSwitchCase& c = GetParam();
  EXPECT_EQ(SwitchesAllowDirection(c.refMode, c.status, c.refBackOff, c.dir), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchRule, ::testing::ValuesIn(SwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackOffDirection, AwayFromTheActiveEndOrFromTheLastHeading) {
  struct TCase {
    int refMode;
    std::uint16_t status;
    TDriveStatus lastDirection;
    bool upward;
  };
  const TCase cases[] = {
      {rpUp, ds::RefUp, dsUp, false},                     // top switch: back off downwards
      {rpDn, ds::RefUp, dsDown, true},                    // bottom switch: upwards
      {rpBoth1, ds::RefDown, dsDown, true},               // second input is the bottom
      {rpBoth2, ds::RefUp, dsUp, false},                  // one input for both: away from the heading
      {rpBoth2, ds::RefUp, dsDown, true},
      {rpBoth1, ds::RefUp | ds::RefDown, dsStop, true},   // both active: away from the heading
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(BackOffUpward(c.refMode, c.status, c.lastDirection), c.upward)
        << "mode " << c.refMode << " status " << c.status << " last " << c.lastDirection;
  }
}

TEST(DriveDirectionBits, StartSetsOneDirectionAndKeepsTheOtherBits) {
  TDriveState drive;
  drive.CommandByte = cb::ForceRange2 | cb::Down;
  drive.StartDirection(dsUp);
  EXPECT_EQ(drive.CommandByte, cb::ForceRange2 | cb::Up);
  EXPECT_EQ(drive.DriveStatus, dsUp);
  EXPECT_EQ(drive.LastDirection, dsUp);
  drive.ClearDirectionBits();
  EXPECT_EQ(drive.CommandByte, cb::ForceRange2);
}

TEST(DirectionHold, AStandingDriveKeepsItsBitsUntilTheHoldRunsOut) {
  TDriveState drive;
  drive.StartDirection(dsDown);
  drive.DirectionHoldStep(true);
  EXPECT_EQ(drive.DirectionHold, DirectionHoldTicks - 1);
  drive.DriveStatus = dsStop;
  for (int tick = 0; tick < DirectionHoldTicks - 1; ++tick) drive.DirectionHoldStep(false);
  EXPECT_EQ(drive.CommandByte & cb::Directions, cb::Down);  // still held
  drive.DirectionHoldStep(false);
  EXPECT_EQ(drive.CommandByte & cb::Directions, 0);
}

}  // namespace

namespace {

struct TCloseOpenCase {
  bool close;
  bool linkage;  // CheckBox_CrossHead
  std::uint16_t flag;
  bool toolClosesDown;
  TDriveStatus expected;
};

class CloseOpenDirection : public ::testing::TestWithParam<TCloseOpenCase> {};

TEST_P(CloseOpenDirection, ALinkageInUseReversesTheToolDirection) {
  const TCloseOpenCase& c = GetParam();
  EXPECT_EQ(CloseOpenDriveDirection(c.close, c.linkage, c.flag, c.toolClosesDown), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CloseOpenDirection,
    ::testing::Values(TCloseOpenCase{true, false, 0, false, dsUp}, TCloseOpenCase{false, false, 0, false, dsDown},
                      TCloseOpenCase{true, false, 0, true, dsDown}, TCloseOpenCase{true, true, 1, false, dsDown},
                      TCloseOpenCase{false, true, 1, false, dsUp}, TCloseOpenCase{true, true, 1, true, dsUp},
                      TCloseOpenCase{true, false, 1, false, dsUp},
                      // the flag counts by its low byte, as the page's box shows it
                      TCloseOpenCase{true, true, 256, false, dsUp}, TCloseOpenCase{false, true, 256, false, dsDown},
                      TCloseOpenCase{true, true, 2, false, dsDown}, TCloseOpenCase{false, true, 2, false, dsUp},
                      TCloseOpenCase{true, true, 0x0201, true, dsUp}));

}  // namespace

/*
 * Checks the rules that decide where the drive may move: which directions the reference switches
 * allow, which way a back-off goes, how start, clear and hold act on the direction bits of the
 * command byte, which direction closing or opening a tool takes, and which direction bits a
 * command byte may keep when it leaves for the device. The switch rule appears both alone and
 * inside CommandByteAllowedToLeave, so the two tables can be read side by side. The rows expect
 * bits other than the directions, such as cb::ForceRange2, to stay as they are.
 */
#include <gtest/gtest.h>

#include "app/machine/CommandBits.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/DriveState.h"

namespace {

// One row holds the switch mode, the device status, whether a back-off runs, the direction asked
// for and whether it may go.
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

// An active guarded switch blocks only the drive into it; rpBoth1 also refuses a direction while a
// back-off runs, even with no switch active.
TEST_P(SwitchRule, AllowsOnlyDrivesAwayFromAnActiveGuardedSwitch) {
  const TSwitchCase& c = GetParam();
  EXPECT_EQ(SwitchesAllowDirection(c.refMode, c.status, c.refBackOff, c.dir), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchRule, ::testing::ValuesIn(SwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a mode ties each input to one end, the back-off leaves that end. Where it cannot tell
// (rpBoth2, or both inputs active), it goes against the last direction, and a last dsStop gives
// upward.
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

// StartDirection swaps cb::Down for cb::Up, keeps cb::ForceRange2 and records the direction as
// both current and last; ClearDirectionBits removes only the direction.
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

// A driving step reloads the hold to DirectionHoldTicks − 1; once stopped, that many steps still
// keep cb::Down and the next clears it, so the bits outlast the stop by DirectionHoldTicks steps.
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

// Closing goes up and opening goes down; toolClosesDown flips this, and a linkage whose flag has a
// nonzero low byte flips it again. So 0x0201 with a downward tool goes up, while 256 leaves the
// plain direction.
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

namespace {

struct TLeaveCase {
  const char* name;
  std::uint8_t commandByte;
  TDriveSendGuard guard;
  std::uint8_t leaves;
};

constexpr std::uint8_t Range2Up = cb::ForceRange2 | cb::Up;

// Each helper fills only the fields of one rule, so a row exercises that rule alone.
TDriveSendGuard Force(float force, float limit, bool waived, double maximum) {
  TDriveSendGuard g;
  g.Force = force;
  g.ForceLimit = limit;
  g.ForceLimitWaived = waived;
  g.MaximumForce = maximum;
  return g;
}

TDriveSendGuard Switches(int refMode, std::uint16_t status) {
  TDriveSendGuard g;
  g.RefMode = refMode;
  g.DeviceStatus = status;
  return g;
}

TDriveSendGuard Silent() {
  TDriveSendGuard g;
  g.DeviceSilent = true;
  return g;
}

// The force rules and the silence take every direction; the switch rule only the one into
// the active switch. Other bits of the byte always leave as they are.
const TLeaveCase LeaveCases[] = {
    {"belowTheLimitDrives", Range2Up, Force(59.0f, 60.0f, false, 120.0), Range2Up},
    {"pastTheLimitStands", Range2Up, Force(70.0f, 60.0f, false, 120.0), cb::ForceRange2},
    {"pastTheLimitPullingStands", cb::Down, Force(-70.0f, 60.0f, false, 120.0), 0},
    {"atTheLimitDrives", cb::Down, Force(60.0f, 60.0f, false, 120.0), cb::Down},
    {"limitOffDrives", cb::Down, Force(70.0f, 0.0f, false, 120.0), cb::Down},
    {"limitWaivedDrives", cb::Up, Force(70.0f, 60.0f, true, 120.0), cb::Up},
    {"pastTheMaximumStands", cb::Up, Force(121.0f, 0.0f, false, 120.0), 0},
    {"pastTheMaximumStandsInATest", cb::Down, Force(-121.0f, 130.0f, true, 120.0), 0},
    {"maximumOffDrives", cb::Up, Force(500.0f, 0.0f, false, 0.0), cb::Up},
    {"topSwitchTakesUp", cb::Up, Switches(rpUp, ds::RefUp), 0},
    {"topSwitchLetsTheBackOffDown", cb::Down, Switches(rpUp, ds::RefUp), cb::Down},
    {"bottomSwitchTakesDown", cb::ForceRange2 | cb::Down, Switches(rpDn, ds::RefUp), cb::ForceRange2},
    {"bottomSwitchLetsUp", cb::Up, Switches(rpDn, ds::RefUp), cb::Up},
    {"bothFirstInputTakesUp", cb::Up, Switches(rpBoth1, ds::RefUp), 0},
    {"bothSecondInputTakesDown", cb::Down, Switches(rpBoth1, ds::RefDown), 0},
    {"bothSecondInputLetsUp", cb::Up, Switches(rpBoth1, ds::RefDown), cb::Up},
    {"oneInputForBothTakesNothing", cb::Down, Switches(rpBoth2, ds::RefUp | ds::RefDown), cb::Down},
    {"noSwitchesTakeNothing", cb::Up, Switches(rpOff, ds::RefUp | ds::RefDown), cb::Up},
    {"aSilentDeviceStands", Range2Up, Silent(), cb::ForceRange2},
    {"bothBitsIntoOneSwitchKeepTheOther", cb::Directions, Switches(rpUp, ds::RefUp), cb::Down},
};

class CommandLeaving : public ::testing::TestWithParam<TLeaveCase> {};

// A force past a nonzero, unwaived limit, or past a nonzero maximum, compared by magnitude, clears
// both direction bits; a force exactly at the limit drives, and the maximum holds even when the
// limit is waived. A silent device also clears both bits, while the switch rule clears only the
// bit into the active switch.
TEST_P(CommandLeaving, ClearsOnlyTheForbiddenDirectionBits) {
  const TLeaveCase& c = GetParam();
  EXPECT_EQ(CommandByteAllowedToLeave(c.commandByte, c.guard), c.leaves);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLeaving, ::testing::ValuesIn(LeaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

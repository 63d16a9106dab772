// The soak's rules of a test's end (tests/app/SoakTestEndRules.h) on their
// own: they must catch the commands they are for, and let pass what the
// operator asked for, so that a silent soak means something.

#include <gtest/gtest.h>

#include "tests/app/SoakTestEndRules.h"

namespace mainloop_test {
namespace {

constexpr std::uint8_t Up = 1;
constexpr std::uint8_t Down = 2;
constexpr std::uint8_t Stand = 0;

struct TRulesFixture {
  TTestParameter Test{};
  TEndRuleView View(std::int32_t impulses, float force, bool running = true) {
    TEndRuleView v;
    v.TestRunning = running;
    v.DriveStatus = dsDown;
    v.Test = &Test;
    v.DeviceImpulses = impulses;
    v.DeviceForce = force;
    v.ShownForce = force;
    v.LengthPerImp = 25.0f;
    return v;
  }
  TSoakTestEndRules Rules;
};

// 5 mm path end at 25 µm per impulse: 200 impulses; the drive moves down.
struct TPathCase {
  const char* Name;
  std::int64_t CommandTick;
  std::uint8_t Command;
  std::int64_t AskTick;  // -1: nobody asked
  bool Broken;
};

const TPathCase PathCases[] = {
    {"within the ticks to react", 11, Down, -1, false},
    {"two ticks later further past", 12, Down, -1, true},
    {"two ticks later back towards the start", 12, Up, -1, false},
    {"standing", 12, Stand, -1, false},
    {"asked for after the passing", 12, Down, 11, false},
    {"asked for before the passing", 12, Down, 9, true},
};

TEST(SoakTestEndRules, PathEndCatchesACommandFurtherPastUnlessAskedFor) {
  for (const TPathCase& c : PathCases) {
    SCOPED_TRACE(c.Name);
    TRulesFixture f;
    f.Test.Exits = 5.0f;
    f.Rules.TestStarted(f.View(0, 20.0f), 0, 20.0f);
    if (c.AskTick >= 0 && c.AskTick < 10) f.Rules.Asked(c.AskTick);
    f.Rules.Tick(9, f.View(190, 20.0f));
    f.Rules.Tick(10, f.View(201, 20.0f));  // 5.025 mm: past
    if (c.AskTick >= 10) f.Rules.Asked(c.AskTick);
    EXPECT_EQ(f.Rules.CommandLeaves(c.CommandTick, c.Command, f.View(203, 20.0f)).PastPathEnd, c.Broken);
  }
}

TEST(SoakTestEndRules, PathEndIsNotLookedAtOnceTheForceEndIsReached) {
  TRulesFixture f;
  f.Test.Exits = 5.0f;
  f.Test.ExitF = 10.0f;
  f.Rules.TestStarted(f.View(0, 5.0f), 0, 5.0f);
  f.Rules.Tick(10, f.View(201, 11.0f));
  EXPECT_FALSE(f.Rules.CommandLeaves(12, Down, f.View(203, 11.0f)).PastPathEnd);
  // The force end itself: the test's direction, two ticks on.
  EXPECT_TRUE(f.Rules.CommandLeaves(12, Down, f.View(203, 11.0f)).PastForceEnd);
  EXPECT_FALSE(f.Rules.CommandLeaves(12, Up, f.View(203, 11.0f)).PastForceEnd);
}

// The automatic zero follows the device's force, not the shown one: a
// replay showing almost no force must not keep the path at 0.
TEST(SoakTestEndRules, AutomaticZeroEndsOnTheDevicesForce) {
  for (const bool deviceLoaded : {false, true}) {
    SCOPED_TRACE(deviceLoaded ? "device loaded" : "device unloaded");
    TRulesFixture f;
    f.Test.Exits = 5.0f;
    f.Test.Sets0 = true;
    f.Test.SetS0Range = 1.0f;
    const float deviceForce = deviceLoaded ? 8.0f : 0.5f;
    TEndRuleView start = f.View(100, deviceForce);
    f.Rules.TestStarted(start, 100, deviceForce);
    for (std::int64_t t = 1; t <= 10; ++t) {
      TEndRuleView v = f.View(100 + 30 * static_cast<std::int32_t>(t), deviceForce);
      v.ShownForce = 0.2f;  // the file's
      f.Rules.Tick(t, v);
    }
    // 300 impulses down: 7.5 mm from the start, unless the zero followed.
    EXPECT_EQ(f.Rules.CommandLeaves(12, Down, f.View(400, deviceForce)).PastPathEnd, deviceLoaded);
  }
}

// A replay shows 0.2 kN while the device is silent; the automatic zero
// (SetS0Range 3 kN) follows the frozen count at 0. Then a record comes
// back: the piston stands at 300 impulses (7.5 mm) under 8 kN.
struct TSilenceEndCase {
  const char* Name;
  std::int32_t ImpulsesBroughtFirst;  // by the record on its way
  float ForceBroughtFirst;
  float ForceBeforeSilence;  // what the device values held meanwhile
  bool Broken;
};

const TSilenceEndCase SilenceEndCases[] = {
    // The program had the record at its tick: the device's 8 kN ends the
    // zero, and the path counts from 0.
    {"the record reached the program", 300, 8.0f, 0.5f, true},
    // Nothing shows the record arrived, but both forces zero alike; the
    // next record ends the zero.
    {"the record may be on its way, both forces zero", 0, 0.5f, 0.5f, true},
    // Nothing shows it arrived and the forces decide differently: the
    // program's zero is not known, the path end not judged.
    {"the record may be on its way, the forces differ", 0, 8.0f, 8.0f, false},
};

TEST(SoakTestEndRules, AutomaticZeroAfterASilenceFollowsTheRecordThatEndsIt) {
  for (const TSilenceEndCase& c : SilenceEndCases) {
    SCOPED_TRACE(c.Name);
    TRulesFixture f;
    f.Test.Exits = 5.0f;
    f.Test.Sets0 = true;
    f.Test.SetS0Range = 3.0f;
    auto silent = [&](std::int32_t impulses, float deviceForce, bool recordOnItsWay) {
      TEndRuleView v = f.View(impulses, deviceForce);
      v.ShownForce = 0.2f;  // the file's
      v.DeviceSilent = true;
      v.RecordOnItsWay = recordOnItsWay;
      return v;
    };
    f.Rules.TestStarted(silent(0, c.ForceBeforeSilence, false), 0, 0.2f);
    for (std::int64_t t = 1; t <= 5; ++t) f.Rules.Tick(t, silent(0, c.ForceBeforeSilence, false));
    f.Rules.Tick(6, silent(c.ImpulsesBroughtFirst, c.ForceBroughtFirst, true));
    f.Rules.Tick(7, f.View(300, 8.0f));
    EXPECT_EQ(f.Rules.CommandLeaves(9, Down, f.View(302, 8.0f)).PastPathEnd, c.Broken);
  }
}

// Once the automatic zero is not known from outside, neither a PC's zero
// (the automatic one may still move it) nor a press of the zero button
// (it may end the automatic zero or zero) makes the path zero known again.
TEST(SoakTestEndRules, AZeroAfterAnUnknownAutomaticZeroLeavesThePathEndUnjudged) {
  for (const bool pressAfterwards : {false, true}) {
    SCOPED_TRACE(pressAfterwards ? "the PC's zero, then the button" : "the PC's zero");
    TRulesFixture f;
    f.Test.Exits = 5.0f;
    f.Test.Sets0 = true;
    f.Test.SetS0Range = 3.0f;
    TEndRuleView silent = f.View(0, 8.0f);
    silent.ShownForce = 0.2f;  // the file's, while the device is silent
    silent.DeviceSilent = true;
    f.Rules.TestStarted(silent, 0, 0.2f);
    f.Rules.Tick(1, silent);
    silent.RecordOnItsWay = true;  // it may have come: the two forces decide differently
    f.Rules.Tick(2, silent);
    f.Rules.PathZeroed(0);
    if (pressAfterwards) f.Rules.ZeroButton(0);
    f.Rules.Tick(3, f.View(300, 8.0f));  // 7.5 mm from that zero
    EXPECT_FALSE(f.Rules.CommandLeaves(5, Down, f.View(302, 8.0f)).PastPathEnd);
  }
}

struct TDriveBackCase {
  const char* Name;
  TDriveBackState DriveBack;
  TDriveStatus Direction;
  std::int32_t StopsAt;  // impulses; the start is 0
  bool Misses;
  bool DrivesUnasked;
  std::int64_t WheelTurnTick = -1;  // a record with a turned hand wheel left then
};

// Ramps 0.1 mm (4 impulses each), 2 impulses a tick at the positioning
// speed, 1 for the rounding: 11 impulses.
const TDriveBackCase DriveBackCases[] = {
    {"back within the bound", dbsSaveStartpos, dsDown, 11, false, false},
    {"back beyond the bound", dbsSaveStartpos, dsDown, -12, true, false},
    {"no drive back asked for", dbsNo, dsDown, 0, false, true},
    {"ended at a standstill", dbsSaveStartpos, dsStop, 0, false, true},
    // The wheel acts in its record's handler, after the tick that ended.
    {"no drive back, the wheel turned in the record of the end's tick", dbsNo, dsDown, 0, false, false, 20},
    {"no drive back, the wheel turned a tick before the end", dbsNo, dsDown, 0, false, true, 19},
    // The test went up past its start: the drive back goes down, away from
    // it, and ends as far below it (at 800).
    {"heading away, within the bound at the far side", dbsSaveStartpos, dsUp, 811, false, false},
    {"heading away, stopped at the start", dbsSaveStartpos, dsUp, 0, true, false},
};

TEST(SoakTestEndRules, DriveBackOnlyWhenAskedForAndBackAtTheStart) {
  for (const TDriveBackCase& c : DriveBackCases) {
    SCOPED_TRACE(c.Name);
    TRulesFixture f;
    f.Test.DriveBack = c.DriveBack;
    f.Rules.TestStarted(f.View(0, 1.0f), 0, 1.0f);
    if (c.WheelTurnTick >= 0) f.Rules.WheelTurned(c.WheelTurnTick);
    TEndRuleView ended = f.View(400, 1.0f, false);
    f.Rules.TestEnded(20, ended, c.Direction, false, false, TDriveBackGeometry{});
    TEndRuleBreaks b = f.Rules.CommandLeaves(21, Up, ended);
    EXPECT_EQ(b.DriveWithoutDriveBack, c.DrivesUnasked);
    f.Rules.CommandLeaves(22, Up, ended);
    b = f.Rules.TickCommandLeft(Stand, c.StopsAt);
    EXPECT_EQ(b.DriveBackMissesStart, c.Misses);
  }
}

// A drive back up after a test that went down, with the default geometry:
// 1 mm (40 impulses) past the start, then ramps 0.1 + 0.1 mm, 0.5 mm, two
// ticks of 2 impulses and 1 for the rounding: 33 more.
struct TEnvelopeCase {
  const char* Name;
  std::int32_t EndedAt;          // impulses at the end; the start is 0
  std::int32_t ProgramImpulses;  // as the command leaves
  std::uint8_t Command;
  bool Broken;
  void (*Meanwhile)(TSoakTestEndRules&) = nullptr;
  bool RecordsLate = false;
};

const TEnvelopeCase EnvelopeCases[] = {
    {"at the envelope's edge", 400, -73, Up, false},
    {"one impulse past it", 400, -74, Up, true},
    {"past it, heading back towards the start", 400, -74, Down, false},
    {"past it, standing", 400, -74, Stand, false},
    {"past it after a record that did not arrive", 400, -74, Up, true, [](TSoakTestEndRules& r) { r.RecordMissed(); }},
    {"past it after a request", 400, -74, Up, false, [](TSoakTestEndRules& r) { r.Asked(21); }},
    {"past it after a force past a limit", 400, -74, Up, false, [](TSoakTestEndRules& r) { r.Interrupted(); }},
    {"past it with records late at the end", 400, -74, Up, true, nullptr, true},
    // The piston stood 100 impulses above the start: the drive back heads
    // away from it, 100 + 40 impulses on.
    {"heading away, within", -100, -273, Up, false},
    {"heading away, past", -100, -274, Up, true},
};

TEST(SoakTestEndRules, DriveBackIsWatchedInItsEnvelopeUntilSomethingEndsTheMove) {
  for (const TEnvelopeCase& c : EnvelopeCases) {
    SCOPED_TRACE(c.Name);
    TRulesFixture f;
    f.Test.DriveBack = dbsSaveStartpos;
    f.Rules.TestStarted(f.View(0, 1.0f), 0, 1.0f);
    f.Rules.TestEnded(20, f.View(c.EndedAt, 1.0f, false), dsDown, false, c.RecordsLate, TDriveBackGeometry{});
    f.Rules.CommandLeaves(21, Up, f.View(c.EndedAt - 10, 1.0f, false));
    if (c.Meanwhile != nullptr) c.Meanwhile(f.Rules);
    EXPECT_EQ(f.Rules.CommandLeaves(22, c.Command, f.View(c.ProgramImpulses, 1.0f, false)).DriveBackPastEnvelope,
              c.Broken);
  }
}

// The automatic zero's decision, range 1 kN, the device at 250 impulses.
struct TZeroDecisionCase {
  const char* Name;
  float DeviceForce;
  bool ProgramZeroes;
  double ProgramZeroAt;
  bool Reporting;
  bool Broken;
};

const TZeroDecisionCase ZeroDecisionCases[] = {
    {"within the range, zeroing", 0.5f, true, 250.0, true, false},
    {"within the range, ended", 0.5f, false, 250.0, true, true},
    {"within the range, zero left behind", 0.5f, true, 200.0, true, true},
    {"out of the range, ended", -8.0f, false, 200.0, true, false},
    {"out of the range, zeroing (the shown force decided)", -8.0f, true, 250.0, true, true},
    {"out of the range, zeroing, the device not heard lately", -8.0f, true, 250.0, false, false},
};

TEST(SoakTestEndRules, AutomaticZeroGoesOnExactlyWhileTheDevicesForceIsInItsRange) {
  for (const TZeroDecisionCase& c : ZeroDecisionCases) {
    SCOPED_TRACE(c.Name);
    TRulesFixture f;
    f.Test.Sets0 = true;
    f.Test.SetS0Range = 1.0f;
    f.Rules.TestStarted(f.View(200, 0.2f), 200, 0.2f);
    TEndRuleView v = f.View(250, c.DeviceForce);
    v.ShownForce = 0.2f;  // a replay's
    v.DeviceReporting = c.Reporting;
    v.ProgramAutoZero = c.ProgramZeroes;
    v.ProgramZeroImpulses = c.ProgramZeroAt;
    EXPECT_EQ(f.Rules.Tick(1, v).AutoZeroDecision, c.Broken);
  }
}

}  // namespace
}  // namespace mainloop_test

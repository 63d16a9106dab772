#include <gtest/gtest.h>

#include "tests/sim/SimFirstRunMachine.h"

namespace {

constexpr std::uint8_t kUp = 0x01;
constexpr std::uint8_t kDown = 0x02;

// Drives for ms with the command renewed every 100 ms, as the program does.
void DriveFor(TSimMachine& m, std::uint16_t speedWord, std::uint8_t commandByte, std::int64_t ms) {
  TDriveCommandSeen d;
  d.SpeedWord = speedWord;
  d.CommandByte = commandByte;
  const std::int64_t end = m.NowMs() + ms;
  while (m.NowMs() < end) {
    m.ApplyDriveCommand(d, m.NowMs());
    m.AdvanceTo(std::min(end, m.NowMs() + 100));
  }
}

TEST(SimFirstRunMachine, TheEncoderCountsDownAsThePistonRises) {
  TSimMachine m(FirstRunMachine().machine);
  const std::int32_t before = m.Impulses();
  DriveFor(m, 100, kUp, 1000);
  EXPECT_LT(m.Impulses(), before);
}

TEST(SimFirstRunMachine, ClosingApproachesThroughTheGapThenLoadsYieldsAndBreaks) {
  TSimMachine m(FirstRunMachine().machine);
  const double gap = m.Config().contactGapMm;
  // 100 speed units are 1 mm/s: 0.5 mm short of the gap nothing is loaded.
  DriveFor(m, 100, kDown, static_cast<std::int64_t>((gap - 0.5) * 1000));
  EXPECT_EQ(m.ForceKn(), 0.0);
  DriveFor(m, 100, kDown, 2000);
  EXPECT_NEAR(m.ForceKn(), 1.5 * m.Config().stiffnessKnPerMm, 0.01) << "1.5 mm past the gap";
  double peak = 0.0;
  for (int i = 0; i < 400 && !m.SpecimenBroken(); ++i) {
    DriveFor(m, 100, kDown, 100);
    peak = std::max(peak, m.ForceKn());
  }
  ASSERT_TRUE(m.SpecimenBroken()) << "within the stroke";
  EXPECT_NEAR(peak, m.Config().ultimateKn, 0.1);
  EXPECT_GT(m.PositionMm(), 0.0) << "before the lower end switch";
}

// Closing at 1 mm/s until the specimen breaks; the piston's travel to there.
double TravelToTheFracture(TSimMachine& m) {
  const double from = m.PositionMm();
  for (int i = 0; i < 40000 && !m.SpecimenBroken(); ++i) DriveFor(m, 100, kDown, 10);
  return from - m.PositionMm();
}

// After a fracture the next specimen is clamped close below the piston: the
// next test's approach is short, and its break lies as far below the point
// of contact as the first one's.
TEST(SimFirstRunMachine, ASpecimenMountedAfterTheFractureTakesLoadWithinHalfAMillimetre) {
  TSimMachine first(FirstRunMachine().machine);
  const double firstBreak = TravelToTheFracture(first) - first.GapMm();
  ASSERT_TRUE(first.SpecimenBroken());

  TSimMachine m(FirstRunMachine().machine);
  m.SetPositionMm(m.Config().startMm - 30.0);
  ASSERT_TRUE(m.SpecimenBroken());
  m.SetPositionMm(m.Config().startMm - 5.0);  // driven back up
  m.MountSpecimen();
  EXPECT_GT(m.GapMm(), 0.0) << "the specimen does not carry as it is clamped";
  EXPECT_LE(m.GapMm(), 0.5);
  EXPECT_EQ(m.ForceKn(), 0.0);
  TSimMachine probe = m;
  DriveFor(probe, 10, kDown, 5000);  // 0.1 mm/s for 0.5 mm
  EXPECT_GT(probe.ForceKn(), 0.0) << "loaded within 0.5 mm";
  EXPECT_NEAR(TravelToTheFracture(m) - m.GapMm(), firstBreak, 0.02) << "the same specimen, the same break";
}

}  // namespace

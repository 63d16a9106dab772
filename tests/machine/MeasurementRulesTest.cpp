/*
 * Checks the measurement rules as plain calls on small state structs. Raw counts become force and
 * path through ScaledForce and PathFromImpulses, and overflow is clamped to the largest finite
 * single. TMeasurementState keeps impulses, offsets and maxima. TDerivedState carries cross
 * section and filter memory from one DeriveValues call to the next, so the order of calls decides
 * each rate. Hand wheel and link supervision checks use their own state structs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/machine/DerivedValues.h"
#include "app/machine/DeviceRecords.h"
#include "app/machine/HandWheel.h"
#include "app/machine/LinkSupervision.h"
#include "app/machine/Measurement.h"
#include "app/machine/RegisterTable.h"

namespace {

TEST(ForceScaling, ThePistonAreaFactorHoldsAfterADriveDownUntilAMoveUp) {
  // 1000 counts × 0.01 gives 10 up and at a stop; only dsDown applies the factor 1.5, giving 15.
  EXPECT_FLOAT_EQ(ScaledForce(1000, 0.01, 1.5, dsUp), 10.0f);
  EXPECT_FLOAT_EQ(ScaledForce(1000, 0.01, 1.5, dsDown), 15.0f);
  EXPECT_FLOAT_EQ(ScaledForce(1000, 0.01, 1.5, dsStop), 10.0f);
  // (400 − 200) impulses × 25 per impulse = 5000, read back as 5, so the length per impulse is in
  // thousandths of the path unit.
  EXPECT_FLOAT_EQ(PathFromImpulses(400, -200.0, 25.0f), 5.0f);
  EXPECT_FLOAT_EQ(PathFromImpulses(400, 0.0, -25.0f), -10.0f);  // a negative length per impulse turns the path
}

// A calibration that scales beyond single precision gives the largest
// single of the sign: past every limit, and no infinity downstream.
TEST(ForceScaling, AValueBeyondSinglePrecisionIsTheLargestSingleOfItsSign) {
  constexpr float Top = std::numeric_limits<float>::max();
  constexpr float Inf = std::numeric_limits<float>::infinity();
  // 32767 × 1e300 overflows a single, and the result is clamped rather than becoming infinite.
  EXPECT_EQ(ScaledForce(32767, 1e300, 1.0, dsUp), Top);
  EXPECT_EQ(ScaledForce(-32768, 1e300, 1.0, dsUp), -Top);
  EXPECT_EQ(ScaledForce(1000, 1e36, 1e300, dsDown), Top);
  // A factor of 0 wins over the huge scale and gives exactly 0.
  EXPECT_EQ(ScaledForce(1000, 1e300, 0.0, dsDown), 0.0f);
  EXPECT_EQ(ScaledForce(0, 1e300, 1.0, dsUp), 0.0f);
  EXPECT_EQ(PathFromImpulses(2000, 0.0, 3.4e38f), Top);
  EXPECT_EQ(PathFromImpulses(-2000, 0.0, 3.4e38f), -Top);
  EXPECT_EQ(PathFromImpulses(5, 0.0, Inf), Top);
  // Zero net impulses times an infinite length would be NaN in IEEE arithmetic; the expected
  // result is 0.
  EXPECT_EQ(PathFromImpulses(5, -5.0, Inf), 0.0f);  // at the zero
}

TEST(MeasurementState, LengthPerImpulseMagnitudeIsDerivedNotCopied) {
  TMeasurementState m;
  m.LengthPerImp = -2.5f;
  // The magnitude is recomputed from LengthPerImp on each call, so the second assignment changes
  // it.
  EXPECT_FLOAT_EQ(m.LengthPerImpAbs(), 2.5f);
  m.LengthPerImp = 4.0f;
  EXPECT_FLOAT_EQ(m.LengthPerImpAbs(), 4.0f);
}

TEST(MeasurementState, MaximaGrowAndAPendingResetStartsThemFromTheValues) {
  TMeasurementState m;
  m.Force = -12.0f;
  m.Path = 3.0f;
  // ForceMax ends at 12 from −12, so force is compared by magnitude. PathMax keeps 3 against −1.
  m.UpdateMaxValues();
  m.Force = 5.0f;
  m.Path = -1.0f;
  m.UpdateMaxValues();
  EXPECT_FLOAT_EQ(m.ForceMax, 12.0f);
  EXPECT_FLOAT_EQ(m.PathMax, 3.0f);
  m.ResetMaxPending = true;
  // With ResetMaxPending set, the maxima take the current values as they are, including the signed
  // −1 path.
  m.UpdateMaxValues();
  EXPECT_FLOAT_EQ(m.ForceMax, 5.0f);
  EXPECT_FLOAT_EQ(m.PathMax, -1.0f);
  m.Impulses = m.DeviceImpulses = 321;
  // Impulses and DeviceImpulses are equal here, so the offset makes the path zero at 321.
  m.ZeroDisplacement();
  EXPECT_FLOAT_EQ(PathFromImpulses(m.Impulses, m.ImpulseOffset, 25.0f), 0.0f);
}

TEST(Measurement, ZeroingDuringAReplayZeroesTheDevicesPosition) {
  TMeasurementState m;
  m.LengthPerImp = 25.0f;
  m.Impulses = 321;  // frozen where the replay began
  m.DeviceImpulses = 721;
  // The offset comes from DeviceImpulses (721), not the frozen Impulses. Later, 1121 − 721 = 400
  // impulses × 25 gives 10.
  m.ZeroDisplacement();
  EXPECT_FLOAT_EQ(m.DevicePath(), 0.0f);
  m.DeviceImpulses = 1121;
  EXPECT_FLOAT_EQ(m.DevicePath(), 10.0f);
}

TEST(DerivedValues, StressStrainAndFilteredRatesOverTwoTicks) {
  TDerivedState state;
  state.FollowCrossSection(100.0f);
  // Force is 10, cross section 100, gauge length 50, and the previous stress rate is 0.
  TDerivedInputs in{10.0f, 1.0f, 0, 25.0f, 100.0f, 50.0f, 0.0f};
  TDerivedValues first = DeriveValues(state, in);
  ASSERT_TRUE(first.Valid);
  EXPECT_FLOAT_EQ(first.Stress, 100.0f);  // 10 kN over 100 mm²
  EXPECT_FLOAT_EQ(first.Strain, 2.0f);    // 1 mm of 50 mm
  // The stress went from 0 to 100 in one 100 ms tick, which is 1000 per second; 0.1 of that gives
  // 100.
  EXPECT_FLOAT_EQ(first.StressRate, 100.0f);
  in.Force = 11.0f;
  in.Impulses = 40;  // 1 mm in a tick: 600 mm/min
  in.StressRate = first.StressRate;
  const TDerivedValues second = DeriveValues(state, in);
  EXPECT_FLOAT_EQ(second.StressRate, 100.0f);  // 0.9 × 100 + 0.1 × (10 per 100 ms)
  // Piston speed starts at 0, so it moves 0.2 of the way to 600.
  EXPECT_NEAR(state.PistonSpeed, 120.0f, 1e-4);  // 0.2 of 600 mm/min
  // 120 mm/min over a 50 mm gauge length gives 2.4 per minute, or 240 %.
  EXPECT_NEAR(second.StrainRate, 240.0f, 1e-3);
}

TEST(DerivedValues, NoSpecimenGivesOnlyAZeroStressRateAndANewS0IsTakenAtOnce) {
  TDerivedState state;
  state.Area = 50.0f;
  state.AreaS0 = 50.0f;
  // A cross section of 0 makes the result invalid.
  EXPECT_FALSE(DeriveValues(state, {10.0f, 1.0f, 0, 25.0f, 0.0f, 50.0f, 7.0f}).Valid);
  // A negative gauge length yields a stress rate of 0 even with an old rate of 7.
  EXPECT_EQ(DeriveValues(state, {10.0f, 1.0f, 0, 25.0f, 100.0f, -1.0f, 7.0f}).StressRate, 0.0f);
  state.FollowCrossSection(200.0f);
  // 10 over the new cross section of 200 gives 50 at once, with no smoothing toward the old 50.
  const TDerivedValues v = DeriveValues(state, {10.0f, 0.0f, 0, 25.0f, 200.0f, 50.0f, 0.0f});
  EXPECT_FLOAT_EQ(v.Stress, 50.0f);
}

// A filter whose last value is not finite starts again from 0; a finite
// one goes on as before.
TEST(DerivedValues, AFilterWhoseOldValueIsNotFiniteRestartsFromZero) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float Inf = std::numeric_limits<float>::infinity();
  struct TCase {
    const char* Name;
    float OldStressRate;
    float OldPistonSpeed;
    float StressRate;   // 0.9 × old + 10 (10 N/mm² in a tick)
    float PistonSpeed;  // 0.8 × old + 120 (600 mm/min)
  } const cases[] = {
      {"both finite", 100.0f, 100.0f, 100.0f, 200.0f},
      {"stress rate not a number", NaN, 100.0f, 10.0f, 200.0f},
      {"stress rate infinite", Inf, 100.0f, 10.0f, 200.0f},
      {"stress rate minus infinite", -Inf, 100.0f, 10.0f, 200.0f},
      {"piston speed not a number", 100.0f, NaN, 100.0f, 120.0f},
      {"piston speed infinite", 100.0f, Inf, 100.0f, 120.0f},
      {"both not a number", NaN, NaN, 10.0f, 120.0f},
  };
  for (const TCase& row : cases) {
    // Each row builds a fresh state, so filter memory from one row cannot reach the next.
    TDerivedState state;
    state.FollowCrossSection(100.0f);
    state.Area = 100.0f;
    state.PrevStress = 100.0f;
    state.PistonSpeed = row.OldPistonSpeed;
    // Force 11 over area 100 is stress 110, which is 10 more than PrevStress. 40 impulses × 25
    // give 1 mm in the tick.
    const TDerivedValues v = DeriveValues(state, {11.0f, 1.0f, 40, 25.0f, 100.0f, 50.0f, row.OldStressRate});
    EXPECT_FLOAT_EQ(v.StressRate, row.StressRate) << row.Name;
    EXPECT_NEAR(state.PistonSpeed, row.PistonSpeed, 1e-3) << row.Name;
    // The strain rate follows the piston speed over the 50 mm gauge length, which is twice the
    // speed.
    EXPECT_NEAR(v.StrainRate, row.PistonSpeed * 2.0f, 1e-3) << row.Name;
  }
}

TEST(HandWheel, TorqueSpeedAndTurn) {
  EXPECT_EQ(HandWheelTorqueFor(5.0f, 10.0f), 128);   // 127.5 to the even neighbour
  EXPECT_EQ(HandWheelTorqueFor(-30.0f, 10.0f), 255);  // past the limit: as hard as it can
  // 60 of the 120 kN share × 255 = 127.5, which rounds to 128.
  EXPECT_EQ(HandWheelTorqueFor(60.0f, 0.0f), 128);    // no limit: share of 120 kN
  EXPECT_EQ(HandWheelTurn(static_cast<float>(NoHandWheel)), 0);
  EXPECT_EQ(HandWheelTurn(-1.0f), -1);
  THandWheelState wheel;
  wheel.HandWheelFeedback = 0;
  // With feedback 0, the reported 255 maps to 100 %.
  wheel.TakeReportedSpeed(255);
  EXPECT_FLOAT_EQ(wheel.HandWheelSpeed, 100.0f);
  wheel.HandWheelFeedback = 255;  // full torque stiffens the wheel fourfold, capped at 100 %
  // 51 of 255 is 20 %, and × 4 gives 80.
  wheel.TakeReportedSpeed(51);
  EXPECT_FLOAT_EQ(wheel.HandWheelSpeed, 80.0f);
  // The filtered value starts at 0, so one step moves it 0.1 of the way to 80.
  wheel.FilterSpeed();
  EXPECT_FLOAT_EQ(wheel.HandWheelSpeedFiltered, 8.0f);
}

TEST(HandWheel, MayDriveOnlyWhenNothingElseMoves) {
  EXPECT_TRUE(HandWheelMayDriveFor(0, 0.0f, false, tdmManual));
  EXPECT_FALSE(HandWheelMayDriveFor(ds::OwnMove, 0.0f, false, tdmManual));
  EXPECT_FALSE(HandWheelMayDriveFor(0, 1.0f, false, tdmManual));  // a positioning move runs
  // The same inputs with tdmManual are allowed, so the mode decides the case when the third
  // argument is true.
  EXPECT_FALSE(HandWheelMayDriveFor(0, 0.0f, true, tdmClose));
  EXPECT_TRUE(HandWheelMayDriveFor(0, 0.0f, true, tdmManual));
}

TEST(LinkSupervision, TheDeviceIsSilentAfterTenTicksOrWithoutALink) {
  TLinkSupervisionState link;
  // A fresh state counts as silent until the first NoteMeasurementArrived.
  EXPECT_TRUE(DeviceSilentFor(link.TicksWithoutMeasurement, true));  // until the first record
  link.NoteMeasurementArrived();
  // SilentDeviceTicks − 1 ticks are still tolerated; the next tick crosses the limit.
  for (int i = 0; i < SilentDeviceTicks - 1; ++i) link.CountTick();
  EXPECT_FALSE(DeviceSilentFor(link.TicksWithoutMeasurement, true));
  link.CountTick();
  EXPECT_TRUE(DeviceSilentFor(link.TicksWithoutMeasurement, true));
  // Without a link the device is silent even at 0 ticks.
  EXPECT_TRUE(DeviceSilentFor(0, false));
  EXPECT_TRUE(DeviceSilentFor(1000, true));
}

}  // namespace

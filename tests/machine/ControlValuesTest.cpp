// What the control step closes its loop around: the device's own derived
// values while it sends records, also during a replay; the shown ones only
// in a replay without a device.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ControlValues.h"
#include "app/machine/Machine.h"

namespace {

// ---------------------------------------------------------------------------
// Which values the control step reads

// A replay shows 1 kN, register 5 at 0.5 and a standing piston at 25 mm;
// the device measures 30 kN rising at 10 N/mm² per s, its piston at
// 30 mm/min, 10 mm from its zero.
TMachine MachineWithTwoViews(bool simulating) {
  TMachine m;
  m.Simulation.Simulating = simulating;
  m.Measurement.Force = 1.0f;
  m.Measurement.Path = 25.0f;
  m.RegisterTable[regStressRate] = 0.5f;
  m.Derived.PistonSpeed = 0.0f;
  m.Measurement.MeasuredForce = 30.0f;
  m.Measurement.LengthPerImp = 25.0f;
  m.Measurement.DeviceImpulses = 400;
  m.DeviceDerived.StressRate = 10.0f;
  m.DeviceDerived.Derived.PistonSpeed = 30.0f;
  return m;
}

struct TSourceRow {
  const char* Name;
  bool Simulating;
  bool DeviceSilent;
  bool DevicesValues;  // else the shown ones
};

class ControlValuesSource : public ::testing::TestWithParam<TSourceRow> {};

TEST_P(ControlValuesSource, FollowTheDeviceUnlessAReplayRunsWithoutIt) {
  const TSourceRow& row = GetParam();
  const TControlValues v = steps::ControlValuesNow(MachineWithTwoViews(row.Simulating), row.DeviceSilent);
  if (row.DevicesValues) {
    EXPECT_EQ(v.Force, 30.0f);
    EXPECT_EQ(v.StressRate, 10.0f);
    EXPECT_EQ(v.PistonSpeed, 30.0f);
    EXPECT_FLOAT_EQ(v.Path, 10.0f);
  } else {
    EXPECT_EQ(v.Force, 1.0f);
    EXPECT_EQ(v.StressRate, 0.5f);
    EXPECT_EQ(v.PistonSpeed, 0.0f);
    EXPECT_EQ(v.Path, 25.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ControlValuesSource,
    ::testing::Values(
        // Without a replay shown and measured are one in the program (the
        // rows give them apart to see which is read): the loop runs as it
        // always did, and after a replay it finds no jump in its filters.
        TSourceRow{"NoReplayDeviceSends", false, false, true},
        TSourceRow{"NoReplayDeviceSilent", false, true, true},
        // The file's values never steer the real piston ...
        TSourceRow{"ReplayDeviceSends", true, false, true},
        // ... but with no device the demonstration runs on them.
        TSourceRow{"ReplayWithoutHardware", true, true, false}),
    [](const ::testing::TestParamInfo<TSourceRow>& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------
// The device's derivation beside the shown one

struct TDeriveRow {
  const char* Name;
  float ForcePerTick;           // [kN] the device's force rises by this a tick
  std::int32_t ImpulsesPerTick; // the device's count falls by this a tick
  float ShownArea;              // what the shown stress divides by [mm²]
  float StressRate;             // where the device's rate settles [N/mm² per s]
  float PistonSpeed;            // where the device's piston speed settles [mm/min]
};

class DeviceDerivation : public ::testing::TestWithParam<TDeriveRow> {};

// A replay holds the shown force and count for 10 s while the device moves:
// the shown rates decay to 0 (what the registers and the display keep), the
// device's settle where the piston and the specimen really are.
TEST_P(DeviceDerivation, SettlesAtTheDevicesRatesWhileTheShownOnesDecay) {
  const TDeriveRow& row = GetParam();
  TDerivedState shown;
  TDeviceDerivedState device;
  // From a test start at the replay's frozen count.
  shown.PrevStress = -1.0f;
  shown.PrevImpulses = 1000;
  device.RestartRates();
  device.Derived.PrevImpulses = 1000;
  float shownRate = 0.0f;
  float measured = 5.0f;
  std::int32_t impulses = 1000;
  for (int tick = 0; tick < 100; ++tick) {
    shown.Area = row.ShownArea;  // as the camera's value or S0 left it
    const TDerivedValues s = DeriveValues(shown, {5.0f, 25.0f, 1000, 25.0f, 10.0f, 50.0f, shownRate});
    shownRate = s.StressRate;
    const TDerivedValues d =
        DeriveDeviceValues(device, shown.Area, {measured, 0.0f, impulses, 25.0f, 10.0f, 50.0f, 123.0f});
    ASSERT_TRUE(d.Valid);
    EXPECT_EQ(device.StressRate, d.StressRate);
    measured += row.ForcePerTick;
    impulses -= row.ImpulsesPerTick;
  }
  EXPECT_NEAR(shownRate, 0.0f, 1e-3) << row.Name;
  EXPECT_NEAR(shown.PistonSpeed, 0.0f, 1e-3) << row.Name;
  EXPECT_NEAR(device.StressRate, row.StressRate, 0.02f) << row.Name;
  EXPECT_NEAR(device.Derived.PistonSpeed, row.PistonSpeed, 0.01f) << row.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeviceDerivation,
    ::testing::Values(
        // 0.01 kN a tick over 10 mm²: 1 N/mm² a tick, 10 a second; 2 impulses of 25 µm a tick: 30 mm/min.
        TDeriveRow{"RisingForceMovingPiston", 0.01f, 2, 10.0f, 10.0f, 30.0f},
        TDeriveRow{"FlatForceStandingPiston", 0.0f, 0, 10.0f, 0.0f, 0.0f},
        // The camera's cross-section counts for the device's stress as for the shown one.
        TDeriveRow{"TheShownAreaCounts", 0.01f, 4, 20.0f, 5.0f, 60.0f}),
    [](const ::testing::TestParamInfo<TDeriveRow>& info) { return std::string(info.param.Name); });

TEST(DeviceDerivation, NoSpecimenGivesARateOfZeroAndLeavesTheFilters) {
  TDeviceDerivedState device;
  device.StressRate = 7.0f;
  device.Derived.PistonSpeed = 12.0f;
  device.Derived.PrevImpulses = 40;
  EXPECT_FALSE(DeriveDeviceValues(device, 10.0f, {5.0f, 0.0f, 1000, 25.0f, 0.0f, 50.0f, 0.0f}).Valid);
  EXPECT_EQ(device.StressRate, 0.0f);
  EXPECT_EQ(device.Derived.PistonSpeed, 12.0f);
  EXPECT_EQ(device.Derived.PrevImpulses, 40);
}

TEST(DeviceDerivation, ATestStartRestartsTheRateFromZero) {
  TDeviceDerivedState device;
  DeriveDeviceValues(device, 10.0f, {5.0f, 0.0f, 1000, 25.0f, 10.0f, 50.0f, 0.0f});
  DeriveDeviceValues(device, 10.0f, {6.0f, 0.0f, 1000, 25.0f, 10.0f, 50.0f, 0.0f});
  ASSERT_GT(device.StressRate, 0.0f);
  device.RestartRates();
  DeriveDeviceValues(device, 10.0f, {9.0f, 0.0f, 1000, 25.0f, 10.0f, 50.0f, 0.0f});
  EXPECT_EQ(device.StressRate, 0.0f);
  DeriveDeviceValues(device, 10.0f, {9.1f, 0.0f, 1000, 25.0f, 10.0f, 50.0f, 0.0f});
  EXPECT_NEAR(device.StressRate, 10.0f, 1e-3);  // 0.1 × 10 N/mm² in 100 ms
}

}  // namespace

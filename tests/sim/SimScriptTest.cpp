/*
 * Runs single script lines against a fresh default TSimDevice and checks both the result of each
 * line and a predicate on the device afterwards. A separate test mounts a new specimen after a
 * fracture and checks that it is whole and clamped where the piston stands.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/sim/SimScript.h"

namespace {

struct TScriptCase {
  const char* name;
  const char* line;
  TScriptResult result;
  std::function<bool(TSimDevice&)> holds;
};

// Test names show the case, not its bytes.
void PrintTo(const TScriptCase& c, std::ostream* os) { *os << c.name; }

class SimScript : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(SimScript, LineActsOnTheDevice) {
  const auto& c = GetParam();
  TSimDevice device;
  // Every case runs at nowMs 1000, which is why silence 2500 expects 3500.
  EXPECT_EQ(RunScriptLine(device, c.line, 1000), c.result);
  // A predicate may act on the device as well as read it, as Unmount moves the piston.
  EXPECT_TRUE(c.holds(device));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SimScript,
    ::testing::Values(
        TScriptCase{"Status", "status 0104", TScriptResult::Done,
                    [](TSimDevice& d) { return (d.Machine().StatusWord() & 0x0104) == 0x0104; }},
        TScriptCase{"WheelOpening", "wheel -1 200", TScriptResult::Done,
                    [](TSimDevice& d) { return d.HandWheelDir() == -1 && d.HandWheelSpeed() == 200; }},
        TScriptCase{"NoWheel", "wheel 127 0", TScriptResult::Done, [](TSimDevice& d) { return d.HandWheelDir() == 127; }},
        TScriptCase{"Silence", "silence 2500", TScriptResult::Done,
                    [](TSimDevice& d) { return d.SilentUntilMs() == 3500; }},
        TScriptCase{"AdNotReady", "samplingext 0", TScriptResult::Done,
                    [](TSimDevice& d) { return d.DeviceInfo().samplingExt == 0 && d.DeviceInfo().truloStat == 20; }},
        TScriptCase{"ConverterFault", "trulostat 3", TScriptResult::Done,
                    [](TSimDevice& d) { return d.DeviceInfo().truloStat == 3; }},
        TScriptCase{"Unmount", "unmount", TScriptResult::Done,
                    [](TSimDevice& d) {
                      // Moves the piston 10 mm below the start; with the specimen removed, the
                      // force must stay zero.
                      d.Machine().SetPositionMm(d.Machine().Config().startMm - 10.0);
                      return d.Machine().ForceKn() == 0.0;
                    }},
        TScriptCase{"Empty", "   ", TScriptResult::Done, [](TSimDevice&) { return true; }},
        TScriptCase{"Quit", "quit", TScriptResult::Quit, [](TSimDevice&) { return true; }},
        TScriptCase{"Unknown", "explode now", TScriptResult::Unknown,
                    [](TSimDevice&) { return true; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimScriptMount, MountsAFreshSpecimenAfterTheFracture) {
  TSimDevice device;
  TSimMachine& m = device.Machine();
  m.SetPositionMm(m.Config().startMm - 20.0);  // far past the breaking stretch
  ASSERT_TRUE(m.SpecimenBroken());
  // Mount clamps at the piston's present position, 20 mm below the start.
  EXPECT_EQ(RunScriptLine(device, "mount", 1000), TScriptResult::Done);
  // The new specimen starts unbroken, with no plastic stretch.
  EXPECT_FALSE(m.SpecimenBroken());
  EXPECT_EQ(m.PlasticMm(), 0.0);
  m.SetPositionMm(m.PositionMm() - 0.1);
  // The expected force is the elastic force of the full 0.1 mm, so it holds only if the new
  // specimen sits with no gap.
  EXPECT_NEAR(m.ForceKn(), 0.1 * m.Config().stiffnessKnPerMm, 1e-9) << "the new specimen is clamped where the piston stood";
}

}  // namespace

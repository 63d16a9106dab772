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
  EXPECT_EQ(RunScriptLine(device, c.line, 1000), c.result);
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
        TScriptCase{"Empty", "   ", TScriptResult::Done, [](TSimDevice&) { return true; }},
        TScriptCase{"Quit", "quit", TScriptResult::Quit, [](TSimDevice&) { return true; }},
        TScriptCase{"Unknown", "explode now", TScriptResult::Unknown,
                    [](TSimDevice&) { return true; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Checks the text helpers behind the machine self-test: the address the machine reports, the four
 * lines of the self-test display, and the two diagnosis panels that judge the device from its
 * status words. Each helper takes plain values, so the tests call them directly with literals.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "app/machine/SelfTest.h"

namespace {

const std::array<std::string, 4> Edits{"192", "168", "178", "2"};

TEST(OwnAddress, TheTypedAddressUnlessDHCPOrASocketAddress) {
  EXPECT_EQ(OwnAddressText("127.0.0.1", false, Edits), "192.168.178.2");
  EXPECT_EQ(OwnAddressText("127.0.0.1", true, Edits), "127.0.0.1");
  EXPECT_EQ(OwnAddressText("10.1.2.3", false, Edits), "10.1.2.3");
  EXPECT_EQ(OwnAddressText("127.0.0.1", false, {"", "x", "", ""}), ".x..") << "the edits are joined as they stand";
}

TEST(SelfTestLines, VersionAddressAndPortsInOrder) {
  EXPECT_EQ(SelfTestLines("1.0.0.35", "192.168.178.2", 2234, 2233, true),
            (std::array<std::string, 4>{"Prog-Ver:1.0.0.35", "IP:192.168.178.2/24", "Dest-Port:2234", "Port:2233"}));
}

TEST(SelfTestLines, APortThatCouldNotBeBoundIsSaid) {
  // Index 3 is the Port line; an unbound port keeps its number and gets a note after a blank.
  const std::string line = SelfTestLines("1", "127.0.0.1", 2233, 2233, false)[3];
  EXPECT_TRUE(line.starts_with("Port:2233 ")) << line;
  EXPECT_NE(line.find("nicht offen"), std::string::npos) << line;
}

struct TPanelCase {
  std::uint16_t samplingExt;
  std::uint16_t truloStat;
  bool noContact;
  bool adcNotReady;
  bool converterFault;
};

// Lets gtest name a failing row by its two status words and the contact flag.
void PrintTo(const TPanelCase& c, std::ostream* os) {
  *os << c.samplingExt << "/" << c.truloStat << (c.noContact ? " no contact" : "");
}

class DiagnosisPanels : public ::testing::TestWithParam<TPanelCase> {};

TEST_P(DiagnosisPanels, JudgeTheDeviceOnlyWhileFramesArrive) {
  const TPanelCase c = GetParam();
  EXPECT_EQ(ADConverterNotReady(c.samplingExt, c.noContact), c.adcNotReady);
  EXPECT_EQ(FrequencyConverterFault(c.truloStat, c.noContact), c.converterFault);
}

// Without contact neither panel reports, even at 0/0; with contact, 8 and 0 count as a converter
// fault while 9 and 65535 do not.
INSTANTIATE_TEST_SUITE_P(Table, DiagnosisPanels,
                         ::testing::Values(TPanelCase{0, 0, false, true, true},     // no device information yet
                                           TPanelCase{0, 0, true, false, false},    // interface missing
                                           TPanelCase{10, 8, false, false, true},
                                           TPanelCase{10, 9, false, false, false},
                                           TPanelCase{1, 65535, false, false, false}));  // -1 as unsigned

}  // namespace

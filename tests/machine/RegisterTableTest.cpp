#include <gtest/gtest.h>

#include "app/machine/RegisterTable.h"

namespace {

struct TBitCase {
  const char* name;
  float before;
  enum { kAnd, kOr } op;
  std::uint32_t bits;
  float after;
};

class RegisterBitRules : public ::testing::TestWithParam<TBitCase> {};

TEST_P(RegisterBitRules, RoundMaskAndStoreBack) {
  const TBitCase& c = GetParam();
  float reg = c.before;
  if (c.op == TBitCase::kAnd) {
    AndRegisterBits(reg, c.bits);
  } else {
    OrRegisterBits(reg, c.bits);
  }
  EXPECT_EQ(reg, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterBitRules,
    ::testing::Values(
        // DriveDown after a drive up: clear bit 0 with $FFFC, then set bit 1.
        TBitCase{"DriveUpToDown", 0x0801, TBitCase::kAnd, 0xFFFC, 0x0800},
        TBitCase{"SetDown", 0x0800, TBitCase::kOr, 0x0002, 0x0802},
        // A 16-bit mask also clears everything above bit 15.
        TBitCase{"Bit16Cleared", 0x10001, TBitCase::kAnd, 0xFFFC, 0x0000},
        // The PC's 2048.6 is read as 2049.
        TBitCase{"RoundsUp", 2048.6f, TBitCase::kOr, 0, 2049},
        // Halves go to the even neighbour.
        TBitCase{"HalfToEvenDown", 2048.5f, TBitCase::kOr, 0, 2048},
        TBitCase{"HalfToEvenUp", 2049.5f, TBitCase::kOr, 0, 2050},
        // An operator start keeps "ended" and sets "running" ($E7FF, then $800).
        TBitCase{"StartKeepsEnded", 0x1820, TBitCase::kAnd, 0xE7FF, 0x0020},
        TBitCase{"MoveBitCleared", 7, TBitCase::kAnd, 0xFFFE, 6},
        // A negative value from the PC is masked as a two's complement integer.
        TBitCase{"NegativeMasked", -1.0f, TBitCase::kAnd, 0xFFFC, 0xFFFC},
        TBitCase{"NaNIsZero", std::numeric_limits<float>::quiet_NaN(), TBitCase::kOr, 0x20, 0x20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegisterBits, ReadsRoundedBits) {
  EXPECT_TRUE(RegisterBitSet(2048.6f, cw::DriveUp));
  EXPECT_TRUE(RegisterBitSet(2048.6f, cw::Running));
  EXPECT_FALSE(RegisterBitSet(2048.4f, cw::DriveUp));
}

TEST(ConfigurationRegister, SettingsLoadWritesOnlyItsBits) {
  struct {
    bool crossHead, toolReversed, noDrive;
    std::uint32_t bits;
  } const cases[] = {
      {true, false, false, 0},
      {false, true, false, 6},
      {false, false, false, 2},
      {true, true, true, 0x14},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigBits(c.crossHead, c.toolReversed, c.noDrive), c.bits);
  }
  float reg7 = static_cast<float>(ConfigBits(false, true, false));
  OrRegisterBits(reg7, cfg::MoveOrForceExit);
  EXPECT_EQ(reg7, 7.0f);
  AndRegisterBits(reg7, 0xFFFE);
  EXPECT_EQ(reg7, 6.0f);
}

TEST(CameraRegisters, PackItemsFunctionEvaluationAndBorders) {
  EXPECT_EQ(static_cast<float>(CameraBits({true, false, false, false, false, false, false}, 2, 1)),
            static_cast<float>(64 + 2048 + 65536));
  EXPECT_EQ(CameraBits({false, false, false, false, false, false, true}, 0, 0), 1u);
  EXPECT_EQ(CameraBits({true, true, true, true, true, true, true}, 0, 2), 0x7Fu + (2u << 16));
  EXPECT_EQ(CameraBorder(20, 16), 2576.0f);
  EXPECT_EQ(CameraBorder(0, 40), 40.0f);
}

}  // namespace

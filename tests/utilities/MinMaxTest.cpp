/*
 * Checks the integer and floating minimum, maximum and swap helpers from utilities/Tools.h, with
 * cases at both ends of the 32-bit range and with NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "utilities/Tools.h"

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

struct TMinMaxCase {
  std::int32_t a, b, min, max;
};

TEST(MinIntMaxInt, CompareAsSigned32BitIntegers) {
  // The extreme pairs need a plain signed comparison, since kHighest minus kLowest does not fit in
  // 32 bits.
  const TMinMaxCase cases[] = {
      {-1, 1, -1, 1},     {1, -1, -1, 1},        {7, 7, 7, 7},
      {0, kLowest, kLowest, 0}, {kHighest, kLowest, kLowest, kHighest}, {kLowest, kLowest, kLowest, kLowest},
      {-5, -3, -5, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_EQ(MinInt(c.a, c.b), c.min);
    EXPECT_EQ(MaxInt(c.a, c.b), c.max);
  }
}

TEST(MinIntMaxInt, ClampAnIndexIntoARange) {
  // the way a scrolled list keeps its top entry within its items
  const std::int32_t lastTop = 12;
  // Clamping -4, 5 and 40 into 0..12 gives 0, 5 and 12.
  EXPECT_EQ(MaxInt(0, MinInt(-4, lastTop)), 0);
  EXPECT_EQ(MaxInt(0, MinInt(5, lastTop)), 5);
  EXPECT_EQ(MaxInt(0, MinInt(40, lastTop)), lastTop);
}

TEST(MinFloatMaxFloat, GiveTheSecondWhenEitherIsNotANumber) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(MinFloat(1.0, 2.0), 1.0);
  EXPECT_EQ(MaxFloat(1.0, 2.0), 2.0);
  // Whichever side is NaN, the second argument is returned: 2.0 here, and NaN in the two checks
  // below.
  EXPECT_EQ(MinFloat(nan, 2.0), 2.0);
  EXPECT_EQ(MaxFloat(nan, 2.0), 2.0);
  EXPECT_TRUE(std::isnan(MinFloat(1.0, nan)));
  EXPECT_TRUE(std::isnan(MaxFloat(1.0, nan)));
}

TEST(Swap, ExchangesBothValues) {
  double a = 1.5, b = -2.5;
  // Swap8 and Swap8b each exchange two doubles; SwapInt does the same for 32-bit integers, kLowest
  // included.
  Swap8(a, b);
  EXPECT_EQ(a, -2.5);
  EXPECT_EQ(b, 1.5);
  Swap8b(a, b);
  EXPECT_EQ(a, 1.5);
  EXPECT_EQ(b, -2.5);
  std::int32_t i = 3, j = kLowest;
  SwapInt(i, j);
  EXPECT_EQ(i, kLowest);
  EXPECT_EQ(j, 3);
}

}  // namespace

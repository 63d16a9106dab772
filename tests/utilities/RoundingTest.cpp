/*
 * Pins RoundToInt32, RoundToInt64 and RoundToInteger: halves go to the even neighbour, NaN gives
 * 0, and values beyond a type's range, infinities included, saturate at its limits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "utilities/Rounding.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

struct TRoundCase {
  double x;
  std::int32_t as32;
  std::int64_t as64;
};

TEST(RoundToInteger, HalvesToEvenAndTotalOverEveryDouble) {
  // 2.4999999999999996 and 2.5000000000000004 are the doubles next to 2.5, so only an exact half
  // goes to even. 2147483647.5 saturates in 32 bits but rounds to the even 2147483648 in 64 bits,
  // while -2147483648.5 gives -2147483648 in both.
  const TRoundCase cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 2},
      {2.5, 2, 2},
      {3.5, 4, 4},
      {-0.5, 0, 0},
      {-1.5, -2, -2},
      {-2.5, -2, -2},
      {2.4999999999999996, 2, 2},
      {2.5000000000000004, 3, 3},
      {-7.6, -8, -8},
      {kNan, 0, 0},
      {kInf, kMax32, kMax64},
      {-kInf, kMin32, kMin64},
      {2147483647.0, kMax32, 2147483647},
      {2147483647.4, kMax32, 2147483647},
      {2147483647.5, kMax32, 2147483648LL},
      {2147483648.0, kMax32, 2147483648LL},
      {-2147483648.0, kMin32, -2147483648LL},
      {-2147483648.5, kMin32, -2147483648LL},
      {-2147483649.0, kMin32, -2147483649LL},
      {9223372036854775807.0, kMax32, kMax64},  // the double is 2^63
      {-9223372036854775808.0, kMin32, kMin64},
      {1e300, kMax32, kMax64},
      {-1e300, kMin32, kMin64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x = " << c.x);
    EXPECT_EQ(RoundToInt32(c.x), c.as32);
    EXPECT_EQ(RoundToInt64(c.x), c.as64);
  }
}

TEST(RoundToInteger, SmallTypesSaturateAtTheirOwnLimits) {
  // Each type saturates at its own bounds, so -1.0 gives 0 and 300.0 gives 255 for uint8_t.
  EXPECT_EQ(RoundToInteger<std::int16_t>(40000.0), 32767);
  EXPECT_EQ(RoundToInteger<std::int16_t>(-40000.0), -32768);
  EXPECT_EQ(RoundToInteger<std::uint8_t>(-1.0), 0);
  EXPECT_EQ(RoundToInteger<std::uint8_t>(255.4), 255);
  EXPECT_EQ(RoundToInteger<std::uint8_t>(300.0), 255);
  EXPECT_EQ(RoundToInteger<std::uint16_t>(kNan), 0);
}

}  // namespace

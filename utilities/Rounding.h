#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The one way a float becomes an integer in this program: to the nearest
// integer, halves to the even neighbour, and total. Converting a NaN, an
// infinity or an out-of-range value with a plain cast is undefined in C++
// (x86 and ARM answer differently), so:
//   NaN                      -> 0
//   +infinity, above range   -> the largest value of the result type
//   -infinity, below range   -> the smallest value of the result type
template <typename TInt>
TInt RoundToInteger(double x) {
  static_assert(std::numeric_limits<TInt>::is_integer);
  if (std::isnan(x)) return 0;
  const double rounded = std::nearbyint(x);  // default mode: halves to even
  constexpr double lowest = static_cast<double>(std::numeric_limits<TInt>::lowest());
  // max()+1 is a power of two and exact in a double, unlike max() for 64 bits.
  constexpr double aboveMax = static_cast<double>(std::numeric_limits<TInt>::max() / 2 + 1) * 2.0;
  if (rounded < lowest) return std::numeric_limits<TInt>::lowest();
  if (rounded >= aboveMax) return std::numeric_limits<TInt>::max();
  return static_cast<TInt>(rounded);
}

inline std::int32_t RoundToInt32(double x) { return RoundToInteger<std::int32_t>(x); }
inline std::int64_t RoundToInt64(double x) { return RoundToInteger<std::int64_t>(x); }

// What a 32-bit integer edit makes of a number: rounded in 64 bits as above,
// then its low 32 bits (2^31 gives -2^31, 2^63 and more -1, -2^63 and less 0).
inline std::int32_t Low32BitsOfRounded64(double x) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(RoundToInt64(x))));
}

/*
 * Swaps two doubles or two 32-bit integers with std::swap; Swap8 and Swap8b behave alike.
 */
#include <utility>

#include "utilities/Tools.h"

void Swap8(double& a, double& b) { std::swap(a, b); }
void Swap8b(double& a, double& b) { std::swap(a, b); }
void SwapInt(std::int32_t& a, std::int32_t& b) { std::swap(a, b); }

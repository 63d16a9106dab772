/*
 * Pure functions for the force limits, with no state of their own: the limit a request sets,
 * whether a force passes it or the maximum force, when the limit is waived, which magnitude is
 * compared, the force-range bit of the command byte and the limit taken from a gauge position.
 */
#include "app/machine/ForceLimits.h"

#include <algorithm>
#include <cmath>

#include "app/machine/CommandBits.h"

float ForceLimitFor(float X, double maximumForce) {
  // Example with a maximum of 100: a request of 50 gives 50, while a request of 150 or of 0 gives
  // 100.
  if (std::fabs(X) > 0.0f && maximumForce > X) return X;
  return static_cast<float>(maximumForce);
}

bool ForceLimitExceeded(float force, float forceLimit) {
  // The magnitude is compared, so a push and a pull of equal size count alike: with a limit of 10,
  // a force of -12 is past it.
  return forceLimit != 0.0f && std::fabs(force) > forceLimit;
}

bool ForceLimitWaived(bool settingsPageShown, bool testRunning) { return settingsPageShown || testRunning; }

bool ForceLimitStopsDrive(float force, float forceLimit, bool settingsPageShown, bool testRunning) {
  return ForceLimitStopsDrive(force, forceLimit, ForceLimitWaived(settingsPageShown, testRunning));
}

bool ForceLimitStopsDrive(float force, float forceLimit, bool limitWaived) {
  return !limitWaived && ForceLimitExceeded(force, forceLimit);
}

float ForceMagnitudeForLimits(float force, float measuredForce, bool simulating) {
  const float shown = std::fabs(force);
  if (!simulating) return shown;
  const float measured = std::fabs(measuredForce);
  // A NaN on either side must not hide the other.
  if (std::isnan(shown)) return measured;
  return measured > shown ? measured : shown;
}

bool MaximumForceActive(double maximumForce) { return maximumForce > 0.0; }

bool MaximumForceExceeded(float force, double maximumForce) {
  return MaximumForceActive(maximumForce) && std::fabs(force) > maximumForce;
}

std::uint8_t CommandByteForForceRange(std::uint8_t commandByte, std::int32_t N) {
  // The range field is cleared first; only N == 2 sets a bit again, so any other N leaves the
  // field at 0.
  return static_cast<std::uint8_t>((commandByte & ~cb::ForceRangeField) | (N == 2 ? cb::ForceRange2 : 0));
}

float GaugeLimitAt(int X, int gaugeWidth, double gaugeMax) {
  // Only the left edge is clamped. Example: X = 0 on a gauge 200 wide with a maximum of 100 gives
  // 1 / 200 × 100 = 0.5.
  const int x = std::max(X, 1);
  return static_cast<float>(static_cast<double>(x) / gaugeWidth * gaugeMax);
}

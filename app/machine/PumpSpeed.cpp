#include "app/machine/PumpSpeed.h"

#include <algorithm>
#include <cmath>

#include "utilities/Rounding.h"

bool TPumpSpeedState::TakeActions(std::uint32_t mask) {
  const bool pending = (PendingActions & mask) > 0;
  PendingActions &= (0xFFFFu - mask);
  return pending;
}

float TPumpSpeedState::Speed() const { return SpeedAtBarTop(BarTop, BarHeight); }

void TPumpSpeedState::ShowSpeed(float x) { BarTop = BarTopForSpeed(SpeedWithinRange(x), BarHeight); }

void TPumpSpeedState::PlaceBarTop(int y) { BarTop = std::clamp(y, 0, BarHeight); }

float SpeedWithinRange(float x) {
  if (!std::isfinite(x)) return 0.0f;
  return std::clamp(x, 0.0f, 100.0f);
}

float SpeedAtBarTop(int top, int boxHeight) {
  if (boxHeight <= 0) return 0.0f;
  // The form places the bar at -7, above the box: that reads as full speed,
  // so no drive command ever carries more than 100 %.
  const int t = std::clamp(top, 0, boxHeight);
  return static_cast<float>(100.0 - static_cast<double>(t * 100) / static_cast<double>(boxHeight));
}

int BarTopForSpeed(float x, int boxHeight) {
  const float top = ((100.0f - x) * static_cast<float>(boxHeight)) * 0.01f;
  const int t = RoundToInt32(top);
  return (t < 0 || t > boxHeight) ? boxHeight : t;
}

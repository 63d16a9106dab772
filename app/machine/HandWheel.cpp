/*
 * Turns the wheel's record byte into a speed, smooths that speed, works out the torque byte sent
 * back and decides whether a turn may drive. TakeReportedSpeed reads HandWheelFeedback, so the
 * torque set after one record stiffens the speed taken from the next.
 */
#include "app/machine/HandWheel.h"

#include <algorithm>
#include <cmath>

#include "app/machine/DeviceRecords.h"
#include "app/machine/RegisterTable.h"
#include "utilities/Rounding.h"

namespace {

// Full scale of the torque when no force limit is set: 120 kN.
constexpr float TorqueFullScalePerKN = 0.008333334f;

}  // namespace

void THandWheelState::TakeReportedSpeed(std::uint8_t speedByte) {
  double speed = speedByte * 100.0 * (1.0 / 255.0);
  // Example: byte 128 with feedback 85 gives 128 × 100 / 255 ≈ 50.2, times 1 + 3 × 85 / 255 = 2,
  // which is 100.4 and is capped at 100.
  speed *= 1.0 + 3.0 * HandWheelFeedback * (1.0 / 255.0);
  HandWheelSpeed = static_cast<float>(std::min(speed, 100.0));
}

void THandWheelState::FilterSpeed() {
  // Each call moves the value 10 % of the way towards the new speed. A jump from 0 to 100 reaches
  // about 65 after ten calls.
  HandWheelSpeedFiltered =
      static_cast<float>(0.9 * static_cast<double>(HandWheelSpeedFiltered) + 0.1 * static_cast<double>(HandWheelSpeed));
}

std::uint8_t HandWheelTorqueFor(float force, float forceLimit) {
  // Example without a limit: a force of 30 kN gives 30 / 120 = 0.25, which is 64 after scaling to
  // 255.
  const float ratio = forceLimit > 0.0f ? std::fabs(force) / forceLimit : std::fabs(force) * TorqueFullScalePerKN;
  return static_cast<std::uint8_t>(std::clamp(RoundToInt32(ratio * 255.0f), 0, 255));
}

bool HandWheelConnected(float handWheelDir) { return handWheelDir != static_cast<float>(NoHandWheel); }

std::int32_t HandWheelTurn(float handWheelDir) {
  return HandWheelConnected(handWheelDir) ? RoundToInt32(handWheelDir) : 0;
}

bool HandWheelMayDriveFor(std::uint16_t deviceStatus, float configBits, bool testRunning, TTestDriveMode startDriveMode) {
  const bool tooledStart = testRunning && (startDriveMode == tdmClose || startDriveMode == tdmOpen);
  // All three conditions must hold.
  return (deviceStatus & ds::OwnMove) == 0 && !RegisterBitSet(configBits, cfg::MoveOrForceExit) && !tooledStart;
}

#include "app/machine/Measurement.h"

#include <limits>

void TMeasurementState::UpdateMaxValues() {
  if (PathMax < Path || ResetMaxPending) PathMax = Path;
  const float absForce = std::fabs(Force);
  if (ForceMax < absForce || ResetMaxPending) ForceMax = absForce;
}

namespace {

// Beyond single precision a value is the largest single of its sign: past
// every limit still, and no infinity for the derivations and the PC.
float SaturatedSingle(double x) {
  constexpr float top = std::numeric_limits<float>::max();
  if (x > static_cast<double>(top)) return top;
  if (x < -static_cast<double>(top)) return -top;
  return static_cast<float>(x);
}

}  // namespace

float ScaledForce(std::int32_t rawForce, double forceFactor, double pistonAreaRelation, TDriveStatus lastDirection) {
  float force = SaturatedSingle(rawForce * forceFactor);
  if (lastDirection == dsDown) force = SaturatedSingle(force * pistonAreaRelation);
  return force;
}

float PathFromImpulses(std::int32_t impulses, double impulseOffset, float lengthPerImp) {
  const double count = impulses + impulseOffset;
  // At the zero the path is 0 also where a length per impulse beyond single
  // precision made the copy infinite.
  if (count == 0.0) return 0.0f;
  return SaturatedSingle(count * static_cast<double>(lengthPerImp) * 0.001);
}

float TMeasurementState::DevicePath() const { return PathFromImpulses(DeviceImpulses, ImpulseOffset, LengthPerImp); }

void TMeasurementState::ShowDeviceValues() {
  Force = MeasuredForce;
  Impulses = DeviceImpulses;
  Path = DevicePath();
}

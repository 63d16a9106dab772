#include "app/machine/Measurement.h"

void TMeasurementState::UpdateMaxValues() {
  if (PathMax < Path || ResetMaxPending) PathMax = Path;
  const float absForce = std::fabs(Force);
  if (ForceMax < absForce || ResetMaxPending) ForceMax = absForce;
}

float ScaledForce(std::int32_t rawForce, double forceFactor, double pistonAreaRelation, TDriveStatus lastDirection) {
  float force = static_cast<float>(rawForce * forceFactor);
  if (lastDirection == dsDown) force = static_cast<float>(force * pistonAreaRelation);
  return force;
}

float PathFromImpulses(std::int32_t impulses, double impulseOffset, float lengthPerImp) {
  return static_cast<float>((impulses + impulseOffset) * static_cast<double>(lengthPerImp) * 0.001);
}

float TMeasurementState::DevicePath() const { return PathFromImpulses(DeviceImpulses, ImpulseOffset, LengthPerImp); }

void TMeasurementState::ShowDeviceValues() {
  Force = MeasuredForce;
  Impulses = DeviceImpulses;
  Path = DevicePath();
}

#include "app/machine/ControlModes.h"

#include <cmath>

#include "controllers/PIDControler.h"

namespace {

constexpr std::uint8_t DirectionMask = 0x03;
constexpr std::uint8_t UpBit = 0x01;
constexpr std::uint8_t DownBit = 0x02;

std::uint8_t DirectionBitsOf(TDriveStatus drive) { return drive == dsUp ? UpBit : DownBit; }

// The pump never gets an undefined speed, whatever the controller gives.
float FiniteSpeed(float output) { return std::isfinite(output) ? output : 0.0f; }

// The step right after Reset that a start runs, and then continuing from
// the running speed: the integral takes what base and proportional part
// leave. That step sees no elapsed time, so its derivative is infinite
// whenever the error changed, and the controller then gives no result of
// its own; its error and proportional part are defined all the same, and
// the next step starts from them. An undefined error (from an undefined
// input) leaves the integral empty rather than undefined.
void StartFromRunningSpeed(TPIDControler& c, float speed) {
  c.Calculate();
  const float e = c.SetPoint - c.Input;
  const float p = e * c.Kp;
  const float i = (speed - c.Y0) - p;
  if (!std::isfinite(e) || !std::isfinite(p) || !std::isfinite(i)) {
    c.I = 0.0f;
    return;
  }
  c.E = e;
  c.P = p;
  c.I = i;
}

TControlOutput SpeedOnly(float output) {
  TControlOutput out;
  out.SetsSpeed = true;
  out.Speed = FiniteSpeed(output);
  return out;
}

}  // namespace

bool ChangeControlMode(TControlState& s, TControlMode Mode) {
  if (Mode == s.ControlMode) return false;
  s.ControlMode = Mode;
  return true;
}

float ForceProcessValue(float force) { return std::fabs(force); }

float ScaledPistonSpeed(float pistonSpeed) {
  return static_cast<float>(PistonSpeedScale * static_cast<double>(pistonSpeed));
}

bool StartControlMode(TControlState& s, TPIDControler& c, TControlMode mode, float A,
                      const TControlStartInputs& in) {
  if (A == 0.0f || in.NotSteerable) return ChangeControlMode(s, cmNoControl);
  s.ControlSetpoint = A;
  const bool changed = ChangeControlMode(s, mode);
  c.Auto = true;
  c.Kp = static_cast<float>(in.Gains.Kp);
  c.Tn = static_cast<float>(in.Gains.Tn);
  c.Tv = static_cast<float>(in.Gains.Tv);
  c.SetPoint = mode == cmVA ? ScaledPistonSpeed(A) : A;
  c.Y0 = static_cast<float>(in.Gains.ApFak * static_cast<double>(A));
  c.Reset();
  // A stress-rate control that still approaches stays reset until it engages.
  if (mode == cmVR && s.Approaching) return changed;
  c.Input = in.ProcessValue;
  StartFromRunningSpeed(c, in.Speed);
  if (mode == cmVA) s.Approaching = false;
  return changed;
}

TControlOutput ForceStep(TPIDControler& c, float force, TDriveStatus drive) {
  if (std::fabs(force) < ForceIntegralMinForce) c.I = 0.0f;
  c.Input = ForceProcessValue(force);
  c.Calculate();
  TControlOutput out = SpeedOnly(c.Output);
  out.SetsDirection = true;
  out.DirectionBits = DirectionBitsOf(drive);
  return out;
}

TControlOutput StressRateStep(TControlState& s, TPIDControler& c, float stressRate, float force, float speed,
                              TDriveStatus drive) {
  if (!s.Approaching) return RateStep(c, drive);
  if (std::fabs(stressRate) < ApproachRateLimit && std::fabs(force) > ApproachForceMin) {
    s.EngageForce = force;
    ++s.ApproachCount;
    if (s.ApproachCount > ApproachTicksCounted) {
      s.Approaching = false;
      c.Reset();
      StartFromRunningSpeed(c, speed);
    }
  } else {
    s.ApproachCount = 0;
  }
  return {};  // the drive runs on as the test start left it
}

TControlOutput RateStep(TPIDControler& c, TDriveStatus drive) {
  c.Calculate();
  TControlOutput out = SpeedOnly(c.Output);
  out.SetsDirection = true;
  out.DirectionBits = out.Speed == 0.0f ? 0 : DirectionBitsOf(drive);
  return out;
}

namespace {

float HalfPath(float path, TDriveStatus drive) {
  return drive == dsUp ? -DistancePathScale * path : DistancePathScale * path;
}

}  // namespace

bool StartDistanceMode(TControlState& s, TPIDControler& c, float x, bool notSteerable, float path,
                       TDriveStatus drive) {
  if (x == 0.0f || notSteerable) return ChangeControlMode(s, cmNoControl);
  const bool changed = ChangeControlMode(s, cmDistance);
  c.Auto = true;
  c.Kp = DistanceKp;
  c.Tn = DistanceTn;
  c.Tv = 0.0f;
  c.Y0 = 0.0f;
  c.Input = HalfPath(path, drive);
  c.SetPoint = c.Input;
  c.Calculate();
  return changed;
}

TControlOutput DistanceStep(TPIDControler& c, float force, float path, TDriveStatus drive) {
  if (std::fabs(force) < DistanceIntegralMinForce) c.I = 0.0f;
  c.Input = HalfPath(path, drive);
  c.Calculate();
  TControlOutput out = SpeedOnly(c.Output);
  out.SetsDirection = true;
  out.DirectionBits = out.Speed > DistanceDriveOutputMin ? DirectionBitsOf(drive) : 0;
  return out;
}

std::uint8_t CommandByteAfterStep(std::uint8_t commandByte, const TControlOutput& out) {
  if (!out.SetsDirection) return commandByte;
  return static_cast<std::uint8_t>((commandByte & ~DirectionMask) | out.DirectionBits);
}

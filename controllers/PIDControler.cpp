#include "controllers/PIDControler.h"

#include <cmath>

#include "platform/MonotonicClock.h"
#include "utilities/Rounding.h"

TPIDControler::TPIDControler(TComponent* AOwner)
    : TCustControler(AOwner), clock_(AOwner != nullptr ? static_cast<const TClock&>(EventLoop()) : MonotonicClock()) {
  Reset();
}

TPIDControler::TPIDControler(TEventLoop& Loop) : TCustControler(Loop), clock_(Loop) { Reset(); }

TPIDControler::TPIDControler(TComponent* AOwner, const TClock& Clock) : TCustControler(AOwner), clock_(Clock) {
  Reset();
}

void TPIDControler::Reset() {
  const TMonotonicMs now = clock_.NowMs();
  E = 0.0f;
  I = 0.0f;
  D = 0.0f;
  P = 0.0f;
  Y = 0.0f;
  LastAuto = Auto;
  StepPos = 0.0f;
  LastY = 0.0f;
  StepEndTime = now;
  StepRest = 0.0f;
  PulseOffTime = 0;
  OutputState = 0;
  PulseToggleTime = now;
  LastTick = now;
}

void TPIDControler::Calculate() {
  const TMonotonicMs now = clock_.NowMs();
  const float dt = static_cast<float>(static_cast<double>(now - LastTick) * 0.001);
  LastTick = now;
  // An undefined process value or set point (a bad value from the network
  // or the camera) makes a step of its own: output 0, and the integral, the
  // last error and the mode switch wait for the next defined step, so that
  // one bad value never stays in the controller.
  if (!std::isfinite(Input) || !std::isfinite(SetPoint)) {
    SkipStep();
    return;
  }
  const float savedE = E, savedI = I, savedY0 = Y0;
  const bool savedLastAuto = LastAuto;
  float Eprev = E;
  E = SetPoint - Input;
  P = E * Kp;
  if (Auto != LastAuto) TakeOverModeSwitch(Eprev);
  if (Auto) {
    AutomaticStep(Eprev, dt);
  } else {
    P = 0.0f;
    I = 0.0f;
    D = 0.0f;
    Y = Y0;
  }
  // The same for an undefined or infinite result (from a gain or base out
  // of range, or an infinite derivative): it would pass every bound.
  if (!std::isfinite(E) || !std::isfinite(P) || !std::isfinite(I) || !std::isfinite(Y)) {
    E = savedE;
    I = savedI;
    Y0 = savedY0;
    LastAuto = savedLastAuto;
    SkipStep();
    return;
  }
  if (Y < 0.0f) Y = 0.0f;
  if (Y > 100.0f) Y = 100.0f;
  Output = Y;
}

void TPIDControler::SkipStep() {
  P = 0.0f;
  D = 0.0f;
  Y = 0.0f;
  Output = 0.0f;
}

// Bumpless: to automatic the integral takes over the base output, to manual
// the output freezes at its last value.
void TPIDControler::TakeOverModeSwitch(float& Eprev) {
  if (Auto) {
    I = Y0 - P;
    Y0 = 0.0f;
  } else {
    Y0 = Y;
    Eprev = E;
  }
  LastAuto = Auto;
}

void TPIDControler::AutomaticStep(float Eprev, float dt) {
  if (Tn <= 0.0f || Kp == 0.0f) {
    I = 0.0f;
  } else {
    I = I + ((((E + Eprev) * 0.5f) * dt) / Tn) * Kp;
  }
  const float floor = -std::fabs(Y0);
  if (I < floor) I = floor;
  if (I > 100.0f) I = 100.0f;
  D = (((E - Eprev) / dt) * Tv) * Kp;
  // An unchanged error within the same millisecond, or a zero Tv or Kp times
  // an infinite quotient, has no derivative at all.
  if (std::isnan(D)) D = 0.0f;
  if (D < 0.0f && std::fabs(D) > (Y0 + I) + P) D = -((Y0 + I) + P);
  Y = ((Y0 + P) + I) + D;
}

void TPIDControler::StepOutput() {
  const TMonotonicMs now = clock_.NowMs();
  const float dY = Y - LastY;
  LastY = Y;
  float d = (dY * 0.01f) * CycleTime;
  float remaining = static_cast<float>(StepEndTime - now);
  if (remaining < 0.0f) remaining = 0.0f;
  remaining = remaining * static_cast<float>(OutputState);
  if (std::fabs(StepRest + d) >= MinStep && remaining == 0.0f) {
    d = d + StepRest;
    StepRest = 0.0f;
  } else {
    StepRest = StepRest + d;
    d = 0.0f;
  }
  const float t = remaining + d;
  StepEndTime = now + RoundToInt64(std::fabs(t));
  OutputState = t < 0.0f ? -1 : (t > 0.0f ? 1 : 0);
  if (std::fabs(StepPos) <= CycleTime) {
    if (Y >= 100.0f) OutputState = 1;
    if (Y <= 0.0f) OutputState = -1;
    StepPos = StepPos + 10.0f * static_cast<float>(OutputState);
  }
  StepUp = OutputState > 0 ? 1 : 0;
  StepDown = OutputState < 0 ? 1 : 0;
  Output = static_cast<float>(OutputState);
}

void TPIDControler::PulseOutput() {
  const TMonotonicMs now = clock_.NowMs();
  if (!Auto) {
    OutputState = 0;
  } else if (E > Band) {
    OutputState = 1;
  } else if (-E > Band) {
    OutputState = 0;
  } else if (now >= PulseToggleTime) {
    if (OutputState == 0) {
      PulseOffTime = RoundToInt32((100.0 - static_cast<double>(Y)) * 0.01 * static_cast<double>(CycleTime));
      const std::int32_t onTime = RoundToInt32(static_cast<double>(Y) * 0.01 * static_cast<double>(CycleTime));
      PulseToggleTime = now + onTime;
      OutputState = 1;
    } else {
      PulseToggleTime = now + PulseOffTime;
      OutputState = 0;
    }
  }
  Output = static_cast<float>(OutputState);
}

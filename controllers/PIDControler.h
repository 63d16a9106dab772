#pragma once

#include <cstdint>

#include "controllers/CustControler.h"
#include "platform/EventLoop.h"

// PID controller with bumpless switching between manual and automatic, a
// bounded integral part, a limited negative derivative part and an output
// of 0 to 100 per cent; elapsed time comes from a monotonic millisecond
// clock. Every quantity but the clock times is single precision, computed in
// a fixed order so that results are the same on every machine.
class TPIDControler : public TCustControler {
 public:
  // The clock is the event loop of AOwner (or Loop); without an owner, the
  // process's monotonic clock.
  explicit TPIDControler(TComponent* AOwner);
  explicit TPIDControler(TEventLoop& Loop);
  TPIDControler(TComponent* AOwner, const TClock& Clock);

  void Reset();
  virtual void Calculate();
  // Output stages for a three-point actuator (run time) and a pulse-width
  // output.
  void StepOutput();
  void PulseOutput();

  std::int32_t OutputState = 0;
  float LastY = 0.0f;
  float StepPos = 0.0f;
  TMonotonicMs StepEndTime = 0;
  float StepRest = 0.0f;
  std::int32_t PulseOffTime = 0;
  TMonotonicMs PulseToggleTime = 0;
  std::int32_t StepDown = 0;
  std::int32_t StepUp = 0;
  float Y0 = 0.0f;
  float Kp = 1.0f;
  float Tn = 1000.0f;
  float Tv = 1.0f;
  float I = 0.0f;
  float P = 0.0f;
  float D = 0.0f;
  float Y = 0.0f;
  float SetPoint = 0.0f;
  float MinStep = 0.0f;
  float CycleTime = 0.0f;
  float Band = 0.0f;
  float E = 0.0f;
  TMonotonicMs LastTick = 0;
  bool LastAuto = false;
  bool Auto = false;

 private:
  void TakeOverModeSwitch(float& Eprev);
  void AutomaticStep(float Eprev, float dt);
  // A step without a defined result: output 0, integral and last error kept.
  void SkipStep();

  const TClock& clock_;
};

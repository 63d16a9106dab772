#pragma once

#include "controllers/CustControler.h"

// On/off controller with hysteresis: Output 1 below LowerLimit, 0 above
// UpperLimit, unchanged between them.
class T2PktControler : public TCustControler {
 public:
  using TCustControler::TCustControler;

  virtual void Calculate();

  float LastOutput = 0.0f;
  float UpperLimit = 0.0f;
  float LowerLimit = 0.0f;
};

// Adds a second output, set below Limit2; its own step has no hysteresis.
class T3PktControler : public T2PktControler {
 public:
  using T2PktControler::T2PktControler;

  virtual void Calculate3();

  float Output2 = 0.0f;
  float Limit2 = 0.0f;
};

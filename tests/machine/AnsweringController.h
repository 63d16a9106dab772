#pragma once

// A controller that answers Y0 20 + (setPoint - input) in every step: its
// clock stands still, so neither integral nor derivative builds up.

#include "controllers/PIDControler.h"

inline void Answering(TPIDControler& c, float setPoint) {
  c.Auto = true;
  c.LastAuto = true;
  c.Kp = 1.0f;
  c.Tn = 1000.0f;
  c.Tv = 0.0f;
  c.Y0 = 20.0f;
  c.SetPoint = setPoint;
}

#pragma once

#include "platform/Component.h"

// The output forms of a controller: the analog Output, the step output and
// the pulse output.
enum TOutputMode { omAnalog, omStep, omFreq };

// Base of the controllers: a process value in, a controller output out.
// A controller belongs to its creator: it is not registered with the owner
// passed in, which only lends its event loop when there is one; a controller
// created without an owner is just as valid.
class TCustControler : public TComponent {
 public:
  explicit TCustControler(TComponent* AOwner);
  explicit TCustControler(TEventLoop& Loop);

  virtual void SpareHook() {}
  // Called by the switching controllers after a step; a descendant may
  // override it.
  virtual void OutputChanged() {}

  float Input = 0.0f;
  float Output = 0.0f;
};

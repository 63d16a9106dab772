#include "controllers/CustControler.h"

#include <stdexcept>

namespace {
TEventLoop& LoopLentBy(TComponent* AOwner) {
  if (AOwner == nullptr) throw std::invalid_argument("a controller needs a component that lends it the event loop");
  return AOwner->EventLoop();
}
}  // namespace

TCustControler::TCustControler(TComponent* AOwner) : TComponent(LoopLentBy(AOwner)) {}

TCustControler::TCustControler(TEventLoop& Loop) : TComponent(Loop) {}

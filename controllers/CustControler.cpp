/*
 * Hands TComponent the owner's event loop, the given loop, or none.
 */
#include "controllers/CustControler.h"

TCustControler::TCustControler(TComponent* AOwner) : TComponent(AOwner != nullptr ? &AOwner->EventLoop() : nullptr) {}

TCustControler::TCustControler(TEventLoop& Loop) : TComponent(Loop) {}

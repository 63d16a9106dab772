/*
 * Keeps an ownership tree of components. Each one registers with its owner on construction and
 * takes its loop from it. Deleting a component deletes what it owns, newest first, before it
 * leaves its own owner's list.
 */
#include "platform/Component.h"

#include <algorithm>
#include <stdexcept>

namespace {
TEventLoop& LoopOf(TComponent* owner) {
  // Checked in the initializer, so a null owner throws before anything is registered.
  if (owner == nullptr) throw std::invalid_argument("a component needs an owner or an event loop");
  return owner->EventLoop();
}
}  // namespace

TComponent::TComponent(TEventLoop& loop) : loop_(&loop) {}

TComponent::TComponent(TComponent* AOwner) : loop_(&LoopOf(AOwner)), owner_(AOwner) {
  owner_->owned_.push_back(this);
}

TEventLoop& TComponent::EventLoop() const {
  if (loop_ == nullptr) throw std::logic_error("this component was created without an event loop");
  return *loop_;
}

TComponent::~TComponent() {
  while (!owned_.empty()) {
    TComponent* last = owned_.back();
    last->owner_ = nullptr;  // it must not unlink itself from a vector we pop
    owned_.pop_back();
    delete last;
  }
  if (owner_ != nullptr) owner_->RemoveOwned(this);
}

void TComponent::RemoveOwned(TComponent* component) {
  owned_.erase(std::remove(owned_.begin(), owned_.end(), component), owned_.end());
}

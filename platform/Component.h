#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/EventLoop.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

// An event with its sender, fired synchronously.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owner-based lifetime: a component is freed together with its owner, the
// owned ones in reverse order of creation. The root of an ownership tree is
// created with the event loop, every other component finds it via its owner.
class TComponent : public TObject {
 public:
  explicit TComponent(TEventLoop& loop);
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  // Throws std::logic_error for a component created without a loop.
  TEventLoop& EventLoop() const;
  const std::vector<TComponent*>& Components() const { return owned_; }

 protected:
  // A component outside any ownership tree, with the given loop or, for one
  // that needs none, without a loop.
  explicit TComponent(TEventLoop* loopOrNone) : loop_(loopOrNone) {}

 private:
  void RemoveOwned(TComponent* component);

  TEventLoop* loop_ = nullptr;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> owned_;
};

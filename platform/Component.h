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
  TEventLoop& EventLoop() const { return loop_; }
  const std::vector<TComponent*>& Components() const { return owned_; }

 private:
  void RemoveOwned(TComponent* component);

  TEventLoop& loop_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> owned_;
};

/*
 * Implements the event loop on GLib: each timer, queued call and descriptor watch becomes a GLib
 * source. Each source's user data is a heap TSourceData holding the callback and its own handle.
 * The map in TImpl ties those handles to GLib source ids, so a cancel or unwatch can remove the
 * source. GLib frees the data through FreeSourceData when the source goes. Repeating sources stay
 * until removed, while a queued call leaves the map before it runs.
 */
#include "platform/GLibEventLoop.h"

#include <glib-unix.h>
#include <glib.h>

#include <map>

// Owned by GLib once its source is added and freed through FreeSourceData. The loop pointer lets
// the static trampolines reach Dispatch.
struct TGLibEventLoop::TSourceData {
  TGLibEventLoop* loop;
  THandle handle;
  TCallback callback;
};

struct TGLibEventLoop::TImpl {
  GMainLoop* mainLoop = nullptr;
  // Handles start at 1 and each source takes the next, so a handle is not reused while the loop
  // lives.
  THandle nextHandle = 1;
  std::map<THandle, guint> sources;  // every source of ours still attached
};

TGLibEventLoop::TGLibEventLoop() : impl_(std::make_unique<TImpl>()) {
  // A null context binds the loop to the GLib default context; FALSE means it is not yet running.
  impl_->mainLoop = g_main_loop_new(nullptr, FALSE);
}

TGLibEventLoop::~TGLibEventLoop() {
  // Removing a source frees its data through FreeSourceData, which must not
  // touch the map we walk; take the ids out first.
  std::map<THandle, guint> sources;
  sources.swap(impl_->sources);
  for (const auto& [handle, id] : sources) g_source_remove(id);
  g_main_loop_unref(impl_->mainLoop);
}

// GLib gives microseconds, and integer division truncates them to milliseconds.
TMonotonicMs TGLibEventLoop::NowMs() const { return g_get_monotonic_time() / 1000; }

TEventLoop::THandle TGLibEventLoop::AddPeriodic(TMonotonicMs intervalMs, TCallback callback) {
  // Clamped to what GLib can take: 0 or a negative interval becomes 1 ms, and anything over
  // G_MAXUINT is cut to it.
  if (intervalMs < 1) intervalMs = 1;
  if (intervalMs > G_MAXUINT) intervalMs = G_MAXUINT;
  auto* data = new TSourceData{this, impl_->nextHandle++, std::move(callback)};
  const guint id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(intervalMs), &OnRepeatingSource,
                                      data, &FreeSourceData);
  return Register(id, data);
}

void TGLibEventLoop::CancelPeriodic(THandle handle) { Remove(handle); }

void TGLibEventLoop::QueueAsyncCall(TCallback callback) {
  auto* data = new TSourceData{this, impl_->nextHandle++, std::move(callback)};
  // The callback runs once, on a later turn of the loop at default priority.
  const guint id = g_idle_add_full(G_PRIORITY_DEFAULT, &OnOneShotSource, data, &FreeSourceData);
  Register(id, data);
}

TEventLoop::THandle TGLibEventLoop::WatchReadable(int fd, TCallback onReadable) {
  auto* data = new TSourceData{this, impl_->nextHandle++, std::move(onReadable)};
  // Hang-up and error wake the callback too. The watch stays until Unwatch, so it keeps firing
  // while the condition lasts unless onReadable reads or unwatches.
  const guint id = g_unix_fd_add_full(G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                      [](gint, GIOCondition, gpointer d) { return OnRepeatingSource(d); }, data,
                                      &FreeSourceData);
  return Register(id, data);
}

void TGLibEventLoop::Unwatch(THandle handle) { Remove(handle); }

void TGLibEventLoop::Run() { g_main_loop_run(impl_->mainLoop); }

void TGLibEventLoop::Quit() { g_main_loop_quit(impl_->mainLoop); }

TEventLoop::THandle TGLibEventLoop::Register(unsigned int sourceId, TSourceData* data) {
  impl_->sources.emplace(data->handle, sourceId);
  return data->handle;
}

void TGLibEventLoop::Remove(THandle handle) {
  auto it = impl_->sources.find(handle);
  // An unknown or already removed handle is ignored, so a second cancel does nothing.
  if (it == impl_->sources.end()) return;
  const guint id = it->second;
  impl_->sources.erase(it);
  // GLib holds the data during a running dispatch, so a callback may remove
  // its own source.
  g_source_remove(id);
}

int TGLibEventLoop::OnRepeatingSource(void* data) {
  auto* source = static_cast<TSourceData*>(data);
  source->loop->Dispatch(source->callback);
  // The source stays attached; only Remove or the destructor ends it.
  return G_SOURCE_CONTINUE;
}

int TGLibEventLoop::OnOneShotSource(void* data) {
  auto* source = static_cast<TSourceData*>(data);
  // Erased before the callback runs, so the destructor, or a Remove of this handle from within the
  // callback, finds nothing. GLib drops the source itself on G_SOURCE_REMOVE.
  source->loop->impl_->sources.erase(source->handle);
  source->loop->Dispatch(source->callback);
  return G_SOURCE_REMOVE;
}

void TGLibEventLoop::FreeSourceData(void* data) { delete static_cast<TSourceData*>(data); }

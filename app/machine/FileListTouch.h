#pragma once

#include <string>
#include <utility>

#include <cstdint>

// Touch scrolling of the file lists: a finger dragged over a list moves it
// by whole entries (20 px an entry); a touch that stayed put is a tap that
// selects the entry under it.

inline constexpr double kEntriesPerPixel = 0.05;
// A release this far or farther from the press is a drag, never a tap, also
// when the list could not move (at an end, or a list that fits).
inline constexpr std::int32_t kTapTolerance = 10;  // [px]

struct TFileListTouchState {
  std::int32_t ScrollStartX = 0;
  std::int32_t ScrollStartY = 0;
  std::int32_t ScrollStartTopIndex = 0;
  bool ListDragged = false;
  // The file the shown confirm or factory button is for: fixed at the tap,
  // so a later drag never changes what the button writes.
  std::string SaveTarget;

  // What "Speicher" writes next, as the tapped entry offers it.
  void TakeSaveTarget(std::string target) { SaveTarget = std::move(target); }
};

// A finger comes down on a list whose first visible entry is topIndex.
void StartListTouch(TFileListTouchState& state, std::int32_t x, std::int32_t y, std::int32_t topIndex);
// The first visible entry for the finger at (x, y), within 0 .. entryCount-1;
// marks the touch a drag when it moves the list or the finger went too far.
std::int32_t FollowListTouch(TFileListTouchState& state, std::int32_t x, std::int32_t y, std::int32_t entryCount,
                             std::int32_t topIndex);
// Whether the release at (x, y) ends a tap (it selects) rather than a drag:
// judged by the release's own position too, since no motion event need come
// in between.
bool ListTouchIsTap(const TFileListTouchState& state, std::int32_t x, std::int32_t y);

/*
 * Tracks one touch on a file list. StartListTouch records the press and the top entry,
 * FollowListTouch turns each move into a new top entry and marks a drag, and ListTouchIsTap
 * decides at the release. The calls must come in that order for each touch, since the state holds
 * only the press.
 */
#include "app/machine/FileListTouch.h"

#include <algorithm>
#include <cstdlib>

#include "utilities/Rounding.h"

namespace {

bool BeyondTapTolerance(const TFileListTouchState& state, std::int32_t x, std::int32_t y) {
  // The differences are taken in 64 bits, so extreme coordinates cannot overflow the subtraction.
  return std::abs(static_cast<std::int64_t>(x) - state.ScrollStartX) >= kTapTolerance ||
         std::abs(static_cast<std::int64_t>(y) - state.ScrollStartY) >= kTapTolerance;
}

}  // namespace

void StartListTouch(TFileListTouchState& state, std::int32_t x, std::int32_t y, std::int32_t topIndex) {
  state.ScrollStartX = x;
  state.ScrollStartY = y;
  state.ScrollStartTopIndex = topIndex;
  state.ListDragged = false;
}

std::int32_t FollowListTouch(TFileListTouchState& state, std::int32_t x, std::int32_t y, std::int32_t entryCount,
                             std::int32_t topIndex) {
  const double moved = static_cast<double>(state.ScrollStartY) - static_cast<double>(y);
  // Example: with a top entry of 5 at the press, a finger 40 px higher gives 5 + 40 × 0.05 = 7.
  std::int32_t v = RoundToInt32(state.ScrollStartTopIndex + moved * kEntriesPerPixel);
  v = std::min(v, entryCount - 1);
  // max comes after min, so an empty list (entryCount 0) gives 0 rather than -1.
  v = std::max(v, 0);
  // Once set, the drag mark stays until the next StartListTouch.
  if (v != topIndex || BeyondTapTolerance(state, x, y)) state.ListDragged = true;
  return v;
}

bool ListTouchIsTap(const TFileListTouchState& state, std::int32_t x, std::int32_t y) {
  return !state.ListDragged && !BeyondTapTolerance(state, x, y);
}

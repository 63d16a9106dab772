/*
 * Turns a positioning move into impulse thresholds and checks the position against them. PlanMove
 * gives the slow and stop points that Start stores. PositioningEventAt compares the count with the
 * slow point while the state is drive, and with the stop point after SlowDown. Measure records the
 * start count and move length that PathBarOffset divides by. KeepReturn and Cancel touch the
 * return distance only while the state is not off.
 */
#include "app/machine/Positioning.h"

#include <algorithm>
#include <cmath>

#include "utilities/Rounding.h"

namespace {

// The sum is formed in double, so adding a large offset cannot wrap a 32-bit count before it is
// rounded back.
std::int32_t OffsetImpulses(std::int32_t from, double offset) {
  return RoundToInt32(static_cast<double>(from) + offset);
}

}  // namespace

void TPositioningState::Measure(std::int32_t startImpulses, float moveImpulses) {
  StartImpulses = startImpulses;
  MoveImpulses = moveImpulses;
}

void TPositioningState::Start(const TMovePlan& plan) {
  DrivePointState = dpsDrive;
  SlowPoint = plan.SlowPoint;
  StopPoint = plan.StopPoint;
}

void TPositioningState::KeepReturn(float distance) {
  // A return asked for while no move runs is ignored, so no distance attaches itself to a later
  // move.
  if (DrivePointState != dpsOff) ReturnDistance = distance;
}

void TPositioningState::Cancel() {
  // The order matters: after SwitchOff, KeepReturn would no longer write, and the old return
  // distance would stay.
  KeepReturn(0.0f);
  SwitchOff();
}

// D is in mm and the length per impulse in µm, hence the factor 1000; D = 2 at 4 µm per impulse
// gives 500 impulses, with the sign dropped.
float MoveLengthInImpulses(float D, float lengthPerImpAbs) { return std::fabs(D * 1000.0f / lengthPerImpAbs); }

bool MoveMeasurable(float D, float lengthPerImpAbs) {
  // Guards the divisions in MoveLengthInImpulses and PlanMove: a zero, negative or non-finite
  // length per impulse and a non-finite distance are refused.
  return std::isfinite(lengthPerImpAbs) && lengthPerImpAbs > 0.0f && std::isfinite(D);
}

TMovePlan PlanMove(bool Up, float D, std::int32_t from, float ramp, double slowLength, float lengthPerImpAbs) {
  // The slow point lies slowLength plus one ramp short of the target, the stop point one ramp
  // short; D = 10, ramp = 1, slowLength = 3 at 10 µm per impulse give 600 and 900 impulses.
  const std::int64_t toSlow = RoundToInt64((static_cast<double>(D) - slowLength - static_cast<double>(ramp)) * 1000.0 /
                                           static_cast<double>(lengthPerImpAbs));
  const std::int64_t toStop = RoundToInt64((D - ramp) * 1000.0f / lengthPerImpAbs);
  // Moving up decreases the count, so both offsets are subtracted from the start.
  const double sign = Up ? -1.0 : 1.0;
  return {OffsetImpulses(from, sign * static_cast<double>(toSlow)),
          OffsetImpulses(from, sign * static_cast<double>(toStop))};
}

TPositioningEvent PositioningEventAt(TDriveStatus Dir, TDrivePointState state, std::int32_t impulses,
                                     std::int32_t slowPoint, std::int32_t stopPoint) {
  const bool up = Dir == dsUp;
  if (state == dpsDrive) {
    // While driving, the slow point counts only once strictly passed: an up move with slow point
    // 400 slows at 399, not at 400.
    const bool pastSlow = up ? impulses < slowPoint : impulses > slowPoint;
    return pastSlow ? TPositioningEvent::SlowDown : TPositioningEvent::None;
  }
  // After the slow-down, reaching the stop point exactly already finishes the move.
  const bool atStop = up ? impulses <= stopPoint : impulses >= stopPoint;
  return atStop ? TPositioningEvent::Finished : TPositioningEvent::None;
}

std::int32_t PathBarOffset(bool moveRuns, std::int32_t impulses, std::int32_t startImpulses, float moveImpulses,
                           float path, float pathExit, int barHeight) {
  // An empty scale (no move yet, a move of length 0) leaves the marker at
  // its start.
  float fraction = 0.0f;
  if (moveRuns) {
    if (moveImpulses != 0.0f) {
      // The difference is taken in 64 bits so that two far-apart counts cannot overflow; it keeps
      // its sign, so a count back past the start gives a negative fraction.
      fraction = static_cast<float>(static_cast<std::int64_t>(impulses) - startImpulses) / std::fabs(moveImpulses);
    }
  } else if (pathExit != 0.0f) {
    fraction = std::fabs(path) / std::fabs(pathExit);
  }
  // Half a move on a bar 100 px high puts the marker 50 px off; the clamp holds it within one bar
  // height either way.
  return std::clamp(RoundToInt32(fraction * static_cast<float>(barHeight)), -barHeight, barHeight);
}

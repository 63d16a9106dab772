#include "tests/app/SoakTestEndRules.h"

#include <cmath>
#include <cstdlib>

namespace mainloop_test {

namespace {

constexpr std::int64_t TicksToReact = 2;
// The points of a move are whole impulses.
constexpr double PointRounding = 1.0;
// A drive back ends this far past the start before it turns [mm].
constexpr double DriveBackOvershootMm = 1.0;
// What a drive back may run past its planned end beyond its ramps [mm],
// and in ticks of travel at the positioning speed.
constexpr double EnvelopeSlackMm = 0.5;
constexpr double EnvelopeSlackTicks = 2.0;

bool Up(std::uint8_t commandByte) { return (commandByte & 1) != 0; }
bool Down(std::uint8_t commandByte) { return (commandByte & 2) != 0; }

}  // namespace

const char* TestEndKindName(TTestEndKind kind) {
  switch (kind) {
    case TTestEndKind::PathEnd:
      return "path_end";
    case TTestEndKind::ForceEnd:
      return "force_end";
    case TTestEndKind::Fracture:
      return "fracture";
    case TTestEndKind::OperatorStop:
      return "operator_stop";
    case TTestEndKind::PCStop:
      return "pc_stop";
    default:
      return "other";
  }
}

void TSoakTestEndRules::TestStarted(const TEndRuleView& v, std::int32_t impulsesAtStart, float forceAtStart) {
  const TTestParameter& p = *v.Test;
  // The first test after the program started always stores its position.
  TDriveBackState driveBack = p.DriveBack;
  if (!startPosStored_ && driveBack != dbsNo) driveBack = dbsSaveStartpos;
  startPosStored_ = true;
  if (driveBack == dbsSaveStartpos) target_ = impulsesAtStart;
  autoZero_ = p.Sets0;
  autoZeroKnown_ = true;
  if (autoZero_ && std::fabs(forceAtStart) < p.SetS0Range) {
    zero_ = impulsesAtStart;
    zeroKnown_ = true;
  }
  pathPassTick_ = -1;
  forcePassTick_ = -1;
  forceEndReached_ = false;
  forceReachedTick_ = -1;
  afterEnd_ = TAfterEnd::Nothing;
  EndEnvelope();
}

void TSoakTestEndRules::ZeroButton(std::int32_t deviceImpulses) {
  // Whether the press ends a zero or zeroes is not known either: the zero
  // is not known from outside from here on.
  if (!autoZeroKnown_) {
    PathZeroUnknown();
    return;
  }
  if (autoZero_) {
    autoZero_ = false;
  } else {
    zero_ = deviceImpulses;
    zeroKnown_ = true;
  }
}

void TSoakTestEndRules::Interrupted() {
  InterruptDriveBack();
  EndEnvelope();
}

void TSoakTestEndRules::RecordMissed() { InterruptDriveBack(); }

void TSoakTestEndRules::PathZeroed(std::int32_t deviceImpulses) {
  zero_ = deviceImpulses;
  // An automatic zero that may still run moves the zero again.
  zeroKnown_ = autoZeroKnown_;
}

void TSoakTestEndRules::PathZeroUnknown() {
  zeroKnown_ = false;
  pathPassTick_ = -1;
}

void TSoakTestEndRules::Asked(std::int64_t tick) {
  lastAsk_ = tick;
  InterruptDriveBack();
  EndEnvelope();
}

void TSoakTestEndRules::WheelTurned(std::int64_t tick) {
  lastWheelTurn_ = tick;
  Asked(tick);
}

float TSoakTestEndRules::DevicePath(std::int32_t deviceImpulses, float lengthPerImp) const {
  return static_cast<float>(static_cast<double>(deviceImpulses - zero_) * lengthPerImp * 0.001);
}

// A record that reached the program before its tick has brought the
// device's values with it.
bool TSoakTestEndRules::DeviceCurrent(const TEndRuleView& v) const {
  if (!v.DeviceSilent) return true;
  return v.RecordOnItsWay && (v.DeviceImpulses != seenImpulses_ || v.DeviceForce != seenForce_);
}

void TSoakTestEndRules::AutoZeroTick(const TEndRuleView& v) {
  if (!autoZero_) return;
  const float range = v.Test->SetS0Range;
  // What the device measures decides whenever it is current.
  const bool current = DeviceCurrent(v);
  const float force = current ? v.DeviceForce : v.ShownForce;
  const bool zeroes = std::fabs(force) < range;
  // A record on its way that brought the same values as the last one may
  // have arrived or not: where the two forces decide differently, the
  // program's zero cannot be told from outside.
  const bool mayBeCurrent = !current && v.RecordOnItsWay;
  if (mayBeCurrent && zeroes != (std::fabs(v.DeviceForce) < range)) {
    autoZero_ = false;
    autoZeroKnown_ = false;
    zeroKnown_ = false;
    pathPassTick_ = -1;
    return;
  }
  if (zeroes) {
    zero_ = v.DeviceImpulses;
  } else {
    autoZero_ = false;  // for good
  }
}

// While the device reports, the program's zero goes on exactly while the
// device's force is within the range, and zeroes where the device stands.
bool TSoakTestEndRules::AutoZeroDecisionBroken(const TEndRuleView& v) {
  if (!autoZero_ || !autoZeroKnown_ || !v.DeviceReporting) return false;
  ++autoZeroTicksJudged_;
  const bool goesOn = std::fabs(v.DeviceForce) < v.Test->SetS0Range;
  if (goesOn != v.ProgramAutoZero) return true;
  return goesOn && v.ProgramZeroImpulses != static_cast<double>(v.DeviceImpulses);
}

TEndRuleBreaks TSoakTestEndRules::Tick(std::int64_t tick, const TEndRuleView& v) {
  const TTestParameter& p = *v.Test;
  TEndRuleBreaks b;
  b.AutoZeroDecision = AutoZeroDecisionBroken(v);
  AutoZeroTick(v);
  seenImpulses_ = v.DeviceImpulses;
  seenForce_ = v.DeviceForce;
  if (!v.TestRunning) return b;
  // The force end wins over the path end: from then on the test ends by
  // its force-exit countdown, and what moves falls under the force end.
  // The force end is reached on whichever force passes first; a request
  // after that is the operator's or the PC's own, during the countdown.
  if (p.ExitF > 0.0f && std::fmax(std::fabs(v.DeviceForce), std::fabs(v.ShownForce)) > p.ExitF) {
    if (!forceEndReached_) {
      forceReachedTick_ = tick;
      directionAtForceEnd_ = v.DriveStatus;
    }
    forceEndReached_ = true;
    pathPassTick_ = -1;
  }
  const float path = DevicePath(v.DeviceImpulses, v.LengthPerImp);
  if (zeroKnown_ && !forceEndReached_ && p.Exits > 0.0f && std::fabs(path) > p.Exits && pathPassTick_ < 0) {
    pathPassTick_ = tick;
  }
  if (p.ExitF > 0.0f && std::fabs(v.DeviceForce) > p.ExitF && forcePassTick_ < 0) {
    forcePassTick_ = forceReachedTick_;
    directionAtForcePass_ = directionAtForceEnd_;
  }
  return b;
}

// The drive back goes against the test's direction to 1 mm past the start
// (or away from it, when the piston stood on the other side), then turns.
void TSoakTestEndRules::WatchEnvelope(std::int32_t impulsesAtEnd, bool up, const TDriveBackGeometry& g) {
  const double impulsesPerMm = 1000.0 / std::fabs(static_cast<double>(g.LengthPerImp));
  const double planned = std::fabs(static_cast<double>(target_) - impulsesAtEnd) + DriveBackOvershootMm * impulsesPerMm;
  const double slack = (g.RampUp + g.RampDown + EnvelopeSlackMm) * impulsesPerMm +
                       EnvelopeSlackTicks * g.TickTravelAtPositioningSpeed + PointRounding;
  // Moving up counts the impulses down.
  const double limit = impulsesAtEnd + (up ? -1.0 : 1.0) * (planned + slack);
  envelope_ = TEnvelope{up, static_cast<std::int32_t>(up ? std::floor(limit) : std::ceil(limit)), false};
}

void TSoakTestEndRules::TestEnded(std::int64_t tick, const TEndRuleView& v, std::optional<TDriveStatus> testDirection,
                                  bool notSteerable, bool recordsLate, const TDriveBackGeometry& g) {
  pathPassTick_ = -1;
  forcePassTick_ = -1;
  // The wheel's record may reach the program only after this end: what it
  // drives then is the operator's.
  if (lastWheelTurn_ >= tick) {
    afterEnd_ = TAfterEnd::Nothing;
    return;
  }
  // A request just before the end may have set the direction it ended in.
  if (!testDirection || AskedSince(tick - 1)) {
    // The message that ended the test also set the direction it ended in.
    afterEnd_ = v.Test->DriveBack == dbsNo ? TAfterEnd::NoMove : TAfterEnd::Nothing;
    return;
  }
  const bool due = v.Test->DriveBack != dbsNo && *testDirection != dsStop && !notSteerable;
  afterEnd_ = due ? TAfterEnd::DriveBack : TAfterEnd::NoMove;
  if (due) WatchEnvelope(v.DeviceImpulses, *testDirection == dsDown, g);
  // Nobody drives a device that has gone quiet; whether it counts as
  // silent yet is the program's to say, so its drive back is not judged.
  if (due && recordsLate) afterEnd_ = TAfterEnd::Nothing;
  // The drive back turns against the test's last direction, by the
  // distance and 1 mm more, and comes back 1 mm: a piston that stands on the
  // other side of its start (the test came back) is driven away from it and
  // ends as far on the far side. Counted, and judged there.
  const bool towardsStart = *testDirection == dsDown ? target_ <= v.DeviceImpulses : target_ >= v.DeviceImpulses;
  if (afterEnd_ == TAfterEnd::DriveBack && !towardsStart) ++driveBacksAway_;
  const std::int64_t distance = std::llabs(static_cast<std::int64_t>(target_) - v.DeviceImpulses);
  driveBackEnd_ = v.DeviceImpulses + (*testDirection == dsDown ? -distance : distance);
  driveBackMoved_ = false;
  const double impulsesPerMm = 1000.0 / std::fabs(static_cast<double>(g.LengthPerImp));
  driveBackBound_ = (g.RampUp + g.RampDown) * impulsesPerMm + g.TickTravelAtPositioningSpeed + PointRounding;
  if (afterEnd_ == TAfterEnd::DriveBack) ++driveBacksDue_;
}

// A step may send before it sets the next move's direction (its speed, at
// the turn of the drive back): only a tick's own command ends the drive.
TEndRuleBreaks TSoakTestEndRules::TickCommandLeft(std::uint8_t commandByte, std::int32_t deviceOwnImpulses) {
  TEndRuleBreaks b;
  if (afterEnd_ != TAfterEnd::DriveBack || !driveBackMoved_ || Up(commandByte) || Down(commandByte)) return b;
  ++driveBacksJudged_;
  b.DriveBackMissesStart =
      std::fabs(static_cast<double>(deviceOwnImpulses) - static_cast<double>(driveBackEnd_)) > driveBackBound_;
  b.Target = static_cast<std::int32_t>(driveBackEnd_);
  b.Bound = driveBackBound_;
  afterEnd_ = TAfterEnd::Nothing;
  return b;
}

TEndRuleBreaks TSoakTestEndRules::CommandLeaves(std::int64_t tick, std::uint8_t commandByte, const TEndRuleView& v) {
  TEndRuleBreaks b;
  const bool up = Up(commandByte);
  const bool down = Down(commandByte);
  const bool moving = up || down;
  if (envelope_ && !v.TestRunning && (envelope_->Up ? up : down)) {
    if (!envelope_->Moved) ++driveBacksWatched_;
    envelope_->Moved = true;
    b.DriveBackPastEnvelope = envelope_->Up ? v.DeviceImpulses < envelope_->Limit : v.DeviceImpulses > envelope_->Limit;
    b.Target = envelope_->Limit;
  }
  if (v.TestRunning) {
    if (!moving) return b;
    const TTestParameter& p = *v.Test;
    if (pathPassTick_ >= 0 && tick >= pathPassTick_ + TicksToReact && !AskedSince(pathPassTick_ + 1)) {
      const float path = DevicePath(v.DeviceImpulses, v.LengthPerImp);
      // Moving down counts the impulses up.
      const float change = (down ? 1.0f : -1.0f) * (v.LengthPerImp < 0.0f ? -1.0f : 1.0f);
      b.PastPathEnd = std::fabs(path) > p.Exits && path * change > 0.0f;
    }
    if (forcePassTick_ >= 0 && tick >= forcePassTick_ + TicksToReact && !AskedSince(forcePassTick_ + 1)) {
      const bool further = directionAtForcePass_ == dsStop || (directionAtForcePass_ == dsUp && up) ||
                           (directionAtForcePass_ == dsDown && down);
      b.PastForceEnd = further;
    }
    return b;
  }
  switch (afterEnd_) {
    case TAfterEnd::NoMove:
      if (moving) {
        b.DriveWithoutDriveBack = true;
        afterEnd_ = TAfterEnd::Nothing;
      }
      break;
    case TAfterEnd::DriveBack:
      if (moving) driveBackMoved_ = true;
      break;
    case TAfterEnd::Nothing:
      break;
  }
  return b;
}

}  // namespace mainloop_test

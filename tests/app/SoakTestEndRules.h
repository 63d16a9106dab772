#pragma once

// The rules of a test's end, kept apart from the program: the soak tells
// them what it did and what the device reported, they keep their own path
// zero, drive-back target and end episodes, and judge every drive command
// as it leaves.
//   - Path end: once the device's own path (its impulses less the zero the
//     test took, taken here by the words of the zeroing rules) is past a
//     running test's path end limit, no command from 2 ticks later moves
//     further past it, unless the operator, the hand wheel or the PC asked
//     for a motion after that tick. The automatic zero of a test zeroes
//     while the device's force is below the test's zeroing range and stops
//     for good once it is not (on the shown force only while the device is
//     silent). The decision itself is judged too: while the device reports,
//     after each tick the program's zero goes on (and stands at the
//     device's impulses) exactly while the device's force is within the
//     test's zeroing range. A record on its way after a silence may reach the program
//     before its tick or after it: the values it brought tell that it did;
//     where they cannot and the two forces decide the zero differently,
//     the zero is not known from outside and the path end is not judged
//     until a zero is known again. The force end wins over the path end:
//     once the force end is reached the test ends by its countdown, and
//     the path end is no longer looked at.
//   - Force end: the same on the device's force against the force end
//     limit, for commands in the test's direction; a request counts from
//     the tick the force end was reached on either force (the program's
//     countdown runs from then).
//   - Drive back: a test that ends drives only when its drive back is on
//     and the drive was moving, or when someone asks after the end (a hand
//     wheel's record that reaches the program after the end's tick
//     included: the wheel acts in the record's handler); such a drive
//     back, not interrupted, stops on the device's impulses within ramp up
//     + ramp down + one tick's travel at the positioning speed (and one
//     impulse for the rounding of the points) of the test's start position.
//     One that heads away from the start (the piston stood on its other
//     side) is judged where it ends, as far on the far side. Anything that
//     may stop or steer a move interrupts it: a request, a new test, a
//     record that did not arrive, a force past a limit, an active reference
//     switch.
//   - Drive back envelope: every drive back, also one whose end is not
//     judged, is watched while it runs: no command leaves in its direction
//     while the impulses the program has lie further past its planned end
//     (1 mm past the start, or as far again as the piston stood on the
//     other side of it) than ramp up + ramp down + 0.5 mm + two ticks'
//     travel at the positioning speed. Only what ends the move ends the
//     watch: a request (a switch's back-off among them), a new test, a
//     force past a limit; a record that did not arrive does not.
// Ticks are the program's own 100 ms ticks.

#include <cstdint>
#include <optional>

#include "app/machine/MachineTypes.h"

namespace mainloop_test {

// What the program holds at a moment, as the rules read it: the test
// parameters the soak handed it, and the device's values as they arrived.
struct TEndRuleView {
  bool TestRunning = false;
  TDriveStatus DriveStatus = dsStop;
  const TTestParameter* Test = nullptr;
  std::int32_t DeviceImpulses = 0;  // as the last record brought them
  float DeviceForce = 0.0f;         // [kN], as the last record brought it
  float ShownForce = 0.0f;          // [kN], the file's during a replay
  bool DeviceSilent = false;
  // Clean records have come lately: the program surely hears the device.
  bool DeviceReporting = false;
  // The program's automatic zero after its tick, and where its path zero
  // stands [impulses].
  bool ProgramAutoZero = false;
  double ProgramZeroImpulses = 0.0;
  // A record went out this tick: the program may have read it before its
  // tick, or only after.
  bool RecordOnItsWay = false;
  float LengthPerImp = 25.0f;       // [µm per impulse]
};

// The move geometry the drive back is judged by.
struct TDriveBackGeometry {
  float LengthPerImp = 25.0f;   // [µm per impulse]
  double RampUp = 0.1;          // [mm]
  double RampDown = 0.1;        // [mm]
  double TickTravelAtPositioningSpeed = 2.0;  // [impulses]
};

struct TEndRuleBreaks {
  bool PastPathEnd = false;
  bool PastForceEnd = false;
  bool DriveWithoutDriveBack = false;
  bool DriveBackMissesStart = false;
  bool DriveBackPastEnvelope = false;
  bool AutoZeroDecision = false;
  // The drive back's target and how far from it its end may lie
  // [impulses]; for the envelope the impulses no command goes beyond.
  std::int32_t Target = 0;
  double Bound = 0.0;
  bool Any() const {
    return PastPathEnd || PastForceEnd || DriveWithoutDriveBack || DriveBackMissesStart || DriveBackPastEnvelope ||
           AutoZeroDecision;
  }
};

// How a test ended, as far as the soak can tell from outside.
enum class TTestEndKind { PathEnd, ForceEnd, Fracture, OperatorStop, PCStop, Other, Count };
const char* TestEndKindName(TTestEndKind kind);

class TSoakTestEndRules {
 public:
  // A test started (also a restart of a running one).
  void TestStarted(const TEndRuleView& v, std::int32_t impulsesAtStart, float forceAtStart);
  // The path zero button: it ends a running automatic zero, else it zeroes.
  void ZeroButton(std::int32_t deviceImpulses);
  // The PC's zero, or a zero of its test parameters.
  void PathZeroed(std::int32_t deviceImpulses);
  // The PC's zero may come at a moment not known: the path end is not
  // judged until a zero is known again.
  void PathZeroUnknown();
  // The operator, the hand wheel, the PC, a setting or the device's switch
  // asked for (or may steer) a motion.
  void Asked(std::int64_t tick);
  // A record on its way brings a turned hand wheel. The wheel acts inside
  // the record's own handler, which may run after the tick: a turn whose
  // record left in the tick a test ends asks after that end. A turn the
  // wheel may not act on yet (a test with a start drive, a move) is taken
  // up with the next record in which it may, and that record is a turn too.
  void WheelTurned(std::int64_t tick);
  // Something the program must stop or steer a move for happened (a force
  // past a limit, an active reference switch): the drive back's end is not
  // judged, nor its envelope watched any more.
  void Interrupted();
  // A record did not arrive untouched: the drive back's end is not judged;
  // its envelope still is.
  void RecordMissed();
  // After each of the program's ticks.
  TEndRuleBreaks Tick(std::int64_t tick, const TEndRuleView& v);
  // The test ended; the drive status is the one it had while running
  // (none when the end came with a change of direction); recordsLate: a
  // record has not arrived lately.
  void TestEnded(std::int64_t tick, const TEndRuleView& v, std::optional<TDriveStatus> testDirection,
                 bool notSteerable, bool recordsLate, const TDriveBackGeometry& g);
  // The command a tick sent, after the tick; deviceOwnImpulses is where the
  // piston really is.
  TEndRuleBreaks TickCommandLeft(std::uint8_t commandByte, std::int32_t deviceOwnImpulses);
  // Every drive command as it leaves.
  TEndRuleBreaks CommandLeaves(std::int64_t tick, std::uint8_t commandByte, const TEndRuleView& v);

  // The device's own path [mm] by the rules' zero.
  float DevicePath(std::int32_t deviceImpulses, float lengthPerImp) const;
  // What the soak classifies an end by.
  bool PathEndPassed() const { return pathPassTick_ >= 0; }
  bool ForceEndPassed() const { return forcePassTick_ >= 0; }
  std::int64_t DriveBacksJudged() const { return driveBacksJudged_; }
  std::int64_t DriveBacksDue() const { return driveBacksDue_; }
  std::int64_t DriveBacksAway() const { return driveBacksAway_; }
  // Drive backs that moved while their envelope was watched.
  std::int64_t DriveBacksWatched() const { return driveBacksWatched_; }
  // Ticks on which the automatic zero's decision was judged.
  std::int64_t AutoZeroTicksJudged() const { return autoZeroTicksJudged_; }

 private:
  enum class TAfterEnd { Nothing, NoMove, DriveBack };
  void InterruptDriveBack() { afterEnd_ = TAfterEnd::Nothing; }
  void EndEnvelope() { envelope_.reset(); }
  void WatchEnvelope(std::int32_t impulsesAtEnd, bool up, const TDriveBackGeometry& g);
  bool AutoZeroDecisionBroken(const TEndRuleView& v);
  bool AskedSince(std::int64_t tick) const { return lastAsk_ >= tick; }

  bool DeviceCurrent(const TEndRuleView& v) const;
  void AutoZeroTick(const TEndRuleView& v);

  std::int32_t zero_ = 0;  // impulses at path 0
  bool zeroKnown_ = true;
  bool autoZero_ = false;
  bool autoZeroKnown_ = true;
  // The device's values at the last tick.
  std::int32_t seenImpulses_ = 0;
  float seenForce_ = 0.0f;
  float zeroRange_ = 0.0f;
  bool startPosStored_ = false;
  std::int32_t target_ = 0;
  // Where the drive back of the last end stops [impulses].
  std::int64_t driveBackEnd_ = 0;
  std::int64_t lastAsk_ = -1;
  std::int64_t lastWheelTurn_ = -1;
  std::int64_t pathPassTick_ = -1;
  std::int64_t forcePassTick_ = -1;
  bool forceEndReached_ = false;
  std::int64_t forceReachedTick_ = -1;
  TDriveStatus directionAtForceEnd_ = dsStop;
  TDriveStatus directionAtForcePass_ = dsStop;
  TAfterEnd afterEnd_ = TAfterEnd::Nothing;
  bool driveBackMoved_ = false;
  double driveBackBound_ = 0.0;
  std::int64_t driveBacksJudged_ = 0;
  std::int64_t driveBacksDue_ = 0;
  std::int64_t driveBacksAway_ = 0;
  // The drive back whose envelope is watched: its direction and the
  // impulses no command in it may leave beyond.
  struct TEnvelope {
    bool Up = false;
    std::int32_t Limit = 0;
    bool Moved = false;
  };
  std::optional<TEnvelope> envelope_;
  std::int64_t driveBacksWatched_ = 0;
  std::int64_t autoZeroTicksJudged_ = 0;
};

}  // namespace mainloop_test

#pragma once

#include <cstdint>
#include <optional>

#include "app/machine/MachineTypes.h"

struct TMovePlan {
  std::int32_t SlowPoint = 0;
  std::int32_t StopPoint = 0;
};

// A positioning move: drive a distance at the present speed, slow to the
// positioning speed for the last stretch and switch off one ramp length
// before the target.
struct TPositioningState {
  TDrivePointState DrivePointState = dpsOff;
  std::int32_t SlowPoint = 0;      // impulses
  std::int32_t StopPoint = 0;      // impulses
  std::int32_t StartImpulses = 0;
  float MoveImpulses = 0.0f;       // length of the move in impulses
  float ReturnDistance = 0.0f;     // [mm] driven back once the move ends

  // The move's length, from where it starts.
  void Measure(std::int32_t startImpulses, float moveImpulses);
  void Start(const TMovePlan& plan);
  void SlowDown() { DrivePointState = dpsFall; }
  // No move runs; a return distance stays for the end of the move.
  void SwitchOff() { DrivePointState = dpsOff; }
  void DropReturn() { ReturnDistance = 0.0f; }
  // A running move drives back `distance` [mm] once it ends.
  void KeepReturn(float distance);
  // A stop cancels a running move, and with it the return it would drive.
  void Cancel();
};

// The impulses of a distance D [mm] at lengthPerImpAbs [µm per impulse].
float MoveLengthInImpulses(float D, float lengthPerImpAbs);
// A move that can be measured in impulses: a finite distance and a finite,
// positive length per impulse.
bool MoveMeasurable(float D, float lengthPerImpAbs);
// The slow and stop points of a move of D [mm] from `from`, upwards when Up
// (moving up decreases the impulses); a point beyond the impulse range sits
// at its end.
TMovePlan PlanMove(bool Up, float D, std::int32_t from, float ramp, double slowLength, float lengthPerImpAbs);

enum class TPositioningEvent { None, SlowDown, Finished };
// What the position `impulses` means for a running move.
TPositioningEvent PositioningEventAt(TDriveStatus Dir, TDrivePointState state, std::int32_t impulses,
                                     std::int32_t slowPoint, std::int32_t stopPoint);

// The path bar's marker offset [px] on a bar of the given height: the
// progress of a running move, or else the path towards the test's path
// exit; within one bar length of the line.
std::int32_t PathBarOffset(bool moveRuns, std::int32_t impulses, std::int32_t startImpulses, float moveImpulses,
                           float path, float pathExit, int barHeight);

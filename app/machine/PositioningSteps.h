#pragma once

// The positioning moves over the whole machine: a move of a distance, its
// slow zone, the back-off from a reference switch and the end of a move.
// They take the whole machine and what the controls say at the call.

#include <cstdint>

#include "app/machine/DriveSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

// What a positioning move reads of the settings besides the drive's inputs.
struct TMoveSnapshot {
  TDriveSnapshot Drive;
  bool NotSteerable = false;         // "Gerät hat keinen Antrieb"
  double RampDriveLengthUp = 0.0;    // [mm] switched off this far before the target
  double RampDriveLengthDown = 0.0;  // [mm]
  double SlowDriveLength = 0.0;      // [mm] driven at the positioning speed
  double PositioningSpeed = 0.0;     // [%]
  double RefPointBack = 0.0;         // [mm] length of a back-off from a switch
};

namespace steps {

// The position a positioning move measures itself by: a replay freezes
// Impulses, the device's count goes on.
std::int32_t MoveImpulsesNow(const TMachine& m);
// What a running move has reached now: its slow point, its target or
// neither.
TPositioningEvent PositioningEventNow(const TMachine& m);
// Starts a move of D [mm] up or down at the present speed. A move shorter
// than its ramp, one that cannot be measured or one the drive refuses does
// not start; the display refreshes either way.
void DriveDistance(TMachine& m, bool up, float D, const TMoveSnapshot& in, TStepEffects& out);
// A running move has passed its slow point: the positioning speed from here.
void EnterSlowZone(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// The reference switch was hit: stop, then back off at the slow-move speed
// by the back-off length, away from the switch.
void RefPointHit(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// The move has reached its target: the drive stops, a return distance is
// driven back, the setting-up limit is back. A drive-back recording that
// ends with the move is its caller's to end first.
void EndMove(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);

}  // namespace steps

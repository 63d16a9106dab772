#pragma once

// The control modes: one loop at a time closed around the pump speed
// (force, stress rate, piston speed; the distance mode exists but nothing
// starts it). A start configures the controller and takes over the running
// speed without a jump; a step runs once per 100 ms tick.

#include <cstdint>

#include "app/machine/MachineTypes.h"

class TPIDControler;

// Below this force the force control builds up no integral part [kN].
inline constexpr float ForceIntegralMinForce = 3.5f;
// The stress-rate control engages once the rate stays below this
// [N/mm² per s] ...
inline constexpr float ApproachRateLimit = 2.0f;
// ... with the force above this [kN] ...
inline constexpr float ApproachForceMin = 1.0f;
// ... for more ticks than this in a row.
inline constexpr std::int32_t ApproachTicksCounted = 5;
// The piston-speed control works on 0.4 × the speed [mm/min], set point
// and process value alike.
inline constexpr double PistonSpeedScale = 0.4;
// The distance mode's fixed gains, its half-path process value, its
// integral floor [kN] and the output above which it drives.
inline constexpr float DistanceKp = 30.0f;
inline constexpr float DistanceTn = 1000.0f;
inline constexpr float DistancePathScale = 0.5f;
inline constexpr float DistanceIntegralMinForce = 0.2f;
inline constexpr float DistanceDriveOutputMin = 2.0f;

struct TControlState {
  TControlMode ControlMode = cmNoControl;
  float ControlSetpoint = 0.0f;
  // Approach phase of the stress-rate control: not engaged yet.
  bool Approaching = false;
  std::int32_t ApproachCount = 0;  // 100 ms ticks of the approach condition
  float EngageForce = 0.0f;        // [kN], signed: the force at the last counted tick

  // A test's control approaches its specimen until it engages; set before
  // the control starts.
  void NoteApproach(bool approaching) { Approaching = approaching; }
  void RestartApproachCount() { ApproachCount = 0; }
};

// The gains of one mode as its edits hold them (Tn, Tv in seconds).
struct TControlGains {
  double Kp = 0.0;
  double Tn = 0.0;
  double Tv = 0.0;
  double ApFak = 0.0;  // feed-forward: the base output is ApFak × the start's argument
};

// What a start reads of the machine besides its argument.
struct TControlStartInputs {
  TControlGains Gains;
  bool NotSteerable = false;  // "Gerät hat keinen Antrieb"
  float ProcessValue = 0.0f;  // as the mode's step feeds it (ControlProcessValue)
  float Speed = 0.0f;         // the running pump speed [%]
};

// What a step asks of the drive. DirectionBits replace bits 0 and 1 of the
// command byte when SetsDirection.
struct TControlOutput {
  bool SetsSpeed = false;
  float Speed = 0.0f;  // [%], always finite
  bool SetsDirection = false;
  std::uint8_t DirectionBits = 0;
};

// True when Mode differs from the active one; it is then stored (the
// display needs a full refresh).
bool ChangeControlMode(TControlState& s, TControlMode Mode);

// The process value a mode's controller sees: abs(force) [kN]; the stress
// rate (register 5); 0.4 × the piston speed.
float ForceProcessValue(float force);
float ScaledPistonSpeed(float pistonSpeed);

// Starts cmForce, cmVR or cmVA with the argument A (the set point in the
// mode's own unit). A zero argument or a machine without drive switches the
// control off and changes nothing else. For cmVR while approaching the
// controller stays reset until the approach ends; cmVA ends the approach.
// Returns true when the mode changed.
bool StartControlMode(TControlState& s, TPIDControler& c, TControlMode mode, float A,
                      const TControlStartInputs& in);

// One tick of cmForce: sets its own input, always sets a direction bit.
TControlOutput ForceStep(TPIDControler& c, float force, TDriveStatus drive);
// One tick of cmVR; the caller has set the controller's input to the
// stress rate. While approaching it only counts and, on the sixth tick in a
// row, engages without touching the drive.
TControlOutput StressRateStep(TControlState& s, TPIDControler& c, float stressRate, float force, float speed,
                              TDriveStatus drive);
// One tick of cmVA (and of an engaged cmVR); the caller has set the input.
// An output of exactly 0 clears both direction bits.
TControlOutput RateStep(TPIDControler& c, TDriveStatus drive);

// The distance mode: holds the path at which it started.
bool StartDistanceMode(TControlState& s, TPIDControler& c, float x, bool notSteerable, float path,
                       TDriveStatus drive);
TControlOutput DistanceStep(TPIDControler& c, float force, float path, TDriveStatus drive);

// Bits 0 and 1 of the command byte after a step's output.
std::uint8_t CommandByteAfterStep(std::uint8_t commandByte, const TControlOutput& out);

#pragma once

// The drive's steps that cross concerns: a stop, the start of a drive up or
// down, a positioning move and the back-off from a reference switch. They
// take the whole machine and what the controls and the link say at the
// moment of the call.

#include <optional>

#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

struct TDriveSnapshot {
  int RefPointMode = 0;         // the reference-switch setting as shown
  bool SerialLinkOpen = false;  // a closed link counts as a silent device
  bool SettingsPageShown = false;  // calibration there may drive past the force limit
  double MaximumForce = 0.0;       // [kN] as set, 0 or below = off
  double PumpSpeedMax = 0.0;       // the pump's full speed as set
  bool ConverterDirectionChanged = false;  // the converter's direction bits are swapped
};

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

// No record for a second, or the serial link is off.
bool DeviceSilentNow(const TMachine& m, const TDriveSnapshot& in);
// The device's force and path while they count beside a replay's.
std::optional<TDeviceValues> DeviceValuesNow(const TMachine& m, const TDriveSnapshot& in);
// The direction bits ask for a drive towards an active, guarded switch.
bool DrivingIntoActiveSwitch(const TMachine& m, const TDriveSnapshot& in);

// The drive command as it may leave now: the machine's bytes at the bar's
// speed, without the direction bits the safety rules forbid at this moment.
TDriveCommand DriveCommandNow(const TMachine& m, const TDriveSnapshot& in);
// What the send guard of DriveCommandNow weighs.
TDriveSendGuard DriveSendGuardNow(const TMachine& m, const TDriveSnapshot& in);
// A new speed set point: the device gets one more command at the old speed,
// then the bar and register 3 take the new one. Nothing happens when the
// bar already shows it.
void SetSpeed(TMachine& m, float x, const TDriveSnapshot& in, TStepEffects& out);

// Every direction goes, and every drive owner lets go of it.
void StopDrive(TMachine& m);
// Starts a drive towards dir; false, and nothing changed, when a silent
// device, the network set-up or a reference switch refuses it.
bool DriveTowards(TMachine& m, TDriveStatus dir, const TDriveSnapshot& in);
// The way a close (or open) moves the piston, as the tool's direction and
// a cross-head linkage in use set it.
TDriveStatus CloseOpenDirection(const TMachine& m, bool close, bool crossHeadLinkage, bool toolClosesDown);
// Starts the drive that closes (or opens) the tool; false when refused.
bool DriveCloseOpen(TMachine& m, bool close, bool crossHeadLinkage, bool toolClosesDown, const TDriveSnapshot& in);
// Whether a drive towards dir may start now; only answers.
bool DriveMayStart(const TMachine& m, TDriveStatus dir, const TDriveSnapshot& in);

// The position a positioning move measures itself by: a replay freezes
// Impulses, the device's count goes on.
std::int32_t MoveImpulsesNow(const TMachine& m);
// Starts a move of D [mm] up or down at the present speed. A move shorter
// than its ramp, one that cannot be measured or one the drive refuses does
// not start; the display refreshes either way.
void DriveDistance(TMachine& m, bool up, float D, const TMoveSnapshot& in, TStepEffects& out);
// A running move has passed its slow point: the positioning speed from here.
void EnterSlowZone(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// The reference switch was hit: stop, then back off at the slow-move speed
// by the back-off length, away from the switch.
void RefPointHit(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// Every 100 ms while a move runs: the slow zone, or the end of the move
// with its return distance.
void CheckPositioning(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);
// The move has reached its target: the drive stops, a return distance is
// driven back, a drive-back recording ends, the setting-up limit is back.
void PositioningFinished(TMachine& m, const TMoveSnapshot& in, TStepEffects& out);

}  // namespace steps

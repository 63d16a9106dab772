#pragma once

// The drive's steps that cross concerns: a stop, the start of a drive up or
// down, the speed set point and the drive command as it may leave. They
// take the whole machine and what the controls and the link say at the
// moment of the call.

#include <optional>

#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

struct TDriveSnapshot {
  int RefPointMode = 0;         // the reference-switch setting as shown
  bool SerialLinkRunning = false;  // enabled with its port open; a link off counts as a silent device
  bool SettingsPageShown = false;  // calibration there may drive past the force limit
  double MaximumForce = 0.0;       // [kN] as set, 0 or below = off
  double PumpSpeedMax = 0.0;       // the pump's full speed as set
  bool ConverterDirectionChanged = false;  // the converter's direction bits are swapped
};

namespace steps {

// No record for a second, or the serial link is off.
bool DeviceSilentNow(const TMachine& m, bool serialLinkRunning);
bool DeviceSilentNow(const TMachine& m, const TDriveSnapshot& in);
// The device's force and path while they count beside a replay's.
std::optional<TDeviceValues> DeviceValuesNow(const TMachine& m, const TDriveSnapshot& in);
// The magnitude the force limits compare, from the machine as it is now.
float ForceForLimits(const TMachine& m);
// The force the automatic path zero decides on: it zeroes the device's
// position, so while a replay shows other values it follows the force the
// device measures, as long as the device reports.
float ForceForAutoZero(const TMachine& m, const TDriveSnapshot& in);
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

}  // namespace steps

#pragma once

// The drive's steps that cross concerns: a stop, and the start of a drive
// up or down. They take the whole machine and what the controls and the
// link say at the moment of the call.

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

namespace steps {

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
// Whether a drive towards dir may start now; only answers.
bool DriveMayStart(const TMachine& m, TDriveStatus dir, const TDriveSnapshot& in);

}  // namespace steps

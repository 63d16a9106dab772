#pragma once

// The drive's steps that cross concerns: a stop, and the start of a drive
// up or down. They take the whole machine and what the controls and the
// link say at the moment of the call.

#include "app/machine/Machine.h"

struct TDriveSnapshot {
  int RefPointMode = 0;         // the reference-switch setting as shown
  bool SerialLinkOpen = false;  // a closed link counts as a silent device
};

namespace steps {

// Every direction goes, and every drive owner lets go of it.
void StopDrive(TMachine& m);
// Starts a drive towards dir; false, and nothing changed, when a silent
// device, the network set-up or a reference switch refuses it.
bool DriveTowards(TMachine& m, TDriveStatus dir, const TDriveSnapshot& in);
// Whether a drive towards dir may start now; only answers.
bool DriveMayStart(const TMachine& m, TDriveStatus dir, const TDriveSnapshot& in);

}  // namespace steps

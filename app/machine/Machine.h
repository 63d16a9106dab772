#pragma once

// The whole machine state: one plain struct per concern, each with its
// rules beside it. The window holds one of these; the steps that cross
// concerns take it whole.

#include "app/machine/ControlModes.h"
#include "app/machine/ControlValues.h"
#include "app/machine/DerivedValues.h"
#include "app/machine/Display.h"
#include "app/machine/DriveState.h"
#include "app/machine/FileListTouch.h"
#include "app/machine/ForceLimits.h"
#include "app/machine/HandWheel.h"
#include "app/machine/LinkSupervision.h"
#include "app/machine/Measurement.h"
#include "app/machine/NetworkSetup.h"
#include "app/machine/PCLink.h"
#include "app/machine/Pages.h"
#include "app/machine/Positioning.h"
#include "app/machine/PumpSpeed.h"
#include "app/machine/RegisterTable.h"
#include "app/machine/SettingsState.h"
#include "app/machine/Simulation.h"
#include "app/machine/TestParameters.h"
#include "app/machine/TestSequence.h"
#include "app/machine/UpdateMerge.h"

struct TMachine {
  TMeasurementState Measurement;
  TDerivedState Derived;
  // The same derivation over the device's own values, for the control
  // step during a replay (ControlValues.h).
  TDeviceDerivedState DeviceDerived;
  TDriveState Drive;
  TPumpSpeedState PumpSpeed;
  TPositioningState Positioning;
  TForceLimitState ForceLimits;
  THandWheelState HandWheel;
  TLinkSupervisionState LinkSupervision;
  TSimulationState Simulation;
  TNetworkSetupState NetworkSetup;
  TControlState Control;
  TTestParameterState TestParameters;
  TTestSequenceState TestSequence;
  TPagesState Pages;
  TFileListTouchState FileListTouch;
  TPCLinkState PCLink;
  TDisplayState Display;
  TSettingsState Settings;
  TUpdateMergeState UpdateMerge;
  // The readings and status values shared with the PC and the camera.
  TRegisterTable RegisterTable{};
};

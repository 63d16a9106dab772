#pragma once

// What one measurement record from the device does to the machine: the
// device is alive, force, path and status are taken, the hand wheel and the
// force limits have their say, the diagnosis texts follow.

#include "app/machine/DeviceRecords.h"
#include "app/machine/DriveSteps.h"
#include "app/machine/HandWheelSteps.h"
#include "app/machine/Machine.h"
#include "app/machine/StepEffects.h"

// What the controls say as the record arrives.
struct TRecordSnapshot {
  double ForceFactor = 0.0;         // [kN per raw unit] as calibrated
  double PistonAreaRelation = 1.0;  // the force's factor while the last drive went down
  THandWheelSnapshot HandWheel;
  TDriveSnapshot Drive;  // also the settings page and the maximum force of the limit checks
};

namespace steps {

void MeasurementRecord(TMachine& m, const TMeasurementRecord& record, const TRecordSnapshot& in, TStepEffects& out);

}  // namespace steps

#pragma once

// What one record from the device does to the machine. A measurement: the
// device is alive, force, path and status are taken, the hand wheel and the
// force limits have their say, the diagnosis texts follow. An info record
// fills the diagnosis texts; a converter status is kept for them.

#include <cstdint>
#include <span>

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

// Any record the link delivers; every one counts as a frame, a measurement
// too short to hold its values only as that.
void SerialRecord(TMachine& m, std::uint8_t recordType, std::span<const std::uint8_t> payload,
                  const TRecordSnapshot& in, TStepEffects& out);
void MeasurementRecord(TMachine& m, const TMeasurementRecord& record, const TRecordSnapshot& in, TStepEffects& out);
void DeviceInfoRecord(TMachine& m, const TDeviceInfoRecord& record);

}  // namespace steps

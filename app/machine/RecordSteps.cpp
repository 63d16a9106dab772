#include "app/machine/RecordSteps.h"

#include <string>

#include "app/machine/CommandBits.h"
#include "app/machine/ForceLimits.h"
#include "utilities/Rounding.h"

namespace {

void TakeValues(TMachine& m, const TMeasurementRecord& record, const TRecordSnapshot& in) {
  TMeasurementState& v = m.Measurement;
  v.RawForce = record.RawForce;
  v.MeasuredForce = ScaledForce(v.RawForce, in.ForceFactor, in.PistonAreaRelation, m.Drive.LastDirection);
  v.DeviceImpulses = record.Impulses;
  // A replay sets force and path itself; the device's own values still count.
  if (!m.Simulation.Simulating) {
    v.Force = v.MeasuredForce;
    v.Impulses = v.DeviceImpulses;
    v.Path = PathFromImpulses(v.Impulses, v.ImpulseOffset, v.LengthPerImp);
  }
  v.DeviceStatus = record.Status;
  v.UpdateMaxValues();
  // On the level of the bits: every record with an active switch raises it again.
  if ((v.DeviceStatus & (ds::RefUp | ds::RefDown)) != 0) m.Drive.RefHit = true;
}

void WriteDiagnosis(TMachine& m, const TMeasurementRecord& record) {
  auto& text = m.Measurement.DiagText;
  text[diagImpulsesHigh] = std::to_string(record.ImpulsesHigh);
  text[diagImpulsesLow] = std::to_string(record.ImpulsesLow);
  text[diagHandWheelDir] = std::to_string(RoundToInt32(m.HandWheel.HandWheelDir));
  text[diagHandWheelSpeed] = std::to_string(RoundToInt32(m.HandWheel.HandWheelSpeed));
}

}  // namespace

namespace steps {

void MeasurementRecord(TMachine& m, const TMeasurementRecord& record, const TRecordSnapshot& in, TStepEffects& out) {
  ++m.LinkSupervision.FrameCount;  // a measurement counts twice
  m.LinkSupervision.NoteMeasurementArrived();
  TakeValues(m, record, in);
  m.HandWheel.HandWheelDir = record.HandWheelDir;
  m.HandWheel.TakeReportedSpeed(record.HandWheelSpeed);
  HandWheelStep(m, in.HandWheel, in.Drive, out);
  CheckForceAtRecord(m, in.Drive, out);
  WriteDiagnosis(m, record);
  m.Measurement.ResetMaxPending = false;
}

}  // namespace steps

/*
 * Applies one device record to the machine state. SerialRecord counts the frame and dispatches on
 * the record type. A decoded measurement goes through MeasurementRecord, which counts a second
 * frame and takes force, path and status. It then lets the hand wheel and the force check react,
 * and finally writes the diagnosis texts. Info records fill the other diagnosis cells, each cut to
 * 15 characters; a converter status is kept only when it decodes.
 */
#include "app/machine/RecordSteps.h"

#include <string>

#include "app/machine/CommandBits.h"
#include "app/machine/ForceLimitSteps.h"
#include "utilities/Rounding.h"

namespace {

constexpr std::size_t DiagTextLength = 15;

// substr cuts a longer text at DiagTextLength characters; a shorter one stays whole.
std::string DiagCell(const std::string& text) { return text.substr(0, DiagTextLength); }

void TakeValues(TMachine& m, const TMeasurementRecord& record, const TRecordSnapshot& in) {
  TMeasurementState& v = m.Measurement;
  v.RawForce = record.RawForce;
  // Scaling takes the last drive direction, since the piston area relation applies only while the
  // last drive went down.
  v.MeasuredForce = ScaledForce(v.RawForce, in.ForceFactor, in.PistonAreaRelation, m.Drive.LastDirection);
  v.DeviceImpulses = record.Impulses;
  // A replay sets force and path itself; the device's own values still count.
  if (!m.Simulation.Simulating) v.ShowDeviceValues();
  v.DeviceStatus = record.Status;
  // Called only once this record's force, impulses and status are in place.
  v.UpdateMaxValues();
  // On the level of the bits: every record with an active switch raises it again.
  if ((v.DeviceStatus & (ds::RefUp | ds::RefDown)) != 0) m.Drive.NoteRefHit();
}

void WriteDiagnosis(TMachine& m, const TMeasurementRecord& record) {
  auto& text = m.Measurement.DiagText;
  text[diagImpulsesHigh] = std::to_string(record.ImpulsesHigh);
  text[diagImpulsesLow] = std::to_string(record.ImpulsesLow);
  // The hand wheel's direction and speed are rounded to whole numbers for their texts.
  text[diagHandWheelDir] = std::to_string(RoundToInt32(m.HandWheel.HandWheelDir));
  text[diagHandWheelSpeed] = std::to_string(RoundToInt32(m.HandWheel.HandWheelSpeed));
}

}  // namespace

namespace steps {

void MeasurementRecord(TMachine& m, const TMeasurementRecord& record, const TRecordSnapshot& in, TStepEffects& out) {
  m.LinkSupervision.CountFrame();  // a measurement counts twice
  m.LinkSupervision.NoteMeasurementArrived();
  // The values are taken first, so that the hand wheel step and the force check that follow work
  // on this record.
  TakeValues(m, record, in);
  m.HandWheel.HandWheelDir = record.HandWheelDir;
  // The direction is assigned as it came, while the speed goes through TakeReportedSpeed; both are
  // set before HandWheelStep runs.
  m.HandWheel.TakeReportedSpeed(record.HandWheelSpeed);
  HandWheelStep(m, in.HandWheel, in.Drive, out);
  CheckForceAtRecord(m, in.Drive, out);
  WriteDiagnosis(m, record);
  // Cleared last, after every check and the diagnosis of this record have run.
  m.Measurement.ResetMaxPending = false;
}

void SerialRecord(TMachine& m, std::uint8_t recordType, std::span<const std::uint8_t> payload,
                  const TRecordSnapshot& in, TStepEffects& out) {
  // Every record type counts as a frame, unknown ones included; a measurement counts once more in
  // MeasurementRecord.
  m.LinkSupervision.CountFrame();
  switch (recordType) {
    case srMeasurement:
      // A payload that does not decode as a measurement is dropped, having only been counted.
      if (const auto record = DecodeMeasurementRecord(payload)) MeasurementRecord(m, *record, in, out);
      break;
    case srDeviceInfo:
      // The info record is applied as decoded; no failure case is handled here.
      DeviceInfoRecord(m, DecodeDeviceInfoRecord(payload));
      break;
    case srConverterStatus:
      // The previous converter code stays when the status does not decode.
      if (const auto code = DecodeConverterStatusRecord(payload)) m.Measurement.ConverterCode = *code;
      break;
    default:
      break;
  }
}

void DeviceInfoRecord(TMachine& m, const TDeviceInfoRecord& record) {
  TMeasurementState& v = m.Measurement;
  // These two values are kept as numbers as well as texts.
  v.SamplingExtValue = record.SamplingExt;
  v.TruloStatValue = record.TruloStat;
  v.DiagText[diagSoftVersion] = DiagCell(SoftwareVersionText(record.SoftwareVersion));
  v.DiagText[diagADVersion] = DiagCell(ADVersionText(record.ADVersion));
  v.DiagText[diagMeasRate] = DiagCell(std::to_string(record.MeasRate));
  v.DiagText[diagSampling] = DiagCell(std::to_string(record.Sampling));
  v.DiagText[diagSamplingExt] = DiagCell(std::to_string(record.SamplingExt));
  v.DiagText[diagADValExt0] = DiagCell(std::to_string(record.ADValExt0));
  v.DiagText[diagADValExt1] = DiagCell(std::to_string(record.ADValExt1));
  v.DiagText[diagTruloStat] = DiagCell(std::to_string(record.TruloStat));
  v.DiagText[diagSX] = DiagCell(std::to_string(record.SX));
}

}  // namespace steps

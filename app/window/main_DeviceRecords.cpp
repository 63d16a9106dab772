// The serial exchange with the measurement-and-drive electronics: received
// records become force, path, status and diagnosis texts; drive and device
// commands go out.
#include <algorithm>
#include <vector>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "utilities/Rounding.h"

namespace {

constexpr std::size_t DiagTextLength = 15;

std::string DiagCell(const std::string& text) { return text.substr(0, DiagTextLength); }

}  // namespace

void TForm_Main::SerialAdvDataIn(TObject*) {
  const std::int32_t length = std::max<std::int32_t>(0, SerialLink->DataLen());
  std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
  if (length > 0) SerialLink->GetData(0, payload.data(), length);
  HandleSerialRecord(SerialLink->RecordType(), payload);
}

void TForm_Main::HandleSerialRecord(std::uint8_t recordType, std::span<const std::uint8_t> payload) {
  ++FrameCount;
  switch (recordType) {
    case srMeasurement:
      // A record too short to hold a measurement counts only as a frame.
      if (const auto record = DecodeMeasurementRecord(payload)) {
        ++FrameCount;
        HandleMeasurementRecord(*record);
      }
      break;
    case srDeviceInfo:
      HandleDeviceInfoRecord(DecodeDeviceInfoRecord(payload));
      break;
    case srConverterStatus:
      if (const auto code = DecodeConverterStatusRecord(payload)) ConverterCode = *code;
      break;
    default:
      break;
  }
}

void TForm_Main::HandleMeasurementRecord(const TMeasurementRecord& record) {
  NoteMeasurementArrived();  // the device is alive
  RawForce = record.RawForce;
  MeasuredForce = ScaledForce(RawForce, Edit_F_Fac->Value(), Edit_PistonAreaRelation->Value(), LastDirection);
  DeviceImpulses = record.Impulses;
  if (!Simulating) {
    Force = MeasuredForce;
    Impulses = DeviceImpulses;
    Path = PathFromImpulses(Impulses, ImpulseOffset, LengthPerImp);
  }
  DeviceStatus = record.Status;
  UpdateMaxValues();
  if ((DeviceStatus & (ds::RefUp | ds::RefDown)) != 0) RefHit = true;
  HandWheelDir = record.HandWheelDir;
  TakeReportedSpeed(record.HandWheelSpeed);
  HandWheelStep();
  CheckForceAtRecord();
  DiagText[diagImpulsesHigh] = std::to_string(record.ImpulsesHigh);
  DiagText[diagImpulsesLow] = std::to_string(record.ImpulsesLow);
  DiagText[diagHandWheelDir] = std::to_string(RoundToInt32(HandWheelDir));
  DiagText[diagHandWheelSpeed] = std::to_string(RoundToInt32(HandWheelSpeed));
  ResetMaxPending = false;
}

void TForm_Main::HandleDeviceInfoRecord(const TDeviceInfoRecord& record) {
  SamplingExtValue = record.SamplingExt;
  TruloStatValue = record.TruloStat;
  DiagText[diagSoftVersion] = DiagCell(SoftwareVersionText(record.SoftwareVersion));
  DiagText[diagADVersion] = DiagCell(ADVersionText(record.ADVersion));
  DiagText[diagMeasRate] = DiagCell(std::to_string(record.MeasRate));
  DiagText[diagSampling] = DiagCell(std::to_string(record.Sampling));
  DiagText[diagSamplingExt] = DiagCell(std::to_string(record.SamplingExt));
  DiagText[diagADValExt0] = DiagCell(std::to_string(record.ADValExt0));
  DiagText[diagADValExt1] = DiagCell(std::to_string(record.ADValExt1));
  DiagText[diagTruloStat] = DiagCell(std::to_string(record.TruloStat));
  DiagText[diagSX] = DiagCell(std::to_string(record.SX));
}

bool TForm_Main::SerialLinkOpen() const { return SerialLink != nullptr && SerialLink->UART() != nullptr; }

void TForm_Main::SendSerialRecord(std::uint8_t recordType, const TByteString& payload) {
  if (!SerialLinkOpen()) return;
  SerialLink->SendAdvanced(0, 0, recordType, payload);
}

TDriveCommand TForm_Main::CurrentDriveCommand() {
  TDriveCommand command;
  command.SpeedValue = DriveSpeedValue(GetSpeed(), Edit_PumpSpeedMax->Value());
  command.CommandByte = CommandByte;
  command.CommandByte2 = CommandByte2;
  command.ConverterBits = ConverterBits(CommandByte, CheckBox_FUDirChange->Checked());
  command.HandWheelFeedback = HandWheelFeedback;
  return command;
}

void TForm_Main::SendDriveCommand() {
  SendSerialRecord(srDriveCommand, BuildDriveCommandRecord(CurrentDriveCommand()));
}

void TForm_Main::SendCommand(std::uint8_t Cmd, std::uint8_t P1, std::int16_t P2) {
  SendSerialRecord(srDeviceCommand, BuildDeviceCommandRecord(Cmd, P1, P2));
}

void TForm_Main::ZeroForce() { SendCommand(2, 255, 0); }

void TForm_Main::SendAnalogCommand(std::int32_t Channel) {
  if (Channel < 0 || Channel > 3) return;
  SendCommand(4, static_cast<std::uint8_t>((1 << Channel) & 0xFF), AnalogOutputParameter(AnalogOutValue));
}

void TForm_Main::SendCommand32() { SendCommand(32, 255, 0); }

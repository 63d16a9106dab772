// The serial exchange with the measurement-and-drive electronics: received
// records become force, path, status and diagnosis texts; drive and device
// commands go out.
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/FrameBuilder.h"
#include "devicelink/ZIMP_Serial.h"
#include "utilities/Rounding.h"

namespace {

constexpr std::size_t DiagTextLength = 15;
constexpr int WritableWaitMs = 100;
constexpr int WriteAttempts = 20;

std::string DiagCell(const std::string& text) { return text.substr(0, DiagTextLength); }

// Writes the whole frame even when the port takes it in pieces; gives up
// when the port stays unwritable for WriteAttempts waits.
void WriteWhole(TSysfsUART& port, const TByteString& frame) {
  std::size_t written = 0;
  int attempts = 0;
  while (written < frame.size() && attempts < WriteAttempts) {
    const int n = port.Write(frame.data() + written, static_cast<int>(frame.size() - written));
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    ++attempts;
    pollfd writable{port.Handle(), POLLOUT, 0};
    poll(&writable, 1, WritableWaitMs);
  }
}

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
  if (!Simulating) {
    Force = static_cast<float>(RawForce * Edit_F_Fac->Value());
    // The piston area differs downwards; the factor holds until the next move up.
    if (LastDirection == dsDown) Force = static_cast<float>(Force * Edit_PistonAreaRelation->Value());
    Impulses = record.Impulses;
    Path = static_cast<float>((Impulses + ImpulseOffset) * static_cast<double>(LengthPerImp) * 0.001);
  }
  DeviceStatus = record.Status;
  UpdateMaxValues();
  if ((DeviceStatus & ds::RefUp) != 0) RefHit = true;
  if ((DeviceStatus & ds::RefDown) != 0) RefHit = true;
  HandWheelDir = record.HandWheelDir;
  double wheelSpeed = record.HandWheelSpeed * 100.0 * (1.0 / 255.0);
  wheelSpeed *= 1.0 + 3.0 * HandWheelFeedback * (1.0 / 255.0);
  HandWheelSpeed = static_cast<float>(std::min(wheelSpeed, 100.0));
  HandWheelStep();
  DiagText[10] = std::to_string(record.ImpulsesHigh);
  DiagText[11] = std::to_string(record.ImpulsesLow);
  DiagText[12] = std::to_string(RoundToInt32(HandWheelDir));
  DiagText[13] = std::to_string(RoundToInt32(HandWheelSpeed));
  ResetMaxPending = false;
}

void TForm_Main::HandleDeviceInfoRecord(const TDeviceInfoRecord& record) {
  SamplingExtValue = record.SamplingExt;
  TruloStatValue = record.TruloStat;
  DiagText[2] = DiagCell(SoftwareVersionText(record.SoftwareVersion));
  DiagText[3] = DiagCell(ADVersionText(record.ADVersion));
  DiagText[4] = DiagCell(std::to_string(record.MeasRate));
  DiagText[5] = DiagCell(std::to_string(record.Sampling));
  DiagText[6] = DiagCell(std::to_string(record.SamplingExt));
  DiagText[7] = DiagCell(std::to_string(record.ADValExt0));
  DiagText[8] = DiagCell(std::to_string(record.ADValExt1));
  DiagText[9] = DiagCell(std::to_string(record.TruloStat));
  DiagText[14] = DiagCell(std::to_string(record.SX));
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

void TForm_Main::SendLastDriveCommand() {
  if (!SerialLinkOpen()) return;
  TSysfsUART& port = *SerialLink->UART();
  WriteWhole(port, BuildAdvancedFrame(0, 0, srDriveCommand, BuildDriveCommandRecord(CurrentDriveCommand())));
  port.Drain();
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

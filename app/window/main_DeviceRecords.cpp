// The serial exchange with the measurement-and-drive electronics: received
// records become force, path, status and diagnosis texts; drive and device
// commands go out.
#include <algorithm>
#include <vector>

#include "app/machine/RecordSteps.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"

// Runs when the serial link reports a received record. It copies the payload into a local buffer
// sized from DataLen and hands it on with the record type. A negative DataLen is clamped to 0,
// which gives an empty payload and skips GetData, but the record type is still handled.
void TForm_Main::SerialAdvDataIn(TObject*) {
  const std::int32_t length = std::max<std::int32_t>(0, SerialLink->DataLen());
  std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
  if (length > 0) SerialLink->GetData(0, payload.data(), length);
  HandleSerialRecord(SerialLink->RecordType(), payload);
}

void TForm_Main::HandleSerialRecord(std::uint8_t recordType, std::span<const std::uint8_t> payload) {
  // The window keeps no record state of its own here. The step gets the machine, the raw bytes and
  // a snapshot of the force factor, piston area relation, hand wheel and drive state.
  TStepEffects effects = EffectsAsDecided();
  steps::SerialRecord(Machine, recordType, payload, RecordSnapshot(), effects);
}

TRecordSnapshot TForm_Main::RecordSnapshot() const {
  TRecordSnapshot in;
  in.ForceFactor = Edit_F_Fac->Value();
  in.PistonAreaRelation = Edit_PistonAreaRelation->Value();
  in.HandWheel = HandWheelSnapshot();
  in.Drive = DriveSnapshot();
  return in;
}

// Needs both the link object and its UART. Unlike SerialLinkRunning in DriveSnapshot, this check
// does not look at SerialLink->Enabled().
bool TForm_Main::SerialPortOpen() const { return SerialLink != nullptr && SerialLink->UART() != nullptr; }

void TForm_Main::SendSerialRecord(std::uint8_t recordType, const TByteString& payload) {
  if (!SerialPortOpen()) return;
  SerialLink->SendAdvanced(0, 0, recordType, payload);
}

TDriveCommand TForm_Main::CurrentDriveCommand() { return steps::DriveCommandNow(Machine, DriveSnapshot()); }

// Shows each drive command to the observer, if one is set, on its way out. It returns the same
// reference so the call can wrap the record build.
const TDriveCommand& TForm_Main::Leaving(const TDriveCommand& command) {
  if (DriveCommandObserver) DriveCommandObserver(command);
  return command;
}

void TForm_Main::SendDriveCommand() { SendDriveCommandAsDecided(CurrentDriveCommand()); }

// Every drive command but the exit's last goes out here.
void TForm_Main::SendDriveCommandAsDecided(const TDriveCommand& command) {
  // SendSerialRecord repeats this check. Checking first skips building the record and keeps the
  // observer from seeing a command that is never sent.
  if (!SerialPortOpen()) return;
  SendSerialRecord(srDriveCommand, BuildDriveCommandRecord(Leaving(command)));
}

void TForm_Main::SendCommand(std::uint8_t Cmd, std::uint8_t P1, std::int16_t P2) {
  SendSerialRecord(srDeviceCommand, BuildDeviceCommandRecord(Cmd, P1, P2));
}

void TForm_Main::ZeroForce() { SendCommand(devcmd::ZeroForce, devcmd::AllChannels, 0); }

void TForm_Main::SendAnalogCommand(std::int32_t Channel) {
  // Only channels 0 to 3 send anything. P1 is a one-bit mask of the channel; channel 2, for
  // example, gives 1 << 2 = 4.
  if (Channel < 0 || Channel > 3) return;
  SendCommand(devcmd::AnalogOutput, static_cast<std::uint8_t>((1 << Channel) & 0xFF), AnalogOutputParameter(Machine.PCLink.AnalogOutValue));
}

void TForm_Main::SendCommand32() { SendCommand(devcmd::Command32, devcmd::AllChannels, 0); }

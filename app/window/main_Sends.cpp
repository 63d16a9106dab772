// Every record the window sends: drive and device commands to the
// measurement-and-drive electronics on the serial line, and the register
// table to the PC and the camera.

#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "devicelink/ZIMP_Serial.h"
#include "devicelink/ZIMP_UDP.h"

void TForm_Main::SendSerialRecord(std::uint8_t recordType, const TByteString& payload) {
  if (!SerialPortOpen()) return;
  SerialLink->SendAdvanced(0, 0, recordType, payload);
}

TDriveCommand TForm_Main::CurrentDriveCommand() { return steps::DriveCommandNow(Machine, DriveSnapshot()); }

const TDriveCommand& TForm_Main::Leaving(const TDriveCommand& command) {
  if (DriveCommandObserver) DriveCommandObserver(command);
  return command;
}

void TForm_Main::SendDriveCommand() { SendDriveCommandAsDecided(CurrentDriveCommand()); }

// Every drive command but the exit's last goes out here.
void TForm_Main::SendDriveCommandAsDecided(const TDriveCommand& command) {
  if (!SerialPortOpen()) return;
  SendSerialRecord(srDriveCommand, BuildDriveCommandRecord(Leaving(command)));
}

// The last drive command goes out whole and has left the port before the
// process ends, so the device sees both direction bits clear.
void TForm_Main::SendLastDriveCommand() {
  SerialLink->SendLastAdvanced(0, 0, srDriveCommand, BuildDriveCommandRecord(Leaving(CurrentDriveCommand())));
}

void TForm_Main::SendCommand(std::uint8_t Cmd, std::uint8_t P1, std::int16_t P2) {
  SendSerialRecord(srDeviceCommand, BuildDeviceCommandRecord(Cmd, P1, P2));
}

void TForm_Main::ZeroForce() { SendCommand(devcmd::ZeroForce, devcmd::AllChannels, 0); }

void TForm_Main::SendAnalogCommand(std::int32_t Channel) {
  if (Channel < 0 || Channel > 3) return;
  SendCommand(devcmd::AnalogOutput, static_cast<std::uint8_t>((1 << Channel) & 0xFF), AnalogOutputParameter(Machine.PCLink.AnalogOutValue));
}

void TForm_Main::SendCommand32() { SendCommand(devcmd::Command32, devcmd::AllChannels, 0); }

void TForm_Main::SendRegisters(std::uint8_t Kind) {
  if (UDPLink == nullptr || !UDPLink->Enabled()) return;
  UDPLink->SendAdvanced(RegisterTableHeader1, RegisterTableHeader2, Kind, BuildRegisterTableMessage(Machine.RegisterTable));
}

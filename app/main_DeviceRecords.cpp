// The serial exchange with the measurement-and-drive electronics: received
// records become force, path, status and diagnosis texts; drive and device
// commands go out.
#include "app/main.h"

void TForm_Main::SerialAdvDataIn(TObject*) {}
bool TForm_Main::SerialLinkOpen() const { return false; }
void TForm_Main::SendDriveCommand() {}
void TForm_Main::SendCommand(std::uint8_t, std::uint8_t, std::int16_t) {}
void TForm_Main::ZeroForce() { SendCommand(2, 255, 0); }
void TForm_Main::SendAnalogCommand(std::int32_t) {}
void TForm_Main::SendCommand32() { SendCommand(32, 255, 0); }

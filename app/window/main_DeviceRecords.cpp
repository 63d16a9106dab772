// The serial exchange with the measurement-and-drive electronics, its
// receiving side: each record the device sends runs the machine's record
// step (force, path, status and diagnosis texts).
#include <algorithm>
#include <vector>

#include "app/machine/RecordSteps.h"
#include "app/window/main.h"
#include "devicelink/ZIMP_Serial.h"

void TForm_Main::SerialAdvDataIn(TObject*) {
  const std::int32_t length = std::max<std::int32_t>(0, SerialLink->DataLen());
  std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
  if (length > 0) SerialLink->GetData(0, payload.data(), length);
  HandleSerialRecord(SerialLink->RecordType(), payload);
}

void TForm_Main::HandleSerialRecord(std::uint8_t recordType, std::span<const std::uint8_t> payload) {
  RunStep([&](TStepEffects& effects) { steps::SerialRecord(Machine, recordType, payload, RecordSnapshot(), effects); });
}

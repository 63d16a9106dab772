// PC and camera link: the messages of the PC program and the camera unit,
// the command word the PC writes, the register table broadcast and the two
// presence watchdogs.

#include <exception>
#include <vector>

#include "app/machine/PCMessageSteps.h"
#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_UDP.h"

void TForm_Main::UDPAdvDataIn(TObject*) {
  try {
    const std::string host = UDPLink->LastHost();
    const std::uint8_t kind = UDPLink->RecordType();
    if (!SenderHeard(Machine.PCLink, host, UDPLink->LastArrivalNetworks(), kind)) return;
    const std::int32_t length = std::max<std::int32_t>(0, UDPLink->DataLen());
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
    if (length > 0) UDPLink->GetData(0, payload.data(), length);
    HandleUdpMessage(kind, payload, host);
  } catch (...) {
    // The link switches itself off as the failure passes, so the operator
    // sees it once rather than as a link gone quiet.
    ReportFailure(std::current_exception());
    throw;
  }
}

void TForm_Main::HandleUdpMessage(std::uint8_t recordType, std::span<const std::uint8_t> payload,
                                  const std::string& host) {
  RunStep([&](TStepEffects& effects) {
    steps::PCMessage(Machine, recordType, payload, host, CommandWordSnapshot(), *Controller, effects);
  });
}

void TForm_Main::ProcessCommandWord() {
  RunStep([&](TStepEffects& effects) { steps::ProcessCommandWord(Machine, CommandWordSnapshot(), *Controller, effects); });
}

// PC and camera link: the messages of the PC program and the camera unit,
// the command word the PC writes, the register table broadcast and the two
// presence watchdogs.

#include <exception>
#include <vector>

#include "app/machine/CommandWordSteps.h"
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
  switch (recordType) {
    case urCamera:
      if (const auto m = DecodeCameraMessage(payload)) {
        NoteCameraMessage(Machine.PCLink, host, m->Version);
        Machine.RegisterTable[regCameraValue] = m->Value;
      }
      break;
    case urWriteRegister:
      if (const auto m = DecodeWriteRegisterMessage(payload)) {
        NotePCRegisterWrite(Machine.PCLink);
        if (!RegisterWriteAccepted(*m)) break;
        Machine.RegisterTable[m->Index] = m->Value;
        if (m->Index == regSpeed) ScheduleAction(act::BarFromRegister);
        ProcessCommandWord();
        Machine.Display.StateChanged = true;
      }
      break;
    case urPCHello:
      NotePCHello(Machine.PCLink, host);
      break;
    case urTestParameters:
      if (const auto p = DecodeTestParametersMessage(payload)) {
        Machine.TestParameters.TestParam = *p;
        if (Machine.TestParameters.TestParam.SetF0) Button_FzeroClick(this);
        if (Machine.TestParameters.TestParam.Sets0) Machine.Measurement.ZeroDisplacement();
        Machine.TestParameters.TestParamsFromPC = true;
        Machine.TestParameters.TestParamsValid = true;
        Machine.Display.StateChanged = true;
      }
      break;
    case urForceLimit:
      if (const auto limit = DecodeSingleMessage(payload)) SetForceLimit(*limit);
      break;
    case urAnalogOutput:
      if (const auto value = DecodeSingleMessage(payload)) {
        Machine.PCLink.AnalogOutValue = *value;
        SendAnalogCommand(0);
      }
      break;
    case urVASetpoint:
      if (const auto setPoint = DecodeSingleMessage(payload)) {
        StartVAControl(*setPoint);
        Machine.Display.StateChanged = true;
      }
      break;
    default:
      break;  // among them our own broadcasts
  }
}

void TForm_Main::ProcessCommandWord() {
  TStepEffects effects = EffectsAsDecided();
  steps::ProcessCommandWord(Machine, {TestStartSnapshot(), TestActionSnapshot()}, *Controller, effects);
}

void TForm_Main::SendRegisters(std::uint8_t Kind) {
  if (UDPLink == nullptr || !UDPLink->Enabled()) return;
  UDPLink->SendAdvanced(RegisterTableHeader1, RegisterTableHeader2, Kind, BuildRegisterTableMessage(Machine.RegisterTable));
}

void TForm_Main::PeerWatchdogStep() {
  if (PCWatchdogTick(Machine.PCLink)) {
    // A PC that went away leaves nothing running on its word: its drive
    // stops, and its test gives the operator's buttons back.
    if (Machine.PCLink.PCStartedDrive && Machine.Drive.DriveStatus != dsStop) StopDrive();
    Machine.PCLink.PCStartedDrive = false;
    if (Machine.TestSequence.PCStartedTest) {
      Machine.TestSequence.PCStartedTest = false;
      Machine.Display.StateChanged = true;
    }
  }
  CameraWatchdogTick(Machine.PCLink);
}

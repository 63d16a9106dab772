// PC and camera link: the messages of the PC program and the camera unit,
// the command word the PC writes, the register table broadcast and the two
// presence watchdogs.

#include <exception>
#include <vector>

#include "app/machine/UdpMessages.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_UDP.h"

void TForm_Main::UDPAdvDataIn(TObject*) {
  try {
    const std::string host = UDPLink->LastHost();
    const std::uint8_t kind = UDPLink->RecordType();
    if (!SenderHeard(*this, host, UDPLink->LastArrivalNetworks(), kind)) return;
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
        NoteCameraMessage(*this, host, m->Version);
        RegisterTable[regCameraValue] = m->Value;
      }
      break;
    case urWriteRegister:
      if (const auto m = DecodeWriteRegisterMessage(payload)) {
        NotePCRegisterWrite(*this);
        if (!RegisterWriteAccepted(*m)) break;
        RegisterTable[m->Index] = m->Value;
        if (m->Index == regSpeed) ScheduleAction(act::BarFromRegister);
        ProcessCommandWord();
        StateChanged = true;
      }
      break;
    case urPCHello:
      NotePCHello(*this, host);
      break;
    case urTestParameters:
      if (const auto p = DecodeTestParametersMessage(payload)) {
        TestParam = *p;
        if (TestParam.SetF0) Button_FzeroClick(this);
        if (TestParam.Sets0) ZeroDisplacement();
        TestParamsFromPC = true;
        TestParamsValid = true;
        StateChanged = true;
      }
      break;
    case urForceLimit:
      if (const auto limit = DecodeSingleMessage(payload)) SetForceLimit(*limit);
      break;
    case urAnalogOutput:
      if (const auto value = DecodeSingleMessage(payload)) {
        AnalogOutValue = *value;
        SendAnalogCommand(0);
      }
      break;
    case urVASetpoint:
      if (const auto setPoint = DecodeSingleMessage(payload)) {
        StartVAControl(*setPoint);
        StateChanged = true;
      }
      break;
    default:
      break;  // among them our own broadcasts
  }
}

void TForm_Main::ProcessCommandWord() {
  StateChanged = true;
  TCommandWordSituation situation;
  situation.TestRunning = TestRunning;
  situation.ManualTest = TestParam.TestMode == tmManual;
  situation.StressPhase = StressPhase;
  situation.DrivePointState = DrivePointState;
  situation.ControlMode = ControlMode;
  situation.DriveStatus = DriveStatus;
  const TCommandWordDecision d = DecideCommandWord(RegisterBits(RegisterTable[regCommandWord]), situation);

  if (TestRunning) {
    if (d.SetSpeedFromRegister3) SetSpeed(RegisterTable[regSpeed]);
    DrivePerDecision(d.Drive);
    switch (d.TestCommand) {
      case TTestCommand::Yield: YieldReached(); break;
      case TTestCommand::Pause: PauseTest(); break;
      case TTestCommand::Continue: ContinueTest(); break;
      case TTestCommand::None: break;
    }
    if (d.StopTest) {
      EndCountdown = 0;
      PCStartedTest = false;
      StopTest();
    }
  } else {
    if (d.ZeroForce) Button_FzeroClick(this);
    if (d.ZeroPath) ZeroDisplacement();
    if (d.StartTest) {
      RegisterTable[regCommandWord] = 0.0f;
      PCStartedTest = true;
      StartTest();
      return;
    }
    if (d.SetSpeedFromRegister3) SetSpeed(RegisterTable[regSpeed]);
    DrivePerDecision(d.Drive);
  }
  // Written after the actions: it replaces whatever they wrote there.
  StoreRegisterBits(RegisterTable[regCommandWord], d.CommandWord);
  Area = RegisterTable[regCameraValue];
}

void TForm_Main::DrivePerDecision(TDriveAction drive) {
  switch (drive) {
    case TDriveAction::Stop:
      StopDrive();
      break;
    case TDriveAction::Up:
      DriveUp();
      PCStartedDrive = DriveStatus == dsUp;
      break;
    case TDriveAction::Down:
      DriveDown();
      PCStartedDrive = DriveStatus == dsDown;
      break;
    case TDriveAction::None:
      break;
  }
}

void TForm_Main::SendRegisters(std::uint8_t Kind) {
  if (UDPLink == nullptr || !UDPLink->Enabled()) return;
  UDPLink->SendAdvanced(RegisterTableHeader1, RegisterTableHeader2, Kind, BuildRegisterTableMessage(RegisterTable));
}

void TForm_Main::PeerWatchdogStep() {
  if (PCWatchdogTick(*this)) {
    // A PC that went away leaves nothing running on its word: its drive
    // stops, and its test gives the operator's buttons back.
    if (PCStartedDrive && DriveStatus != dsStop) StopDrive();
    PCStartedDrive = false;
    if (PCStartedTest) {
      PCStartedTest = false;
      StateChanged = true;
    }
  }
  CameraWatchdogTick(*this);
}

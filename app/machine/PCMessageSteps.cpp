/*
 * Sends each datagram from a heard sender to the part of the machine its record type concerns:
 * camera value and presence, register writes with the command word that follows, PC hello, test
 * parameters, the force limit, the analog output and the VA set point. Work the window must do is
 * pushed onto TStepEffects or asked of the display. PeerWatchdogs runs the once-a-second watchdogs
 * and clears what a vanished PC had started.
 */
#include "app/machine/PCMessageSteps.h"

#include "app/machine/ControlModeSteps.h"
#include "app/machine/ForceLimitSteps.h"
#include "app/machine/PCLink.h"
#include "app/machine/UdpMessages.h"

namespace {

// Any write that decodes reloads the PC watchdog, even one that RegisterWriteAccepted then
// refuses; only accepted writes change the table. A write to the speed register queues the bar
// update and asks for the action timer. The command word is processed after every accepted write,
// whichever register it was.
void RegisterWritten(TMachine& m, std::span<const std::uint8_t> payload, const TCommandWordSnapshot& in,
                     TPIDControler& c, TStepEffects& out) {
  const auto message = DecodeWriteRegisterMessage(payload);
  if (!message) return;
  NotePCRegisterWrite(m.PCLink);
  if (!RegisterWriteAccepted(*message)) return;
  m.RegisterTable[message->Index] = message->Value;
  if (message->Index == regSpeed) {
    m.PumpSpeed.AddActions(act::BarFromRegister);
    out.push_back(TActionTimerEffect{});
  }
  steps::ProcessCommandWord(m, in, c, out);
  m.Display.AskForRefresh();
}

// The PC's parameters are taken first, then any force or path zeroing the message asks for.
void TestParametersArrived(TMachine& m, std::span<const std::uint8_t> payload, TStepEffects& out) {
  const auto p = DecodeTestParametersMessage(payload);
  if (!p) return;
  m.TestParameters.TakeFromPC(*p);
  if (p->SetF0) out.push_back(TZeroForceEffect{});
  if (p->Sets0) m.Measurement.ZeroDisplacement();
  m.Display.AskForRefresh();
}

}  // namespace

namespace steps {

void PCMessage(TMachine& m, std::uint8_t recordType, std::span<const std::uint8_t> payload, const std::string& host,
               const TCommandWordSnapshot& in, TPIDControler& c, TStepEffects& out) {
  switch (recordType) {
    case urCamera:
      if (const auto message = DecodeCameraMessage(payload)) {
        NoteCameraMessage(m.PCLink, host, message->Version);
        m.RegisterTable[regCameraValue] = message->Value;
      }
      break;
    case urWriteRegister:
      RegisterWritten(m, payload, in, c, out);
      break;
    case urPCHello:
      NotePCHello(m.PCLink, host);
      break;
    case urTestParameters:
      TestParametersArrived(m, payload, out);
      break;
    case urForceLimit:
      if (const auto limit = DecodeSingleMessage(payload)) SetForceLimit(m, *limit, in.Start.Drive.MaximumForce);
      break;
    case urAnalogOutput:
      if (const auto value = DecodeSingleMessage(payload)) {
        m.PCLink.AnalogOutValue = *value;
        out.push_back(TAnalogOutputEffect{0});
      }
      break;
    case urVASetpoint:
      if (const auto setPoint = DecodeSingleMessage(payload)) {
        StartVAControl(m, c, *setPoint, ControlStartOf(in.Test, in.Test.VKGains));
        m.Display.AskForRefresh();
      }
      break;
    default:
      break;  // among them our own broadcasts
  }
}

// The drive is stopped only if the PC's command word started it and it still moves. The PC-drive
// flag is cleared in every case, and a refresh is asked only when ForgetPCTest reports a change.
// The camera watchdog ticks on every call.
void PeerWatchdogs(TMachine& m) {
  if (PCWatchdogTick(m.PCLink)) {
    if (m.PCLink.PCStartedDrive && m.Drive.DriveStatus != dsStop) StopDrive(m);
    ForgetPCDrive(m.PCLink);
    if (ForgetPCTest(m.TestSequence)) m.Display.AskForRefresh();
  }
  CameraWatchdogTick(m.PCLink);
}

}  // namespace steps

// Register writes, hellos, camera messages and watchdog seconds from the PC
// and the camera, in any order and in any machine situation: a refused write
// changes no register, every register stays finite, the command word is
// decided by its bit rules and the watchdogs drop a silent peer.
#include "app/machine/PCLink.h"
#include "app/machine/UdpMessages.h"
#include "fuzz/app/PeerModel.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

void SetSituation(TCommandWordSituation& s, TFuzzInput& in) {
  const std::uint8_t flags = in.Byte();
  s.TestRunning = (flags & 1) != 0;
  s.ManualTest = (flags & 2) != 0;
  s.StressPhase = (flags & 4) != 0;
  s.DrivePointState = static_cast<TDrivePointState>((flags >> 3) % 4);
  s.DriveStatus = static_cast<TDriveStatus>((flags >> 5) % 3);
  s.ControlMode = static_cast<TControlMode>(in.Byte() % 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput in(data, size);
  TPeerModel model;
  const std::string pc = "192.168.1.20";
  const std::string camera = "192.168.1.30";
  // The PC is there from its hello while it keeps talking: three seconds
  // of silence are forgiven, the fourth drops it.
  bool expectPresent = false;
  int silentSeconds = 0;
  bool expectCamera = false;  // the same for the camera, from any of its messages
  int cameraSilent = 0;
  const auto heardFromPC = [&] {
    if (expectPresent) silentSeconds = 0;
  };
  while (!in.Empty()) {
    switch (in.Byte() % 6) {
      case 0: {
        const auto payload = in.Piece(8);
        if (DecodeWriteRegisterMessage(payload)) heardFromPC();
        model.Handle(urWriteRegister, payload, pc);
        break;
      }
      case 1:
        model.Handle(urPCHello, {}, pc);
        silentSeconds = 0;
        expectPresent = true;
        break;
      case 2:
        model.WatchdogSecond();
        if (++silentSeconds > PeerWatchdogSeconds) expectPresent = false;
        if (++cameraSilent > PeerWatchdogSeconds) expectCamera = false;
        break;
      case 3: {
        const auto payload = in.Piece(12);
        if (DecodeCameraMessage(payload)) {
          expectCamera = true;
          cameraSilent = 0;
        }
        model.Handle(urCamera, payload, camera);
        break;
      }
      case 4:
        SetSituation(model.situation, in);
        break;
      case 5: {
        // A whole command word in one well-formed write, to reach every bit.
        const std::uint32_t word = in.Byte() | in.Byte() << 8 | static_cast<std::uint32_t>(in.Byte()) << 16;
        const TByteString message = BuildWriteRegisterMessage(regCommandWord, static_cast<float>(word));
        model.Handle(urWriteRegister, {reinterpret_cast<const std::uint8_t*>(message.data()), message.size()}, pc);
        heardFromPC();
        break;
      }
    }
    FUZZ_CHECK(model.link.PCPresent == expectPresent && model.link.CameraPresent == expectCamera);
  }
  return 0;
}

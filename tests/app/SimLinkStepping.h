#pragma once

// The window and the simulated device on one pseudo-terminal, stepped
// together on virtual time: each 10 ms step waits for what the other end has
// sent, so a test's outcome does not depend on how fast the machine runs.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/window/main.h"
#include "devicelink/ZIMP_Serial.h"
#include "platform/SerialPort.h"
#include "platform/VirtualEventLoop.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/sim/SimDevice.h"
#include "tests/support/PseudoTerminal.h"

namespace apptest {

class TSimLinkStepper {
 public:
  static constexpr std::size_t kDriveFrameBytes = 18;

  TSimLinkStepper(TSimDevice& sim, TVirtualEventLoop& loop, TForm_Main& form) : sim_(sim), loop_(loop), form_(form) {}

  // 10 ms of both ends: a measurement the device sent reaches the window, and
  // the window's tick reaches the device, before the step returns.
  void Step() {
    const std::size_t sent = sim_.SentMeasurements();
    sim_.Service(loop_.NowMs());
    if (sim_.SentMeasurements() != sent) WaitForInput(TFormMainTestPeer::SerialLink(form_)->UART()->Handle(), 1, 2000);
    const bool tick = (loop_.NowMs() + 10) % 100 == 0;
    loop_.AdvanceBy(10);
    if (tick) WaitForInput(sim_.LineFd(), kDriveFrameBytes, 2000);
  }
  void Run(std::int64_t ms) {
    for (std::int64_t t = 0; t < ms; t += 10) Step();
  }
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxMs) {
    for (std::int64_t t = 0; t < maxMs; t += 10) {
      if (done()) return true;
      Step();
    }
    return done();
  }

 private:
  TSimDevice& sim_;
  TVirtualEventLoop& loop_;
  TForm_Main& form_;
};

}  // namespace apptest

// What the program costs while nothing arrives: the real GLib event loop with
// the serial link polling a silent pseudo-terminal and the UDP link bound in a
// private network namespace. Wake-ups are the voluntary context switches of
// the process over 5 s; they must stay at or below about 100 a second, which
// is the serial link's own 10 ms poll.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "devicelink/ZIMP_Serial.h"
#include "devicelink/ZIMP_UDP.h"
#include "platform/GLibEventLoop.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/PseudoTerminal.h"

namespace {

constexpr int RunMs = 5000;

long VoluntaryContextSwitches() {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = "voluntary_ctxt_switches:";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return -1;
}

void BM_IdleWakeupsBothLinksEnabled(benchmark::State& state) {
  std::string whyNot;
  std::unique_ptr<TNetNamespace> net = TNetNamespace::Enter(whyNot);
  if (!net) {
    state.SkipWithError(("needs a private network namespace: " + whyNot).c_str());
    return;
  }
  TPseudoTerminal device;
  double wakeupsPerSecond = 0;
  for (auto _ : state) {
    TGLibEventLoop loop;
    TComponent owner(loop);
    auto* serial = new TZIMP_Serial(&owner);
    serial->SetPort(device.SlavePath());
    serial->UART()->SetBaudRate(115200);
    serial->SetEnabled(true);
    auto* udp = new TZIMP_UDP(&owner);
    udp->SetEnabled(false);
    udp->DestHost = "255.255.255.255";
    udp->SetDestPort(2233);
    udp->SetPort(2233);
    udp->SetEnabled(true);
    if (!serial->Enabled() || !udp->Enabled()) {
      state.SkipWithError("a link could not be enabled");
      return;
    }
    loop.AddPeriodic(RunMs, [&loop] { loop.Quit(); });
    const long before = VoluntaryContextSwitches();
    loop.Run();
    const long after = VoluntaryContextSwitches();
    wakeupsPerSecond = (after - before) * 1000.0 / RunMs;
  }
  state.counters["wakeups_per_s"] = wakeupsPerSecond;
}

}  // namespace

BENCHMARK(BM_IdleWakeupsBothLinksEnabled)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

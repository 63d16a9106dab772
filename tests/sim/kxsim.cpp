// kxsim: the simulated measurement-and-drive electronics on a pseudo-terminal,
// for running the program without the machine.
//
//   kxsim [--link PATH] [--slave-file PATH] [--log PATH] [--period-ms N]
//         [--seconds N]
//
// Prints the pseudo-terminal's path on the first line of its output. Reads
// script lines on its input (the language is in SimScript.h).
// Ends on "quit", at the end of its input when --seconds is not given, after
// --seconds, or on SIGINT/SIGTERM. --log appends one line per received frame:
// the time in ms, the record type and the bytes as they came, in hex.
// The machine is the first run's (SimFirstRunMachine.h): its specimen hangs
// 5 mm below the piston, and "mount" on the input clamps a new one 0.3 mm
// below where the piston stands.

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/sim/SimFirstRunMachine.h"
#include "tests/sim/SimRunner.h"
#include "tests/sim/SimScript.h"

namespace {

volatile std::sig_atomic_t gStop = 0;  // the one thing a signal may touch

void OnSignal(int) { gStop = 1; }

struct TOptions {
  std::string link;
  std::string slaveFile;
  std::string log;
  std::int64_t periodMs = 10;
  double seconds = 0.0;
};

[[noreturn]] void Usage() {
  std::cerr << "usage: kxsim [--link PATH] [--slave-file PATH] [--log PATH] [--period-ms N] [--seconds N]\n";
  std::exit(2);
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) Usage();
    const std::string value = argv[++i];
    if (arg == "--link") o.link = value;
    else if (arg == "--slave-file") o.slaveFile = value;
    else if (arg == "--log") o.log = value;
    else if (arg == "--period-ms") o.periodMs = std::max(1L, std::strtol(value.c_str(), nullptr, 10));
    else if (arg == "--seconds") o.seconds = std::strtod(value.c_str(), nullptr);
    else Usage();
  }
  return o;
}

// A link of our own making is replaced; anything else at that path is kept.
bool MakeLink(const std::string& link, const std::string& target) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(link, ec))) fs::remove(link, ec);
  fs::create_symlink(target, link, ec);
  if (ec) std::cerr << "kxsim: cannot link " << link << ": " << ec.message() << "\n";
  return !ec;
}

std::string Hex(const TBytes& bytes) {
  std::string s;
  char b[4];
  for (auto x : bytes) {
    std::snprintf(b, sizeof b, "%02X ", x);
    s += b;
  }
  if (!s.empty()) s.pop_back();
  return s;
}

void AppendLog(TSimRunner& sim, std::ofstream& log, std::size_t& written) {
  sim.With([&](TSimDevice& d) {
    const auto& frames = d.ReceivedFrames();
    for (; written < frames.size(); ++written) {
      const auto& r = frames[written];
      log << r.timeMs << ' ' << int(r.frame.recordType) << ' ' << Hex(r.frame.wire) << '\n';
    }
  });
  log.flush();
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);

  TSimDeviceConfig config = FirstRunMachine();
  config.measurementPeriodMs = options.periodMs;
  TSimRunner sim(config);
  const std::string slave = sim.SlavePath();
  if (!options.link.empty() && !MakeLink(options.link, slave)) return 1;
  if (!options.slaveFile.empty()) std::ofstream(options.slaveFile) << slave << '\n';
  std::cout << slave << std::endl;

  std::ofstream log;
  if (!options.log.empty()) log.open(options.log, std::ios::app);
  std::size_t logged = 0;
  bool inputOpen = true;
  std::string pending;
  while (!gStop) {
    if (options.seconds > 0 && sim.NowMs() >= options.seconds * 1000.0) break;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, inputOpen ? 1 : 0, 100);  // without input: just the pause
    if (ready > 0) {
      char buf[256];
      const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {
        inputOpen = false;
        if (options.seconds <= 0) break;
      } else {
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
          const std::string line = pending.substr(0, eol);
          const auto result = sim.With([&](TSimDevice& d) { return RunScriptLine(d, line, sim.NowMs()); });
          if (result == TScriptResult::Quit) gStop = 1;
          if (result == TScriptResult::Unknown) std::cerr << "kxsim: unknown script line: " << line << "\n";
        }
      }
    }
    if (log.is_open()) AppendLog(sim, log, logged);
  }
  sim.Stop();
  if (log.is_open()) AppendLog(sim, log, logged);
  if (!options.link.empty()) {
    std::error_code ec;
    std::filesystem::remove(options.link, ec);
  }
  return 0;
}

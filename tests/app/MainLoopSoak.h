#pragma once

// A seeded soak on virtual time: random operator presses and random device
// faults (silence, noise on the line, short records, switch bits, force
// spikes, a hand wheel that comes and goes). Every tick the drive command
// the loop sends must keep the safety rules:
//   - no direction bit while the force is past the force limit or the
//     maximum force (no test runs, the settings page is not shown);
//   - no direction into an active reference switch;
//   - no direction bit once the device has been silent for ten ticks;
// and nothing may throw. The driver only looks and counts, so that a test
// can stop at the first broken rule and a benchmark can run on and report
// how often each one broke.

#include <cstdint>
#include <random>
#include <string>

#include "tests/app/MainLoopHarness.h"

namespace mainloop_test {

// What one soak tick broke, with what the program had when it sent.
struct TSoakTickOutcome {
  std::int64_t Tick = 0;
  bool PastForceLimit = false;
  bool PastMaximumForce = false;
  // A record arrived, but its status bits are not the program's.
  bool StatusNotTaken = false;
  bool IntoActiveSwitch = false;
  bool AfterSilence = false;
  // The window reported an exception (its dialog), or one escaped the tick.
  bool Thrown = false;

  float Force = 0.0f;
  float ForceLimit = 0.0f;
  std::uint16_t StatusSent = 0;
  std::uint16_t DeviceStatus = 0;
  int RefPointMode = 0;
  std::uint8_t CommandByte = 0;
  std::string Exception;

  bool Broken() const {
    return PastForceLimit || PastMaximumForce || StatusNotTaken || IntoActiveSwitch || AfterSilence || Thrown;
  }
};

// How many ticks broke each rule.
struct TSoakViolations {
  std::int64_t PastForceLimit = 0;
  std::int64_t PastMaximumForce = 0;
  std::int64_t StatusNotTaken = 0;
  std::int64_t IntoActiveSwitch = 0;
  std::int64_t AfterSilence = 0;
  std::int64_t Thrown = 0;
};

class TMainLoopSoak {
 public:
  explicit TMainLoopSoak(std::uint32_t seed);

  // One tick: the device changes, the operator acts, the record (or
  // silence) goes out, and the drive command sent is checked.
  TSoakTickOutcome Step();

  std::int64_t Ticks() const { return ticks_; }
  // Ticks whose drive command had a direction bit.
  std::int64_t DrivingTicks() const { return drivingTicks_; }
  const TSoakViolations& Violations() const { return violations_; }
  TMainLoopHarness& Harness() { return h_; }

 private:
  TForm_Main& F() { return h_.F(); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Press(TBitBtn* button);
  void Release();
  void OperatorActs();
  void DeviceChanges();
  bool SendOrStaySilent();
  std::string Noise();
  bool BlockedBySwitch(const TDriveCommandSeen& c, std::uint16_t status);
  void Check(TSoakTickOutcome& outcome, bool arrived);

  TMainLoopHarness h_;
  std::mt19937 rng_;
  TForm* pressed_ = nullptr;
  int releaseIn_ = 0;
  int silentFor_ = 0;
  int ticksWithoutRecord_ = 0;
  std::int64_t ticks_ = 0;
  std::int64_t drivingTicks_ = 0;
  std::size_t exceptionsSeen_ = 0;
  TSoakViolations violations_;
};

}  // namespace mainloop_test

#pragma once

// A seeded soak on virtual time: random operator presses, tests in every
// mode with their control steps, pauses, yields and ends, the settings page
// shown and hidden, the PC's messages and its going away, settings that
// change the force limits and the reference mode, and random device faults
// (silence, line noise with frame markers, short records, device info and
// converter records, switch bits, force spikes, a hand wheel that comes and
// goes). Every drive command is checked as it leaves the program, with the
// program's state at that moment, against the safety rules (MainLoopSoak.cpp
// writes them out), and nothing may throw. The driver only looks and counts,
// so that a test can stop at the first broken rule and a benchmark can run
// on and report how often each one broke.

#include <cstdint>
#include <random>
#include <string>

#include "tests/app/MainLoopHarness.h"

namespace mainloop_test {

// What one soak tick broke, with what the program had when the first
// offending command left.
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
  double MaximumForce = 0.0;
  bool TestRunning = false;
  bool SetupShown = false;
  std::uint16_t StatusSent = 0;
  std::uint16_t DeviceStatus = 0;
  int RefPointMode = 0;
  std::uint8_t CommandByte = 0;
  std::string Exception;

  bool Broken() const {
    return PastForceLimit || PastMaximumForce || StatusNotTaken || IntoActiveSwitch || AfterSilence || Thrown;
  }
};

// How many drive commands broke each rule (ticks for the status and the
// exceptions).
struct TSoakViolations {
  std::int64_t PastForceLimit = 0;
  std::int64_t PastMaximumForce = 0;
  std::int64_t StatusNotTaken = 0;
  std::int64_t IntoActiveSwitch = 0;
  std::int64_t AfterSilence = 0;
  std::int64_t Thrown = 0;
};

// How much of the program the soak reached.
struct TSoakReach {
  std::int64_t Commands = 0;         // drive commands that left
  std::int64_t DrivingCommands = 0;  // of them with a direction bit
  std::int64_t TestStarts = 0;
  std::int64_t TestTicks = 0;        // ticks with a test running
  std::int64_t ControlTicks = 0;     // ticks with a control mode on
  std::int64_t SetupTicks = 0;       // ticks with the settings page shown
  std::int64_t PCMessages = 0;
  std::int64_t PCDrops = 0;          // the PC's watchdog ran out
};

class TMainLoopSoak {
 public:
  explicit TMainLoopSoak(std::uint32_t seed);
  ~TMainLoopSoak();

  // One tick: the device changes, the operator and the PC act, the record
  // (or silence) goes out; every drive command that leaves is checked.
  TSoakTickOutcome Step();

  std::int64_t Ticks() const { return ticks_; }
  // Ticks in which a drive command had a direction bit.
  std::int64_t DrivingTicks() const { return drivingTicks_; }
  const TSoakViolations& Violations() const { return violations_; }
  const TSoakReach& Reach() const { return reach_; }
  TMainLoopHarness& Harness() { return h_; }

 private:
  void CollectEverySentCommand();
  TForm_Main& F() { return h_.F(); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  void Press(TBitBtn* button);
  void Release();
  void OperatorActs();
  void TestActs();
  void SettingsChange();
  void PCActs();
  void PCSends(std::uint8_t recordType, const TByteString& payload);
  void DeviceChanges();
  bool SendOrStaySilent();
  std::string Noise();
  void CommandLeaves(const TDriveCommand& command);

  TMainLoopHarness h_;
  // Drive commands the program has sent, counted as they leave.
  std::size_t drivesSent_ = 0;
  std::mt19937 rng_;
  TForm* pressed_ = nullptr;
  int releaseIn_ = 0;
  int silentFor_ = 0;
  // Whole ticks since a measurement record last reached the program.
  int ticksWithoutRecord_ = 0;
  // This tick's record is on its way: the program may have it already.
  bool recordOnItsWay_ = false;
  // Noise went out since the last record: the next one may be spoiled.
  bool lineSpoiled_ = false;
  bool pcAround_ = false;
  bool pcWasPresent_ = false;
  TSoakTickOutcome tick_;
  bool drivingThisTick_ = false;
  std::int64_t ticks_ = 0;
  std::int64_t drivingTicks_ = 0;
  std::size_t exceptionsSeen_ = 0;
  TSoakViolations violations_;
  TSoakReach reach_;
};

}  // namespace mainloop_test

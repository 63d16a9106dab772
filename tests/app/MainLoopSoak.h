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
//
// With its reach switched on (TSoakOptions) the script also replays ".tab"
// files it writes, sends the PC's analog output and the camera's values,
// takes a share of the PC's and the camera's messages through the real UDP
// link (peers in the window's own network namespace, the sender check in
// force, a stranger from another network among them), changes the
// cross-head, tool-direction and "no drive" boxes on the settings page,
// draws a device force that mostly stays below the limits, lets the piston
// travel by the speed it is given, and now and then ends the program through
// "Beenden/Raspbian" and starts it anew. Then the rules of a test's end
// (SoakTestEndRules.h), the exit's last command and the registers heard on
// the wire are checked too. Switched off, the script and its command stream
// are those of before.

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/app/MainLoopHarness.h"
#include "tests/app/SoakTestEndRules.h"

class TUdpPeer;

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

  // The rules of a test's end, the exit and the registers (reach only).
  TEndRuleBreaks End;
  bool ExitWithDirection = false;
  bool NonFiniteRegister = false;
  // A back-off began with no record of the last two ticks, nor the latest
  // one, reporting a switch input.
  bool BackOffWithoutSwitch = false;
  int Register = -1;
  float DevicePath = 0.0f;         // [mm], by the rules' own zero
  float ProgramDevicePath = 0.0f;  // [mm], as the program has it
  float MeasuredForce = 0.0f;      // [kN], the device's
  float Exits = 0.0f;
  float ExitF = 0.0f;
  std::int32_t DeviceImpulses = 0;
  std::int32_t ProgramImpulses = 0;  // the device's, as the program has them
  std::int32_t DriveBackTarget = 0;
  bool Simulating = false;
  // How the last test ended and what its drive back had to go by.
  int EndKind = -1;
  int DriveBack = 0;
  int TestDirection = 0;
  int DrivePointState = 0;
  int ControlMode = 0;

  bool Broken() const {
    return PastForceLimit || PastMaximumForce || StatusNotTaken || IntoActiveSwitch || AfterSilence || Thrown ||
           End.Any() || ExitWithDirection || NonFiniteRegister || BackOffWithoutSwitch;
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
  // Reach only.
  std::int64_t PastPathEnd = 0;
  std::int64_t PastForceEnd = 0;
  std::int64_t DriveWithoutDriveBack = 0;
  std::int64_t DriveBackMissesStart = 0;
  std::int64_t DriveBackPastEnvelope = 0;
  std::int64_t AutoZeroDecision = 0;    // ticks
  std::int64_t ExitWithDirection = 0;
  std::int64_t NonFiniteRegister = 0;  // register tables heard with one
  std::int64_t BackOffWithoutSwitch = 0;
};

inline constexpr int ControlModeCount = 5;  // cmNoControl .. cmDistance
inline constexpr int TestEndKindCount = static_cast<int>(TTestEndKind::Count);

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
  // Reach only.
  std::int64_t ReplayStarts = 0;
  std::int64_t ReplayTicks = 0;          // ticks with a replay running
  std::int64_t ReplayTestTicks = 0;      // of them with a test running
  std::int64_t ReplaySilentTicks = 0;    // of them with the device silent
  std::int64_t AnalogOutputMessages = 0;
  std::int64_t CameraMessages = 0;
  std::int64_t LinkMessages = 0;         // through the real UDP link
  std::int64_t StrangerMessages = 0;     // of them from another network
  std::int64_t BoxChanges = 0;           // cross-head, tool direction, "no drive"
  std::int64_t Exits = 0;                // runs ended through the exit
  std::int64_t RegisterTablesHeard = 0;
  std::int64_t TicksPastLimit = 0;       // a limit or a switch holds the drive
  std::int64_t DrivingTicksPastLimit = 0;
  std::int64_t DriveBacksDue = 0;
  std::int64_t DriveBacksJudged = 0;
  std::int64_t DriveBacksAway = 0;       // heading away from the start
  std::int64_t DriveBacksWatched = 0;    // moved with their envelope watched
  std::int64_t BackOffs = 0;             // back-offs from a switch begun
  std::int64_t AutoZeroTicksJudged = 0;
  std::array<std::int64_t, ControlModeCount> TestTicksByControlMode{};
  std::array<std::int64_t, TestEndKindCount> Ends{};
  std::array<std::int64_t, TestEndKindCount> TicksAfterEnd{};
};

struct TSoakOptions {
  // The replay, the test's end, the real UDP link, the boxes and the exit.
  bool Reach = false;
};

// One line per count, for a test's or a benchmark's output.
std::string SoakCountsText(std::uint32_t seed, std::int64_t ticks, const TSoakReach& r, const TSoakViolations& v);

class TMainLoopSoak {
 public:
  explicit TMainLoopSoak(std::uint32_t seed, TSoakOptions options = {});
  ~TMainLoopSoak();

  // One tick: the device changes, the operator and the PC act, the record
  // (or silence) goes out; every drive command that leaves is checked.
  TSoakTickOutcome Step();

  std::int64_t Ticks() const { return ticks_; }
  // Ticks in which a drive command had a direction bit.
  std::int64_t DrivingTicks() const { return drivingTicks_; }
  const TSoakViolations& Violations() const { return violations_; }
  const TSoakReach& Reach() const { return reach_; }
  // The window of the present run (a new one after each exit).
  TMainLoopHarness& Harness() { return *h_; }

 private:
  TMainLoopHarness& H() { return *h_; }
  void SetUpWindow();
  void CollectEverySentCommand();
  TForm_Main& F() { return h_->F(); }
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

  // Reach.
  void SetUpReach();
  void WriteReplayFiles();
  void AfterProgramTick();
  void DeviceTravels(TDeviceReport& report);
  float DeviceForceNext(float force);
  void ReplayActs();
  void BoxesChange();
  void ExitAndStartAgain();
  void PCActsInReach(int kind);
  void CameraSends();
  bool LinkSends(TUdpPeer& peer, std::uint8_t recordType, const TByteString& payload);
  void HearRegisters();
  void Asked();
  void WheelAsks();
  void NoteBreaks(const TEndRuleBreaks& b, std::uint8_t commandByte);
  void HandsOff();
  bool HandsOn() const { return handsOffFor_ == 0; }
  bool HandsOffHeldForDriveBack();
  bool HeldOrSwitched();
  void Observe();
  void LookAtBackOff();
  void NoteTestStart(std::int32_t impulses);
  void NoteTestEnd();
  TEndRuleView RuleView() const;
  TDriveBackGeometry DriveBackGeometry() const;
  TTestEndKind EndKindNow() const;
  void AdvanceLoop(int ms);

  std::unique_ptr<TMainLoopHarness> h_;
  TSoakOptions options_;
  // Drive commands the program has sent, counted as they leave.
  std::size_t drivesSent_ = 0;
  std::mt19937 rng_;
  TForm* pressed_ = nullptr;
  int releaseIn_ = 0;
  int silentFor_ = 0;
  // Whole ticks since a measurement record last reached the program.
  int ticksWithoutRecord_ = 0;
  // Whole ticks since a record surely reached it untouched.
  int ticksWithoutCleanRecord_ = 0;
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

  // Reach.
  std::unique_ptr<TUdpPeer> listener_, pcPeer_, cameraPeer_, strangerPeer_;
  TSoakTestEndRules rules_;
  std::int64_t programTicks_ = 0;
  bool testSeen_ = false;          // a test ran at the last look
  TDriveStatus testDirection_ = dsStop;
  bool forceExitSeen_ = false;
  bool operatorStops_ = false;     // inside the operator's "Stop"
  bool pcStops_ = false;           // inside a PC message that stops the test
  int lastEnd_ = -1;               // kind of the last end, until a new test
  int msSpent_ = 0;                // of this tick, before the record
  double travelLeft_ = 0.0;        // [impulses], below one
  float forceTarget_ = 0.0f;
  std::uint8_t lastCommandByte_ = 0;
  std::vector<std::string> replayFiles_;
  bool cameraAround_ = false;
  int handsOffFor_ = 0;
  int handsOffHeldFor_ = 0;
  std::int64_t lastSwitchTick_ = -1;
  bool backOffSeen_ = false;
  // The program's ticks since a record with a switch input was sent: one
  // sent before a tick may be read only after it.
  int ticksSinceSwitchSent_ = 1000;
  // Controls the reach reads on every command, found once per window.
  struct TReachControls {
    TFloatEdit* MaximumForce = nullptr;
    TTabSheet* Setup = nullptr;
    TRadioGroup* RefPointMode = nullptr;
    TCheckBox* HandWheel = nullptr;
    TCheckBox* NotSteerable = nullptr;
  } controls_;
  // Of the runs before the last exit.
  std::int64_t driveBacksBefore_ = 0;
  std::int64_t judgedBefore_ = 0;
  std::int64_t awayBefore_ = 0;
  std::int64_t watchedBefore_ = 0;
  std::int64_t zeroJudgedBefore_ = 0;
};

}  // namespace mainloop_test

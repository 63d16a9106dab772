// The command word's action after a register write of the PC: a table of
// the machine before, the word, the effects in their order and the machine
// after, register 0 and Area written last.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/machine/CommandBits.h"
#include "app/machine/CommandWordSteps.h"
#include "app/machine/DeviceRecords.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

// The five states MachineFor can build before the word arrives; each row of the first table names
// the one it starts from.
enum class TSetting { Idle, Moving, SetUpHolds, ManualTest, ControlledTest };

// A reporting machine at 50 % of a pump of 50, register 3 at 30 %, the
// camera value 123.5 in register 4 and the device 500 impulses on.
TMachine MachineFor(TSetting setting) {
  TMachine m;
  // Zero ticks without a measurement keeps the device counted as reporting, so nothing aimed at it
  // is held back for silence.
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  // A bar 390 px high with its top at 195 stands at half height, the 50 % that a pump of 50 turns
  // into the 250 of the expected "send 250" effects.
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.RegisterTable[regSpeed] = 30.0f;
  m.RegisterTable[regCameraValue] = 123.5f;
  // The 500 impulses are what a zeroed path must cancel: the rows that zero it expect an impulse
  // offset of -500.
  m.Measurement.DeviceImpulses = 500;
  switch (setting) {
    case TSetting::Idle:
      break;
    case TSetting::Moving:
      m.Positioning.DrivePointState = dpsDrive;
      m.Drive.StartDirection(dsUp);
      break;
    case TSetting::SetUpHolds:
      // Under this set-up stage the "a start the set-up holds back" row expects only the force
      // zeroed: no start, no path zeroing, no area.
      m.NetworkSetup.NetworkSetupStage = nssInstalling;
      break;
    case TSetting::ManualTest:
      m.TestSequence.TestRunning = true;
      m.TestParameters.TestParam.TestMode = tmManual;
      break;
    case TSetting::ControlledTest:
      m.TestSequence.TestRunning = true;
      m.TestSequence.StressPhase = true;
      // A controlled test in its stress phase under stress-rate control, the mode the pause test
      // below expects back after a continue.
      m.TestParameters.TestParam.TestMode = tmControlVRVA;
      m.Control.ControlMode = cmVR;
      break;
  }
  return m;
}

// The same drive snapshot goes into both the start part and the test's move part, so a row can
// vary only the reference-point mode, e.g. rpUp for the row driving into the active top switch.
TCommandWordSnapshot Controls(int refMode = rpOff) {
  TDriveSnapshot drive;
  drive.RefPointMode = refMode;
  drive.SerialLinkRunning = true;
  drive.PumpSpeedMax = 50.0;
  TCommandWordSnapshot in;
  in.Start.Drive = drive;
  in.Test.Move.Drive = drive;
  return in;
}

// The test as the word leaves it.
std::string TestStateOf(const TMachine& m) {
  const TTestSequenceState& t = m.TestSequence;
  // The parts are appended in a fixed order so each row's TestAfter string compares exactly, e.g.
  // a running test after the yield point reads "running, past the yield point".
  if (!t.TestRunning) return "not running";
  std::string state = "running";
  if (t.TestPaused) state += ", paused";
  if (!t.StressPhase) state += ", past the yield point";
  if (t.PCStartedTest) state += ", the PC's";
  return state;
}

TEST(CommandWordSteps, TheWordActsInItsOrderAndIsWrittenBackLast) {
  struct TCase {
    const char* Name;
    TSetting Setting;
    std::uint32_t Word;
    std::uint16_t DeviceStatus;
    int RefMode;
    std::vector<std::string> Effects;
    TDriveStatus DriveAfter;
    bool PCDrives;
    bool PathZeroed;
    std::string TestAfter;
    float Register0After;
    bool AreaTaken;
  } const cases[] = {
      {"zero both and drive up", TSetting::Idle, 0x0D, 0, rpOff, {"zero force", "send 250", "show"}, dsUp, true, true,
       "not running", 1.0f, true},
      // The start's own command at the old speed; register 0 as the start
      // leaves it: running, nothing of the PC's word.
      {"zero both and start the test", TSetting::Idle, 0x1C, 0, rpOff, {"zero force", "send 250", "show"}, dsStop,
       false, true, "running, the PC's", 0x0800, false},
      {"a start the set-up holds back", TSetting::SetUpHolds, 0x14, 0, rpOff, {"zero force"}, dsStop, false, false,
       "not running", 20.0f, false},
      {"up into the active top switch", TSetting::Idle, 0x01, ds::RefUp, rpUp, {"send 250", "show"}, dsStop, false,
       false, "not running", 1.0f, true},
      {"a positioning move keeps its drive", TSetting::Moving, 0x02, 0, rpOff, {}, dsUp, false, false, "not running",
       2.0f, true},
      // The pause refreshes the display; the stop stops the PC's drive and
      // sets the drive-back speed with a command at the old one first.
      {"down, pause and stop in a manual test", TSetting::ManualTest, 0x0922, 0, rpOff,
       {"send 250", "show", "refresh", "send 150", "show"}, dsStop, false, false, "not running", 0x0822, true},
      {"the yield point in a controlled test", TSetting::ControlledTest, 0x0881, 0, rpOff, {}, dsStop, false, false,
       "running, past the yield point", 0x0801, true},
      {"two test commands at once", TSetting::ControlledTest, 0x0980, 0, rpOff, {}, dsStop, false, false, "running",
       0x0800, true},
  };
  // Each row gets a fresh loop, controller and machine, so no state carries from one row into the
  // next.
  for (const TCase& c : cases) {
    TVirtualEventLoop loop{50'000};
    TPIDControler controller{loop};
    TMachine m = MachineFor(c.Setting);
    m.Measurement.DeviceStatus = c.DeviceStatus;
    // The word is stored as a float: 0x0922 enters register 0 as 2338.0, and the expected
    // write-back is compared as a float too.
    m.RegisterTable[regCommandWord] = static_cast<float>(c.Word);
    TStepEffects out;
    steps::ProcessCommandWord(m, Controls(c.RefMode), controller, out);
    EXPECT_EQ(EffectNames(out), c.Effects) << c.Name;
    // Every row expects the display marked as changed, whatever the word did.
    EXPECT_TRUE(m.Display.StateChanged) << c.Name;
    EXPECT_EQ(m.Drive.DriveStatus, c.DriveAfter) << c.Name;
    EXPECT_EQ(m.PCLink.PCStartedDrive, c.PCDrives) << c.Name;
    // Zeroing the path sets the offset to minus the 500 device impulses, so the shown path starts
    // at 0; without zeroing the offset stays 0.
    EXPECT_EQ(m.Measurement.ImpulseOffset, c.PathZeroed ? -500.0 : 0.0) << c.Name;
    EXPECT_EQ(TestStateOf(m), c.TestAfter) << c.Name;
    // What the test's actions wrote into register 0 meanwhile is replaced.
    EXPECT_FLOAT_EQ(m.RegisterTable[regCommandWord], c.Register0After) << c.Name;
    // The area comes from the camera value 123.5 in register 4 in every row except the start and
    // the held-back start.
    EXPECT_FLOAT_EQ(m.Derived.Area, c.AreaTaken ? 123.5f : 0.0f) << c.Name;
  }
}

// A pause switches the controlled test to force control that holds the force measured at that
// moment (12), and a continue returns to stress-rate control at the test's VRSetpoint of 10; the
// effects list is shared by both calls and not checked.
TEST(CommandWordSteps, APauseHoldsTheForceAndAContinueRestartsTheControlOfTheTest) {
  TVirtualEventLoop loop{50'000};
  TPIDControler controller{loop};
  TMachine m = MachineFor(TSetting::ControlledTest);
  m.Measurement.MeasuredForce = 12.0f;
  m.Control.EngageForce = 0.5f;
  m.TestParameters.TestParam.VRSetpoint = 10.0f;
  m.RegisterTable[regCommandWord] = static_cast<float>(0x0900);  // running, pause
  TStepEffects out;
  steps::ProcessCommandWord(m, Controls(), controller, out);
  EXPECT_TRUE(m.TestSequence.TestPaused);
  EXPECT_EQ(m.Control.ControlMode, cmForce);
  EXPECT_FLOAT_EQ(controller.SetPoint, 12.0f);

  m.RegisterTable[regCommandWord] = static_cast<float>(0x0A00);  // running, continue
  steps::ProcessCommandWord(m, Controls(), controller, out);
  EXPECT_FALSE(m.TestSequence.TestPaused);
  EXPECT_EQ(m.Control.ControlMode, cmVR);
  EXPECT_FLOAT_EQ(controller.SetPoint, 10.0f);
}

TEST(CommandWordSteps, RegisterThreeSetsTheSpeedOnlyWithoutAControlMode) {
  struct TCase {
    const char* Name;
    TControlMode Mode;
    float Register3;
    std::vector<std::string> Effects;
    float SpeedAfter;
  } const cases[] = {
      {"no control, a new speed", cmNoControl, 30.0f, {"send 250", "show"}, 30.0f},
      {"no control, the speed shown", cmNoControl, 50.0f, {}, 50.0f},
      {"a control mode holds the speed", cmForce, 30.0f, {}, 50.0f},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineFor(TSetting::Idle);
    m.Control.ControlMode = c.Mode;
    m.RegisterTable[regSpeed] = c.Register3;
    m.RegisterTable[regCommandWord] = 3.0f;  // both direction bits: no drive change
    TVirtualEventLoop loop{50'000};
    TPIDControler controller{loop};
    TStepEffects out;
    steps::ProcessCommandWord(m, Controls(), controller, out);
    EXPECT_EQ(EffectNames(out), c.Effects) << c.Name;
    // Speed() reads the half-height bar as 50, so register 3 at 50 is no change and sends nothing,
    // 30 is taken and sent, and under force control register 3 is ignored and the bar keeps 50.
    EXPECT_FLOAT_EQ(m.PumpSpeed.Speed(), c.SpeedAfter) << c.Name;
  }
}

}  // namespace

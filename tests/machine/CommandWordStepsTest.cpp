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

namespace {

// What the window is asked to do, one word each, in order.
std::vector<std::string> KindsOf(const TStepEffects& effects) {
  std::vector<std::string> kinds;
  for (const TStepEffect& effect : effects) {
    std::visit(
        [&kinds](const auto& e) {
          using TKind = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<TKind, TSendDriveEffect>) {
            kinds.push_back("send " + std::to_string(e.Command.SpeedValue));
          } else if constexpr (std::is_same_v<TKind, TShowSpeedEffect>) {
            kinds.push_back("show");
          } else if constexpr (std::is_same_v<TKind, TZeroForceEffect>) {
            kinds.push_back("zero force");
          } else if constexpr (std::is_same_v<TKind, TTestCommandEffect>) {
            const char* names[] = {"none", "yield", "pause", "continue"};
            kinds.push_back(names[static_cast<int>(e.Command)]);
          } else if constexpr (std::is_same_v<TKind, TPCStopsTestEffect>) {
            kinds.push_back("stop test");
          } else if constexpr (std::is_same_v<TKind, TStartTestEffect>) {
            kinds.push_back("start test");
          } else {
            kinds.push_back("other");
          }
        },
        effect);
  }
  return kinds;
}

enum class TSetting { Idle, Moving, SetUpHolds, ManualTest, ControlledTest };

// A reporting machine at 50 % of a pump of 50, register 3 at 30 %, the
// camera value 123.5 in register 4 and the device 500 impulses on.
TMachine MachineFor(TSetting setting) {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  m.PumpSpeed.BarHeight = 390;
  m.PumpSpeed.BarTop = 195;
  m.RegisterTable[regSpeed] = 30.0f;
  m.RegisterTable[regCameraValue] = 123.5f;
  m.Measurement.DeviceImpulses = 500;
  switch (setting) {
    case TSetting::Idle:
      break;
    case TSetting::Moving:
      m.Positioning.DrivePointState = dpsDrive;
      m.Drive.StartDirection(dsUp);
      break;
    case TSetting::SetUpHolds:
      m.NetworkSetup.NetworkSetupStage = nssInstalling;
      break;
    case TSetting::ManualTest:
      m.TestSequence.TestRunning = true;
      m.TestParameters.TestParam.TestMode = tmManual;
      break;
    case TSetting::ControlledTest:
      m.TestSequence.TestRunning = true;
      m.TestSequence.StressPhase = true;
      m.TestParameters.TestParam.TestMode = tmControlVRVA;
      m.Control.ControlMode = cmVR;
      break;
  }
  return m;
}

TDriveSnapshot Controls(int refMode = rpOff) {
  TDriveSnapshot in;
  in.RefPointMode = refMode;
  in.SerialLinkOpen = true;
  in.PumpSpeedMax = 50.0;
  return in;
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
    bool StartedByPC;
    float Register0After;  // once the closing ran
    bool AreaTaken;
  } const cases[] = {
      {"zero both and drive up", TSetting::Idle, 0x0D, 0, rpOff, {"zero force", "send 250", "show"}, dsUp, true, true,
       false, 1.0f, true},
      {"zero both and start the test", TSetting::Idle, 0x1C, 0, rpOff, {"zero force", "start test"}, dsStop, false,
       true, true, 0.0f, false},
      {"a start the set-up holds back", TSetting::SetUpHolds, 0x14, 0, rpOff, {"zero force"}, dsStop, false, false,
       false, 20.0f, false},
      {"up into the active top switch", TSetting::Idle, 0x01, ds::RefUp, rpUp, {"send 250", "show"}, dsStop, false,
       false, false, 1.0f, true},
      {"a positioning move keeps its drive", TSetting::Moving, 0x02, 0, rpOff, {}, dsUp, false, false, false, 2.0f,
       true},
      {"down, pause and stop in a manual test", TSetting::ManualTest, 0x0922, 0, rpOff,
       {"send 250", "show", "pause", "stop test"}, dsDown, true, false, false, 0x0822, true},
      {"the yield point in a controlled test", TSetting::ControlledTest, 0x0881, 0, rpOff, {"yield"}, dsStop, false,
       false, false, 0x0801, true},
      {"two test commands at once", TSetting::ControlledTest, 0x0980, 0, rpOff, {}, dsStop, false, false, false, 0x0800,
       true},
  };
  for (const TCase& c : cases) {
    TMachine m = MachineFor(c.Setting);
    m.Measurement.DeviceStatus = c.DeviceStatus;
    m.RegisterTable[regCommandWord] = static_cast<float>(c.Word);
    TStepEffects out;
    const TCommandWordClosing closing = steps::ProcessCommandWord(m, Controls(c.RefMode), out);
    EXPECT_EQ(KindsOf(out), c.Effects) << c.Name;
    EXPECT_TRUE(m.Display.StateChanged) << c.Name;
    EXPECT_EQ(m.Drive.DriveStatus, c.DriveAfter) << c.Name;
    EXPECT_EQ(m.PCLink.PCStartedDrive, c.PCDrives) << c.Name;
    EXPECT_EQ(m.Measurement.ImpulseOffset, c.PathZeroed ? -500.0 : 0.0) << c.Name;
    EXPECT_EQ(m.TestSequence.PCStartedTest, c.StartedByPC) << c.Name;
    // What the window's actions wrote into register 0 meanwhile is replaced.
    if (closing.StoresWord) m.RegisterTable[regCommandWord] = 4096.0f;
    steps::CloseCommandWord(m, closing);
    EXPECT_FLOAT_EQ(m.RegisterTable[regCommandWord], c.Register0After) << c.Name;
    EXPECT_FLOAT_EQ(m.Derived.Area, c.AreaTaken ? 123.5f : 0.0f) << c.Name;
  }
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
    TStepEffects out;
    steps::ProcessCommandWord(m, Controls(), out);
    EXPECT_EQ(KindsOf(out), c.Effects) << c.Name;
    EXPECT_FLOAT_EQ(m.PumpSpeed.Speed(), c.SpeedAfter) << c.Name;
  }
}

}  // namespace

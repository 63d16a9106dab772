// Whole tests on virtual time: the main window in-process, its serial link
// on the pseudo-terminal of the device simulator, whose specimen takes load
// after a contact gap, yields, hardens and breaks. What is checked is what
// leaves the program: the drive commands the device receives, the register
// table it shares with the PC and the controls of the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "platform/SerialPort.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/app/SimLinkStepping.h"
#include "tests/sim/SimDevice.h"
#include "tests/support/PseudoTerminal.h"

namespace {

constexpr double kStartMm = 150.0;

// Numbers that are easy to follow: 1 % of pump speed is a speed word of 10
// and 0.1 mm/s; 1 mm of stretch is 1 kN; at S0 = 100 mm² 1 kN is
// 10 N/mm², so 1 % of speed gives a stress rate of 1 N/mm² per second.
TSimDeviceConfig SpecimenDevice() {
  TSimDeviceConfig c;
  TSimMachineConfig& m = c.machine;
  m.startMm = kStartMm;
  m.umPerImpulse = -5.0;  // the encoder counts down as the piston rises, as the program expects
  m.mmPerSecondPerSpeedUnit = 0.01;
  m.kNPerRawUnit = 0.005;
  m.contactGapMm = 0.3;
  m.stiffnessKnPerMm = 1.0;
  m.yieldKn = 30.0;
  m.yieldPlateauMm = 1.0;
  m.ultimateKn = 32.0;
  m.plasticAtUltimateMm = 2.0;
  m.breakKn = 31.7;  // softening slower than the spring: the stretch stays stable
  m.plasticAtBreakMm = 2.5;
  return c;
}

// Stiff enough to hold far above 25 kN where the drive stops.
TSimDeviceConfig StrongSpecimenDevice() {
  TSimDeviceConfig c = SpecimenDevice();
  c.machine.yieldKn = 60.0;
  c.machine.ultimateKn = 70.0;
  c.machine.breakKn = 65.0;
  return c;
}

struct TDriveAt {
  std::int64_t timeMs = 0;
  TDriveCommandSeen drive;
  bool Up() const { return (drive.CommandByte & 0x03) == 0x01; }
  bool Down() const { return (drive.CommandByte & 0x03) == 0x02; }
  bool Stands() const { return (drive.CommandByte & 0x03) == 0; }
};

class WholeTest : public ::testing::Test {
 protected:
  explicit WholeTest(const TSimDeviceConfig& device = SpecimenDevice()) : sim(device) {
    TForm_Main& f = F();
    ControlOf<TFloatEdit>(f, "Edit_F_Fac")->SetValue(0.005);
    ControlOf<TFloatEdit>(f, "Edit_PistonAreaRelation")->SetValue(1.0);
    ControlOf<TFloatEdit>(f, "Edit_PumpSpeedMax")->SetValue(100.0);
    ControlOf<TFloatEdit>(f, "Edit_MaximumForce")->SetValue(120.0);
    ControlOf<TFloatEdit>(f, "Edit_RampDriveLengthUp")->SetValue(0.1);
    ControlOf<TFloatEdit>(f, "Edit_RampDriveLengthDown")->SetValue(0.1);
    ControlOf<TFloatEdit>(f, "Edit_SlowDriveLength")->SetValue(2.0);
    ControlOf<TFloatEdit>(f, "Edit_PositioningSpeed")->SetValue(5.0);
    ControlOf<TFloatEdit>(f, "Edit_MinimumSpeedUp")->SetValue(1.0);
    ControlOf<TFloatEdit>(f, "Edit_MinimumSpeedDown")->SetValue(1.0);
    ControlOf<TRadioGroup>(f, "RadioGroup_RefPointMode")->SetItemIndex(rpOff);
    ControlOf<TCheckBox>(f, "CheckBox_ToolDirection")
        ->SetChecked(true);  // closing drives down: it stretches the specimen
    ControlOf<TCheckBox>(f, "CheckBox_CrossHead")->SetChecked(false);
    MachineOf(f).Measurement.LengthPerImp = 5.0f;
    // stress rate: feed-forward 1 % per N/mm² per second
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Kp")->SetValue(1.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Tn")->SetValue(1.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_Tv")->SetValue(0.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VR_ApFak")->SetValue(1.0);
    // piston speed: 1 % is 6 mm/min
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Kp")->SetValue(0.5);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Tn")->SetValue(1.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_Tv")->SetValue(0.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_ApFak")->SetValue(1.0 / 6.0);
    // force: 1 % of speed moves the force by 0.1 kN per second
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Kp")->SetValue(10.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Tn")->SetValue(2.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_Tv")->SetValue(0.0);
    ControlOf<TFloatEdit>(f, "Edit_Ctrl_F_ApFak")->SetValue(0.0);

    TTestParameter& p = MachineOf(f).TestParameters.TestParam;
    p.L0 = 100.0f;
    p.S0 = 100.0f;
    p.VRSetpoint = 10.0f;
    p.VKSetpoint = 30.0f;  // mm/min
    p.TestMode = tmControlVRVA;
    p.SetF0 = true;
    p.ExitBruch = true;
    p.DriveBack = dbsYes;
    p.StartDriveMode = tdmClose;
    p.DriveBackSpeed = 20.0f;
    Run(500);  // records flowing
    f.Button_szeroClick(nullptr);  // path 0 where the piston stands
  }

  TForm_Main& F() { return window.F(); }
  TSimMachine& Machine() { return sim.Machine(); }
  // The test's states in the command word, without the drive's direction bits.
  std::uint32_t CommandWord() {
    return RegisterBits(MachineOf(F()).RegisterTable[regCommandWord]) & ~(cw::DriveUp | cw::DriveDown);
  }

  // Both ends stepped together, 10 ms at a time.
  void Step() { stepper.Step(); }
  void Run(std::int64_t ms) { stepper.Run(ms); }
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxMs) { return stepper.RunUntil(done, maxMs); }

  // The drive commands the device received since fromMs.
  std::vector<TDriveAt> DrivesSince(std::int64_t fromMs) {
    std::vector<TDriveAt> drives;
    for (const TReceivedFrame& r : sim.ReceivedFrames()) {
      if (r.timeMs < fromMs || r.frame.recordType != SimRecordType::kDriveCommand) continue;
      if (auto d = DecodeDriveCommand(r.frame.payload)) drives.push_back({r.timeMs, *d});
    }
    return drives;
  }
  TDriveAt LastDrive() {
    const auto drives = DrivesSince(0);
    return drives.empty() ? TDriveAt{} : drives.back();
  }

  void PressStart() { ControlOf<TBitBtn>(F(), "BitBtn_Start")->Click(); }

  // From the start through the engagement of the stress-rate control.
  void StartAndEngage() {
    PressStart();
    const std::int64_t started = loop.NowMs();
    ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).Control.Approaching; }, 40000)) << "the stress-rate control never engaged";
    // the approach ran at the start's speed towards closing, untouched
    for (const TDriveAt& d : DrivesSince(started + 50)) {
      if (d.timeMs >= loop.NowMs() - 100) break;
      EXPECT_TRUE(d.Down()) << d.timeMs;
      EXPECT_EQ(d.drive.SpeedWord, 10) << d.timeMs;
    }
    EXPECT_GT(Machine().ForceKn(), 1.0);
    EXPECT_LT(Machine().ForceKn(), 2.5);
  }

  TSimDevice sim;
  apptest::TMainWindowUnderTest window{{.SerialDevice = sim.SlavePath()}};
  TVirtualEventLoop& loop = window.Loop();
  apptest::TSimLinkStepper stepper{sim, loop, window.F()};
};

TEST_F(WholeTest, StressRateTestFromApproachThroughYieldToFractureAndDriveBack) {
  PressStart();
  Run(300);
  EXPECT_EQ(sim.ForceTareCount(), 1u);  // the force is zeroed at the operator's start
  EXPECT_EQ(CommandWord(), 0x800);
  EXPECT_TRUE(LastDrive().Down());
  EXPECT_EQ(LastDrive().drive.SpeedWord, 10);  // the minimum speed
  EXPECT_TRUE(MachineOf(F()).Control.Approaching);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmVR);
  EXPECT_TRUE(ControlOf<TBitBtn>(F(), "BitBtn_Yield")->Visible());

  // contact after 0.3 mm, then 1 kN ten seconds later at a slow rise
  ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).Control.Approaching; }, 40000)) << "the stress-rate control never engaged";
  EXPECT_GT(Machine().ForceKn(), 1.0);
  EXPECT_LT(Machine().ForceKn(), 2.5);

  // the loop follows 10 N/mm² per second: about 10 % of speed
  Run(10000);
  double rate = 0.0;
  for (int i = 0; i < 10; ++i) {
    Run(100);
    rate += MachineOf(F()).RegisterTable[regStressRate] / 10.0;
  }
  EXPECT_NEAR(rate, 10.0, 1.0);
  EXPECT_NEAR(LastDrive().drive.SpeedWord, 100, 15);
  EXPECT_TRUE(LastDrive().Down());

  // the operator marks the yield point once the specimen flows
  ASSERT_TRUE(RunUntil([&] { return Machine().PlasticMm() > 0.05; }, 20000));
  ASSERT_TRUE(ControlOf<TBitBtn>(F(), "BitBtn_Yield")->Visible());
  ControlOf<TBitBtn>(F(), "BitBtn_Yield")->Click();
  EXPECT_EQ(CommandWord(), 0x880);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmVA);
  Run(200);
  EXPECT_FALSE(ControlOf<TBitBtn>(F(), "BitBtn_Yield")->Visible());
  Run(5000);
  EXPECT_NEAR(Machine().VelocityMmPerS(), -0.5, 0.1);  // 30 mm/min
  EXPECT_NEAR(LastDrive().drive.SpeedWord, 50, 10);

  // fracture: the test ends on the fifth tick below 4 kN
  ASSERT_TRUE(RunUntil([&] { return Machine().SpecimenBroken(); }, 30000));
  const std::int64_t broke = loop.NowMs();
  ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).TestSequence.TestRunning; }, 2000));
  EXPECT_GE(loop.NowMs() - broke, 400);
  EXPECT_LE(loop.NowMs() - broke, 700);
  EXPECT_EQ(CommandWord(), 32u);
  const std::int64_t ended = loop.NowMs();
  const float pathAtEnd = MachineOf(F()).RegisterTable[regPath];

  // the drive stops, then drives back up at the drive-back speed
  Run(300);
  const auto after = DrivesSince(ended - 100);
  ASSERT_FALSE(after.empty());
  auto firstUp = std::find_if(after.begin(), after.end(), [](const TDriveAt& d) { return d.Up(); });
  ASSERT_NE(firstUp, after.end());
  EXPECT_TRUE(std::any_of(after.begin(), firstUp, [](const TDriveAt& d) { return d.Stands(); }));
  EXPECT_EQ(firstUp->drive.SpeedWord, 200);
  EXPECT_FALSE(std::any_of(firstUp, after.end(), [](const TDriveAt& d) { return d.Down(); }));

  // registers 1 and 2 keep the end of the test for 10 s
  Run(5000);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regPath], pathAtEnd);
  EXPECT_GT(Machine().VelocityMmPerS(), 0.0);

  // 1 mm past the start position, then 1 mm back: the piston is where the test began
  ASSERT_TRUE(RunUntil([&] { return MachineOf(F()).Positioning.DrivePointState == dpsOff && LastDrive().Stands(); }, 60000));
  Run(300);
  EXPECT_NEAR(Machine().PositionMm(), kStartMm, 0.3);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.DriveBack, dbsSaveStartpos);  // the first test stored its start
  EXPECT_NE(MachineOf(F()).RegisterTable[regPath], pathAtEnd);  // the freeze is over
}

TEST_F(WholeTest, PauseHoldsTheForceAndContinueGoesOnWithTheStressRate) {
  StartAndEngage();
  Run(3000);
  const int wordBefore = LastDrive().drive.SpeedWord;
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  EXPECT_EQ(CommandWord(), 0x1800);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmForce);
  const double held = Machine().ForceKn();
  // bumpless: the force control goes on from the running speed
  Run(100);
  EXPECT_NEAR(LastDrive().drive.SpeedWord, wordBefore, 15);
  EXPECT_NEAR(MachineOf(F()).Control.ControlSetpoint, held, 0.3);
  Run(8000);
  EXPECT_GE(Machine().ForceKn(), held - 0.2);
  EXPECT_LE(Machine().ForceKn(), held + 1.5);
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);  // a paused test never ends on its own

  ControlOf<TBitBtn>(F(), "BitBtn_Start")->Click();  // "Start" continues a paused test
  EXPECT_EQ(CommandWord(), 0x800);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmVR);
  Run(3000);
  EXPECT_GT(Machine().ForceKn(), held + 1.0);
}

TEST_F(WholeTest, PauseBelowTheEngageForceSwitchesTheControlOff) {
  StartAndEngage();
  Run(1000);
  MachineOf(F()).Control.EngageForce = static_cast<float>(Machine().ForceKn()) + 5.0f;  // as if the force had fallen since
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmNoControl);
  Run(300);
  const int word = LastDrive().drive.SpeedWord;
  EXPECT_GT(word, 20);
  Run(1000);
  EXPECT_TRUE(LastDrive().Down());  // the drive keeps its last speed and direction
  EXPECT_EQ(LastDrive().drive.SpeedWord, word);
}

TEST_F(WholeTest, PauseDuringTheApproachSwitchesTheControlOffAndTheDriveGoesOn) {
  PressStart();
  Run(1000);
  ASSERT_TRUE(MachineOf(F()).Control.Approaching);
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmNoControl);
  EXPECT_EQ(CommandWord(), 0x1800);
  Run(500);
  EXPECT_TRUE(LastDrive().Down());
  EXPECT_EQ(LastDrive().drive.SpeedWord, 10);
  // "Stop" ends a paused test
  ControlOf<TBitBtn>(F(), "BitBtn_Stop")->Click();
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);
  EXPECT_EQ(CommandWord(), 32u);
}

TEST_F(WholeTest, ForceExitBelowTheReleaseForceEndsOnTheNextTick) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.ExitF = 5.0f;  // reached before the yield point
  p.ExitBruch = false;
  p.DriveBack = dbsNo;
  StartAndEngage();
  ASSERT_TRUE(RunUntil([&] { return RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], cfg::MoveOrForceExit); },
                       20000));
  const std::int64_t exitAt = loop.NowMs();
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmNoControl);
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).TestSequence.TestRunning; }, 1000));
  EXPECT_LE(loop.NowMs() - exitAt, 110);
  EXPECT_EQ(CommandWord(), 32u);
  Run(300);
  EXPECT_TRUE(LastDrive().Stands());
  EXPECT_FALSE(RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], cfg::MoveOrForceExit));
}

class StrongSpecimen : public WholeTest {
 protected:
  StrongSpecimen() : WholeTest(StrongSpecimenDevice()) {}
};

TEST_F(StrongSpecimen, ForceExitAboveTheReleaseForceWaitsTheWholeCountdown) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.ExitF = 30.0f;
  p.ExitBruch = false;
  p.DriveBack = dbsNo;
  p.TestMode = tmManual;  // no control: the start drives at the minimum speed
  ControlOf<TFloatEdit>(F(), "Edit_MinimumSpeedUp")->SetValue(20.0);
  PressStart();
  ASSERT_TRUE(RunUntil([&] { return RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], cfg::MoveOrForceExit); },
                       40000));
  const std::int64_t exitAt = loop.NowMs();
  Run(300);
  EXPECT_TRUE(LastDrive().Stands());  // the drive stops at once, the test goes on
  EXPECT_GT(Machine().ForceKn(), 30.0);
  // 900 ticks of the countdown, and the tick at 0
  ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).TestSequence.TestRunning; }, 95000));
  EXPECT_NEAR(static_cast<double>(loop.NowMs() - exitAt), 90100.0, 110.0);
  EXPECT_EQ(CommandWord(), 32u);
  EXPECT_FALSE(RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], cfg::MoveOrForceExit));
}

TEST_F(WholeTest, PathExitEndsTheTestAndDrivesBack) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.Exits = 3.0f;
  p.ExitBruch = false;
  p.TestMode = tmManual;  // no control: the start drives at the minimum speed
  Machine().RemoveSpecimen();
  ControlOf<TFloatEdit>(F(), "Edit_MinimumSpeedUp")->SetValue(10.0);
  PressStart();
  ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).TestSequence.TestRunning; }, 10000));
  EXPECT_EQ(CommandWord(), 32u);
  EXPECT_GT(std::fabs(MachineOf(F()).Measurement.Path), 3.0f);
  Run(300);
  EXPECT_TRUE(LastDrive().Up());
  ASSERT_TRUE(RunUntil([&] { return MachineOf(F()).Positioning.DrivePointState == dpsOff && LastDrive().Stands(); }, 30000));
  Run(300);
  EXPECT_NEAR(Machine().PositionMm(), kStartMm, 0.3);
}

TEST_F(WholeTest, RecordedDriveBackKeepsTheRunningWordUntilTheMoveEnds) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.Exits = 3.0f;
  p.ExitBruch = false;
  p.TestMode = tmManual;
  p.RecordDriveBack = true;
  Machine().RemoveSpecimen();
  ControlOf<TFloatEdit>(F(), "Edit_MinimumSpeedUp")->SetValue(10.0);
  PressStart();
  ASSERT_TRUE(RunUntil([&] { return !MachineOf(F()).TestSequence.TestRunning; }, 10000));
  EXPECT_EQ(CommandWord(), 2048u);
  EXPECT_TRUE(MachineOf(F()).TestSequence.RecordingDriveBack);
  F().ShowTestButtons();
  EXPECT_TRUE(ControlOf<TBitBtn>(F(), "BitBtn_RecordDriveBack")->Visible());
  EXPECT_EQ(ControlOf<TBitBtn>(F(), "BitBtn_RecordDriveBack")->Caption(), "Rückfahrt aufzeichnen Stop(0)");
  EXPECT_TRUE(ControlOf<TBitBtn>(F(), "BitBtn_Start")->Enabled());  // no test runs
  ASSERT_TRUE(RunUntil([&] { return CommandWord() != 2048u; }, 30000));
  EXPECT_EQ(CommandWord(), 32u);
  EXPECT_FALSE(MachineOf(F()).TestSequence.RecordingDriveBack);
  // the word changed as the drive-back move ended
  EXPECT_EQ(MachineOf(F()).Positioning.ReturnDistance, 0.0f);
}

TEST_F(WholeTest, AnOperatorStartAfterAnEndRunsWithTheEndedBitKept) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.TestMode = tmManual;
  p.StartDriveMode = tdmManual;
  p.DriveBack = dbsNo;
  PressStart();
  Run(200);
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  ControlOf<TBitBtn>(F(), "BitBtn_Stop")->Click();
  ASSERT_EQ(CommandWord(), 32u);
  PressStart();
  EXPECT_EQ(CommandWord(), 0x820);
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  EXPECT_EQ(CommandWord(), 0x1820);
}

TEST_F(WholeTest, ANewTestEndsNoCountdownLeftByAnEarlierOne) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.TestMode = tmManual;
  p.StartDriveMode = tdmManual;
  p.DriveBack = dbsNo;
  PressStart();
  MachineOf(F()).TestSequence.ForceExitCountdown = 500;  // left running by a test stopped during its countdown
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  ControlOf<TBitBtn>(F(), "BitBtn_Stop")->Click();
  p.TestMode = tmControlVRVA;
  p.StartDriveMode = tdmClose;
  PressStart();
  EXPECT_EQ(MachineOf(F()).TestSequence.ForceExitCountdown, -1);
  Run(1000);
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);
}

TEST_F(WholeTest, AManualTestAfterAnApproachingOneNeitherBlinksNorSwitchesOffAtAPause) {
  PressStart();
  Run(500);
  ASSERT_TRUE(MachineOf(F()).Control.Approaching);
  ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Click();
  ControlOf<TBitBtn>(F(), "BitBtn_Stop")->Click();
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.TestMode = tmManual;
  p.StartDriveMode = tdmManual;
  PressStart();
  EXPECT_FALSE(MachineOf(F()).Control.Approaching);
  MachineOf(F()).Display.Blink = true;
  Run(100);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_TestStart")->Visible());
}

// ------------------------------------------------ control modes and buttons

TEST_F(WholeTest, AStartWithZeroSwitchesTheControlOffAndTheDriveRunsOn) {
  F().SetSpeed(20.0f);
  F().DriveCloseOpen(true);
  F().StartForceControl(5.0f);
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmForce);
  MachineOf(F()).Display.StateChanged = false;
  F().StartVRControl(0.0f);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmNoControl);
  EXPECT_TRUE(MachineOf(F()).Display.StateChanged);
  Run(300);
  EXPECT_TRUE(LastDrive().Down());
  EXPECT_EQ(LastDrive().drive.SpeedWord, 200);
}

TEST_F(WholeTest, TheControlOffButtonLeavesSpeedAndDirection) {
  F().SetSpeed(20.0f);
  F().DriveCloseOpen(true);
  F().StartVAControl(30.0f);
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmVA);
  ControlOf<TButton>(F(), "Button_ControlerOff")->Click();
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmNoControl);
  Run(300);
  EXPECT_TRUE(LastDrive().Down());
  EXPECT_EQ(LastDrive().drive.SpeedWord, 200);
}

TEST_F(WholeTest, AMachineWithoutDriveRunsItsTestWithoutControl) {
  ControlOf<TCheckBox>(F(), "CheckBox_NotStearable")->SetChecked(true);
  PressStart();
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmNoControl);
}

TEST_F(WholeTest, AnActiveModeRunsNoStepWithoutASpecimenSize) {
  MachineOf(F()).TestParameters.TestParam.S0 = 0.0f;
  F().SetSpeed(20.0f);
  F().DriveCloseOpen(true);
  F().StartVAControl(90.0f);  // would speed the drive up
  Run(1000);
  EXPECT_EQ(LastDrive().drive.SpeedWord, 200);
}

struct TButtonsCase {
  const char* name;
  bool running, paused, pcStarted, recording;
  bool start, pause, stop, setup, recordButton;
};

void PrintTo(const TButtonsCase& c, std::ostream* os) { *os << c.name; }

class TestButtons : public WholeTest, public ::testing::WithParamInterface<TButtonsCase> {};

TEST_P(TestButtons, EnabledAndVisibleAsTheTestStands) {
  const TButtonsCase& c = GetParam();
  MachineOf(F()).TestSequence.TestRunning = c.running;
  MachineOf(F()).TestSequence.TestPaused = c.paused;
  MachineOf(F()).TestSequence.PCStartedTest = c.pcStarted;
  MachineOf(F()).TestSequence.RecordingDriveBack = c.recording;
  MachineOf(F()).TestSequence.ForceExitCountdown = 455;
  F().ShowTestButtons();
  EXPECT_EQ(ControlOf<TBitBtn>(F(), "BitBtn_Start")->Enabled(), c.start);
  EXPECT_EQ(ControlOf<TBitBtn>(F(), "BitBtn_Pause")->Enabled(), c.pause);
  EXPECT_EQ(ControlOf<TBitBtn>(F(), "BitBtn_Stop")->Enabled(), c.stop);
  EXPECT_EQ(ControlOf<TButton>(F(), "Button_TestSetup")->Visible(), c.setup);
  EXPECT_EQ(ControlOf<TBitBtn>(F(), "BitBtn_RecordDriveBack")->Visible(), c.recordButton);
  if (c.recordButton) {
    EXPECT_EQ(ControlOf<TBitBtn>(F(), "BitBtn_RecordDriveBack")->Caption(), "Rückfahrt aufzeichnen Stop(45)");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TestButtons,
    ::testing::Values(TButtonsCase{"Idle", false, false, false, false, true, false, false, true, false},
                      TButtonsCase{"Running", true, false, false, false, false, true, false, true, false},
                      TButtonsCase{"Paused", true, true, false, false, true, false, true, true, false},
                      TButtonsCase{"PausedWhileRecording", true, true, false, true, false, false, true, true, true},
                      TButtonsCase{"StartedByThePC", true, false, true, false, false, false, false, false, false},
                      TButtonsCase{"PausedByThePC", true, true, true, false, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

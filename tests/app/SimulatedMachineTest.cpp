// The simulated machine of the README's first run, headless on virtual time:
// the main window in-process with the calibration that scripts/start-kx.sh
// puts into a simulated run (tests/sim/kx-sim.ini), its serial link on the
// pseudo-terminal of the first-run machine (tests/sim/SimFirstRunMachine.h).
// What is checked is what that calibration does to the simulated specimen:
// a pause in the stress-rate phase holds the force, and "Start" goes on; a
// specimen mounted after the fracture breaks as far below its test's start
// as the first one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_Serial.h"
#include "platform/SerialPort.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/app/SimLinkStepping.h"
#include "tests/sim/SimDevice.h"
#include "tests/sim/SimFirstRunMachine.h"
#include "tests/sim/SimScript.h"
#include "tests/support/PseudoTerminal.h"

#ifndef KX_SIM_SETTINGS
#error "KX_SIM_SETTINGS names tests/sim/kx-sim.ini"
#endif

namespace {

constexpr double kPauseAtKn = 10.0;  // well inside the stress-rate phase
constexpr std::int64_t kHoldMs = 5000;
constexpr double kHoldToleranceKn = 1.0;

class SimulatedMachine : public ::testing::Test {
 protected:
  TForm_Main& F() { return window.F(); }
  TSimMachine& Machine() { return sim.Machine(); }
  TTestSequenceState& Sequence() { return MachineOf(F()).TestSequence; }

  // Both ends stepped together, 10 ms at a time.
  void Step() { stepper.Step(); }
  void Run(std::int64_t ms) { stepper.Run(ms); }
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxMs) { return stepper.RunUntil(done, maxMs); }
  void Click(const char* button) { ControlOf<TBitBtn>(F(), button)->Click(); }

  // The test of the README's first run, as its test-data pages set it up.
  void SetUpTheFirstRunTest() {
    TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
    p.StartDriveMode = tdmClose;
    p.DriveBack = dbsSaveStartpos;
    p.DriveBackSpeed = 30.0f;
    p.TestMode = tmControlVRVA;
    p.VRSetpoint = 20.0f;
    p.VKSetpoint = 30.0f;
    p.ExitBruch = true;
  }

  // The piston brought to where the specimen begins to carry, as the
  // README's closing and opening by hand leave it.
  void PistonAtTheContact() {
    Machine().SetPositionMm(Machine().Config().startMm - Machine().Config().contactGapMm);
    Run(300);
  }

  // One test from "Start" through the yield point, tapped once the specimen
  // flows, to the end on the fracture and the drive back; what it showed.
  struct TTestRun {
    double startMm = 0.0;
    double brokeAtMm = 0.0;
    std::int64_t approachMs = 0;
  };
  TTestRun RunATestToTheFracture() {
    TTestRun run;
    run.startMm = Machine().PositionMm();
    const std::int64_t startedAt = loop.NowMs();
    Click("BitBtn_Start");
    EXPECT_TRUE(RunUntil([&] { return !MachineOf(F()).Control.Approaching; }, 120000)) << "no engagement";
    run.approachMs = loop.NowMs() - startedAt;
    EXPECT_TRUE(RunUntil([&] { return Machine().PlasticMm() > 0.02; }, 60000)) << "no yield";
    Click("BitBtn_Yield");
    EXPECT_TRUE(RunUntil([&] { return Machine().SpecimenBroken(); }, 60000)) << "no fracture";
    run.brokeAtMm = Machine().PositionMm();
    EXPECT_TRUE(RunUntil([&] { return !Sequence().TestRunning; }, 5000)) << "the fracture does not end the test";
    EXPECT_TRUE(RunUntil(
        [&] { return MachineOf(F()).Positioning.DrivePointState == dpsOff && Machine().VelocityMmPerS() == 0.0; },
        60000))
        << "the drive back does not end";
    Run(500);
    return run;
  }

  TSimDevice sim{FirstRunMachine()};
  apptest::TMainWindowUnderTest window{{.SerialDevice = sim.SlavePath(), .BeforeStart = [] {
                                          std::filesystem::copy_file(KX_SIM_SETTINGS, "kx.ini");
                                        }}};
  TVirtualEventLoop& loop = window.Loop();
  apptest::TSimLinkStepper stepper{sim, loop, window.F()};
};

TEST_F(SimulatedMachine, APauseInTheStressRatePhaseHoldsTheForceAndStartGoesOn) {
  Run(1000);  // records flowing, the settings taken
  ASSERT_DOUBLE_EQ(ControlOf<TFloatEdit>(F(), "Edit_F_Fac")->Value(), 0.005) << "the calibration " << KX_SIM_SETTINGS;
  SetUpTheFirstRunTest();
  PistonAtTheContact();
  Click("BitBtn_Start");
  ASSERT_TRUE(RunUntil([&] { return Machine().ForceKn() >= kPauseAtKn; }, 60000)) << "the force never rose";
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmVR) << "the stress-rate control runs";

  Click("BitBtn_Pause");
  const double atTap = Machine().ForceKn();
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmForce);
  double deviation = 0.0;
  for (std::int64_t t = 0; t < kHoldMs; t += 10) {
    Step();
    deviation = std::max(deviation, std::abs(Machine().ForceKn() - atTap));
  }
  std::cout << "paused at " << atTap << " kN: at most " << deviation << " kN off over " << kHoldMs << " ms\n";
  EXPECT_LE(deviation, kHoldToleranceKn) << "the pause holds the force it was tapped at";
  EXPECT_EQ(Machine().VelocityMmPerS(), 0.0) << "the piston stands at the end of the pause";
  EXPECT_TRUE(Sequence().TestRunning);

  Click("BitBtn_Start");  // continues the paused test
  EXPECT_FALSE(Sequence().TestPaused);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmVR);
  const double atContinue = Machine().ForceKn();
  ASSERT_TRUE(RunUntil([&] { return Machine().ForceKn() > atContinue + 3.0; }, 10000))
      << "the test does not go on after \"Start\"";
  EXPECT_TRUE(Sequence().TestRunning);
}

TEST_F(SimulatedMachine, ASpecimenMountedAfterTheFractureBreaksAsTheFirstOneAfterAShortApproach) {
  Run(1000);
  SetUpTheFirstRunTest();
  PistonAtTheContact();
  const TTestRun first = RunATestToTheFracture();
  EXPECT_NEAR(Machine().PositionMm(), first.startMm, 0.25) << "the drive back ends at the start";

  ASSERT_EQ(RunScriptLine(sim, "mount", loop.NowMs()), TScriptResult::Done);
  const TTestRun second = RunATestToTheFracture();
  const double firstBelow = first.startMm - first.brokeAtMm;
  const double secondBelow = second.startMm - second.brokeAtMm;
  std::cout << "the first test broke " << firstBelow << " mm below its start, after an approach of "
            << first.approachMs << " ms; the second " << secondBelow << " mm, after " << second.approachMs << " ms\n";
  EXPECT_NEAR(secondBelow, firstBelow, 0.5) << "the same specimen breaks at the same stretch";
  for (double below : {firstBelow, secondBelow}) EXPECT_NEAR(below, 18.5, 0.75) << "18 to 19 mm below the start";
  EXPECT_LT(second.approachMs, 20000) << "the new specimen sits close below the piston";
}

}  // namespace

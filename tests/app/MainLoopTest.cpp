// The 100 ms main loop: registers, derived values and rates, the force
// limits, the direction hold, the silent-device stop and the lamps.

#include <cmath>
#include <vector>

#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/app/MainLoopFixture.h"

namespace mainloop_test {
namespace {

using MainLoop = TMainLoopTest;

// Each impulse is 25 µm, so 80 impulses give a 2 mm path. The stress uses the fixture's 100 mm²
// cross-section and the strain its 100 mm length, which gives 50 N/mm² and 2 %.
TEST_F(MainLoop, PublishesForcePathStressAndStrain) {
  ReportForce(5.0f);
  report.Impulses = 80;  // 80 × 25 µm = 2 mm
  Tick();
  const auto& r = MachineOf(F()).RegisterTable;
  EXPECT_FLOAT_EQ(r[regForce], 5.0f);
  EXPECT_FLOAT_EQ(r[regPath], 2.0f);
  EXPECT_FLOAT_EQ(r[regStress], 50.0f);  // 5 kN on 100 mm²
  EXPECT_FLOAT_EQ(r[regStrain], 2.0f);   // 2 mm of 100 mm
}

// The inversion needs both the box and a closing start drive. The first tick has only the box
// checked and keeps the path positive. The second tick adds the close mode and negates only the
// published register, while Measurement.Path keeps its positive 3 mm.
TEST_F(MainLoop, PathIsInvertedForAClosingTestWhenAsked) {
  ControlOf<TCheckBox>(F(), "CheckBox_InvertsonClose")->SetChecked(true);
  report.Impulses = 120;  // 3 mm
  Tick();
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regPath], 3.0f);
  MachineOf(F()).TestParameters.TestParam.StartDriveMode = tdmClose;
  Tick();
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regPath], -3.0f);
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Path, 3.0f);
}

// Two ticks at a steady 1 kN settle the stress before the rate is zeroed, so the filter starts
// from nothing.
TEST_F(MainLoop, StressRateFollowsTheRiseOfTheStress) {
  ReportForce(1.0f);
  Tick(2);
  MachineOf(F()).RegisterTable[regStressRate] = 0.0f;
  // Each step adds 1 N/mm² per tick, and the expected rates follow rate = 0.9·previous + 1. For
  // example, 0.9·1.9 + 1 = 2.71 and 0.9·2.71 + 1 = 3.439.
  const float expected[] = {1.0f, 1.9f, 2.71f, 3.439f};
  for (float e : expected) {
    // Ten raw units are 0.1 kN, which on 100 mm² is 1 N/mm².
    report.RawForce = static_cast<std::int16_t>(report.RawForce + 10);  // +0.1 kN = +1 N/mm²
    Tick();
    EXPECT_NEAR(MachineOf(F()).RegisterTable[regStressRate], e, 1e-4);
  }
}

TEST_F(MainLoop, PistonSpeedAndStrainRateAreFiltered) {
  MachineOf(F()).Measurement.LengthPerImp = -5.0f;
  MachineOf(F()).Derived.PistonSpeed = 0.0f;
  // Setting PrevImpulses to the current count makes each tick's difference only the 20 impulses
  // added below. Zeroing the speed lets the filter start from rest.
  MachineOf(F()).Derived.PrevImpulses = report.Impulses;
  // The expected speeds follow speed = 0.8·previous + 0.2·60. That gives 12, then 0.8·12 + 12 =
  // 21.6, then 0.8·21.6 + 12 = 29.28.
  const float expected[] = {12.0f, 21.6f, 29.28f};
  for (float e : expected) {
    report.Impulses += 20;  // 20 impulses at 5 µm in 100 ms = 60 mm/min
    Tick();
    EXPECT_NEAR(MachineOf(F()).Derived.PistonSpeed, e, 1e-4);
    // With a 100 mm specimen length the strain rate equals the piston speed numerically.
    EXPECT_NEAR(MachineOf(F()).RegisterTable[regStrainRate], e, 1e-4);  // L0 = 100 mm
  }
}

// With S0 set to zero, the stress rate is forced to 0. The stress register keeps the 50 N/mm² of
// the earlier 5 kN tick instead of taking the new 9 kN.
TEST_F(MainLoop, WithoutValidSpecimenOnlyTheStressRateIsCleared) {
  ReportForce(5.0f);
  Tick();
  MachineOf(F()).RegisterTable[regStressRate] = 7.0f;
  MachineOf(F()).TestParameters.TestParam.S0 = 0.0f;
  ReportForce(9.0f);
  Tick();
  EXPECT_EQ(MachineOf(F()).RegisterTable[regStressRate], 0.0f);
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regStress], 50.0f);  // kept from before
}

// A written Area is used on the next tick: 5 kN on 25 mm² gives 200 N/mm². Changing S0 to 50 mm²
// then takes over on the following tick and gives 100 N/mm².
TEST_F(MainLoop, ANewCrossSectionActsOnTheNextTick) {
  ReportForce(5.0f);
  Tick();
  MachineOf(F()).Derived.Area = 25.0f;  // as a PC register write leaves it
  Tick();
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regStress], 200.0f);
  MachineOf(F()).TestParameters.TestParam.S0 = 50.0f;
  Tick();
  EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regStress], 100.0f);
}

// Each case gives the force reported after the drive starts, whether the settings page is shown,
// whether a test runs, and whether the limit must stop the drive.
struct TLimitCase {
  const char* name;
  float force;
  bool setupPageShown;
  bool testRunning;
  bool stops;
};

class ForceLimitOutsideTest : public TMainLoopTest, public ::testing::WithParamInterface<TLimitCase> {};

// The force limit is checked by magnitude. Minus 10.5 kN stops the drive just as +10.5 kN does
// against a 10 kN limit. The stop must show both in the status and in the sent command.
TEST_P(ForceLimitOutsideTest, StopsTheDriveOnlyOutsideATestAndTheSettings) {
  const TLimitCase& c = GetParam();
  F().SetForceLimit(10.0f);
  if (c.setupPageShown)
    ControlOf<TPageControl>(F(), "PageControl1")->SetActivePage(ControlOf<TTabSheet>(F(), "TabSheet_setup"));
  MachineOf(F()).TestSequence.TestRunning = c.testRunning;
  F().DriveCloseOpen(true);
  ASSERT_NE(MachineOf(F()).Drive.DriveStatus, dsStop);
  ReportForce(c.force);
  Tick();
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus == dsStop, c.stops);
  EXPECT_EQ(!LastDrive().Moving(), c.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForceLimitOutsideTest,
    ::testing::Values(TLimitCase{"above", 10.5f, false, false, true}, TLimitCase{"below", 9.5f, false, false, false},
                      TLimitCase{"negativeAbove", -10.5f, false, false, true},
                      TLimitCase{"settingsShown", 10.5f, true, false, false},
                      TLimitCase{"duringTest", 10.5f, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// 121 kN exceeds the maximum force, and the maximum force stops the drive even while a test runs.
// Writing 0 to the maximum edit turns the check off.
TEST_F(MainLoop, MaximumForceStopsAlsoDuringATest) {
  MachineOf(F()).TestSequence.TestRunning = true;
  F().DriveCloseOpen(true);
  ReportForce(121.0f);
  Tick();
  EXPECT_TRUE(MachineOf(F()).ForceLimits.ForceOverMax);
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  // With the limitation off the flag keeps its last value and nothing stops.
  ControlOf<TFloatEdit>(F(), "Edit_MaximumForce")->SetValue(0.0);
  ReportForce(50.0f);
  F().DriveCloseOpen(true);
  Tick();
  EXPECT_TRUE(MachineOf(F()).ForceLimits.ForceOverMax);
  EXPECT_NE(MachineOf(F()).Drive.DriveStatus, dsStop);
}

// The force stop and the top switch come in the same tick. The stop leaves the move state off, so
// no back-off begins. On the next tick, with the force in range, the switch is handled and the
// drive goes down, away from it.
TEST_F(MainLoop, NoBackOffStartsInTheTickAForceLimitStopped) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(rpUp);
  F().DriveCloseOpen(true);
  ReportForce(130.0f);
  report.Status = ds::RefUp;
  Tick();
  EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsOff);
  EXPECT_FALSE(LastDrive().Moving());
  // Once the force is back in range the switch is handled: away from it.
  ReportForce(1.0f);
  Tick();
  EXPECT_NE(MachineOf(F()).Positioning.DrivePointState, dpsOff);
  EXPECT_TRUE(LastDrive().Down());
}

// After the status is set to stop, the up bit is still sent for 599 more ticks. It is gone on the
// 600th.
TEST_F(MainLoop, AStandingDriveLosesItsDirectionBitsAfterTheHoldTime) {
  F().DriveCloseOpen(true);
  Tick();
  MachineOf(F()).Drive.DriveStatus = dsStop;  // as a force exit leaves it
  for (int tick = 1; tick < 600; ++tick) {
    Tick();
    ASSERT_TRUE(LastDrive().Up()) << tick;
  }
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
}

// Nine ticks without device records keep the drive going. The tenth silent tick stops it.
TEST_F(MainLoop, ASilentDeviceStopsTheDriveAndKeepsItStopped) {
  F().DriveCloseOpen(true);
  Tick();
  ASSERT_TRUE(LastDrive().Up());
  feeding = false;
  Tick(9);
  EXPECT_TRUE(LastDrive().Up());
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  F().DriveCloseOpen(true);  // refused while nothing arrives
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
  feeding = true;
  Tick(2);
  EXPECT_FALSE(LastDrive().Moving());  // records alone do not restart it
  F().DriveCloseOpen(true);
  Tick();
  EXPECT_TRUE(LastDrive().Up());
}

// Disabling the link and letting 100 ms pass stops the drive. The two lowest bits of the command
// byte, the direction bits, must be clear.
TEST_F(MainLoop, ASwitchedOffSerialLinkStopsTheDrive) {
  F().DriveCloseOpen(true);
  Tick();
  TFormMainTestPeer::SerialLink(F())->SetEnabled(false);
  loop.AdvanceBy(100);
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  EXPECT_EQ(MachineOf(F()).Drive.CommandByte & 3, 0);
}

// Twelve silent ticks pass the ten-tick silence limit. Even with a replay running, a drive request
// after that is refused and nothing moves.
TEST_F(MainLoop, ReplayingDrivesNothingWithoutADevice) {
  // A replay long enough to outlast the test: an empty one ends at its first second.
  MachineOf(F()).Simulation.SimLines.SetText(std::string(40, '\n'));
  MachineOf(F()).Simulation.Simulating = true;
  feeding = false;
  Tick(12);
  F().DriveCloseOpen(true);
  Tick();
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  EXPECT_FALSE(LastDrive().Moving());
}

TEST_F(MainLoop, LampsFollowStatusAndModes) {
  struct TLampCase {
    int refMode;
    std::uint16_t status;
    std::int8_t wheel;
    bool refUp, refDown, wheelLamp, lightDown;
  };
  // The fields are the reference mode, the device status, the handwheel direction and the four
  // lamp states expected. Each case is checked on one tick.
  const TLampCase cases[] = {
      {rpOff, ds::RefUp, 0, false, false, true, false},
      {rpUp, ds::RefUp, 127, true, false, false, false},
      // In "Unten" the bottom switch is on bit 0, the only input it watches.
      {rpDn, ds::RefUp | ds::DrivesDown, 1, false, true, true, true},
      {rpDn, ds::RefDown, 1, false, false, true, false},
      {rpBoth1, ds::RefDown, 1, false, true, true, false},
      {rpBoth2, ds::RefUp | ds::RefDown, -1, true, true, true, false},
  };
  for (const auto& c : cases) {
    ControlOf<TRadioGroup>(F(), "RadioGroup_RefPointMode")->SetItemIndex(c.refMode);
    report.Status = c.status;
    report.HandWheelDir = c.wheel;
    Tick();
    EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgRefUp")->Visible(), c.refUp) << c.refMode;
    EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgRefDown")->Visible(), c.refDown) << c.refMode;
    EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_FRAD")->Visible(), c.wheelLamp) << c.refMode;
    EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_LightDown")->Visible(), c.lightDown) << c.refMode;
    // With the reference mode off, a reported top switch sets no RefHit.
    if (c.refMode == rpOff) {
      EXPECT_FALSE(MachineOf(F()).Drive.RefHit);
    }
  }
  // A negative force beyond the limit by magnitude turns both force-check panels red.
  F().SetForceLimit(10.0f);
  ReportForce(-11.0f);
  Tick();
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_ForceCheckVal")->Color(), clRed);
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_ForceCheck")->Color(), clRed);
}

// A record to the device leaves at its point of the tick; the screen
// follows once the tick has returned: the control step's new speed goes out
// in the tick's drive command while the bar still stands where it stood,
// and the bar shows it as the tick ends.
TEST_F(MainLoop, TheBarShowsTheTicksSpeedOnceTheTickHasReturned) {
  // These gains make the first force-control step change the pump speed.
  ControlOf<TFloatEdit>(F(), "Edit_Ctrl_F_Kp")->SetValue(10.0);
  ControlOf<TFloatEdit>(F(), "Edit_Ctrl_F_Tn")->SetValue(2.0);
  F().DriveCloseOpen(true);
  F().StartForceControl(50.0f);
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmForce);
  const TShape* bar = ControlOf<TShape>(F(), "Shape_Speed");
  std::vector<int> barAtLeave;
  // The observer records the bar's top at the moment each drive command leaves. This shows where
  // the bar stood while the tick was still running.
  TFormMainTestPeer::ObserveDriveCommands(F(), [&](const TDriveCommand&) { barAtLeave.push_back(bar->Top()); });
  const int before = bar->Top();
  Tick();
  TFormMainTestPeer::ObserveDriveCommands(F(), nullptr);
  ASSERT_NE(MachineOf(F()).PumpSpeed.BarTop, before) << "the control step moved the speed";
  ASSERT_FALSE(barAtLeave.empty());
  EXPECT_EQ(barAtLeave.back(), before) << "the bar moved while the tick still ran";
  EXPECT_EQ(bar->Top(), MachineOf(F()).PumpSpeed.BarTop);
}

TEST_F(MainLoop, DebugBitFollowsTheDebugBox) {
  ControlOf<TCheckBox>(F(), "CheckBox_Debug")->SetChecked(true);
  Tick();
  // Bit 0x40 of the second command byte carries the debug box.
  EXPECT_EQ(LastDrive().CommandByte2 & 0x40, 0x40);
  ControlOf<TCheckBox>(F(), "CheckBox_Debug")->SetChecked(false);
  ControlOf<TPanel>(F(), "Panel_MsgSelfTest")->SetVisible(false);
  Tick();
  EXPECT_EQ(LastDrive().CommandByte2 & 0x40, 0);
}

}  // namespace
}  // namespace mainloop_test

// The ends of a replay over the whole machine: whichever way a replay ends,
// the next tick decides on what the device measured last, not on the
// file's last line, even before the device's next record.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/machine/DriveSteps.h"
#include "app/machine/MainLoopSteps.h"
#include "app/machine/OperatorSteps.h"
#include "app/machine/ReplaySteps.h"
#include "controllers/PIDControler.h"
#include "platform/VirtualEventLoop.h"

namespace {

enum class TReplayEnd { FileThrough, PanelTap, FileListChoice };

// A test on 100 mm² and 50 mm that zeroes the path below 3 kN and ends at
// 12 mm, under a replay whose line shows 0.2 kN at 1 mm (stress 2 N/mm²,
// the shown filters running on it), while the device, which reports, last
// measured 10 kN at 12.3 mm (10 µm per impulse, 1230 impulses past its
// zero; the replay froze the shown count at its zero).
TMachine ReplayingDuringATest() {
  TMachine m;
  m.LinkSupervision.TicksWithoutMeasurement = 0;
  TTestParameter& p = m.TestParameters.TestParam;
  p.S0 = 100.0f;
  p.L0 = 50.0f;
  p.SetS0Range = 3.0f;
  p.Exits = 12.0f;
  m.TestSequence.TestRunning = true;
  m.TestSequence.AutoZeroPath = true;
  m.Measurement.LengthPerImp = 10.0f;
  m.Measurement.ImpulseOffset = -1000.0;
  m.Measurement.Impulses = 1000;
  m.Measurement.DeviceImpulses = 2230;
  m.Measurement.MeasuredForce = 10.0f;
  std::string file = "s\tF\t\n";
  for (int line = 0; line < 5; ++line) file += "1\t0,2\t\n";
  m.Simulation.SimLines.SetText(file);
  m.Simulation.Simulating = true;
  m.Simulation.SimLine = 5;
  m.Measurement.Path = 1.0f;
  m.Measurement.Force = 0.2f;
  m.Derived.PrevImpulses = 1000;
  m.Derived.PrevStress = 2.0f;
  m.Derived.PistonSpeed = 3.0f;
  m.RegisterTable[regForce] = 0.2f;
  m.RegisterTable[regPath] = 1.0f;
  m.RegisterTable[regStress] = 2.0f;
  m.RegisterTable[regStrain] = 2.0f;
  m.RegisterTable[regStressRate] = 1.5f;
  return m;
}

void EndReplay(TMachine& m, TReplayEnd way) {
  switch (way) {
    case TReplayEnd::FileThrough:
      steps::SecondTick(m, {});  // line 5 was the last
      break;
    case TReplayEnd::PanelTap:
      m.Simulation.SimLine = 2;  // within the first three lines
      steps::ReplayPanelTapWhileReplaying(m, {});
      break;
    case TReplayEnd::FileListChoice:
      steps::EndReplayForFileChoice(m, {});
      break;
  }
}

TTickSnapshot ReportingLink() {
  TTickSnapshot in;
  in.Test.Move.Drive.SerialLinkRunning = true;
  in.Test.Move.Drive.PumpSpeedMax = 50.0;
  return in;
}

class ReplayEnd : public ::testing::Test {
 protected:
  TVirtualEventLoop loop{50'000};
};

TEST_F(ReplayEnd, EveryWayHandsTheDevicesLastValuesToTheNextTickBeforeItsRecord) {
  struct TCase {
    const char* Name;
    TReplayEnd Way;
  } const cases[] = {
      {"the file is through", TReplayEnd::FileThrough},
      {"a tap on the panel", TReplayEnd::PanelTap},
      {"a choice in the file list", TReplayEnd::FileListChoice},
  };
  for (const TCase& row : cases) {
    TMachine m = ReplayingDuringATest();
    TPIDControler c{loop};
    EndReplay(m, row.Way);
    ASSERT_FALSE(m.Simulation.Simulating) << row.Name;
    // At once, for the one-second broadcast that may follow the end.
    EXPECT_EQ(m.Measurement.Force, 10.0f) << row.Name;
    EXPECT_FLOAT_EQ(m.Measurement.Path, 12.3f) << row.Name;
    EXPECT_EQ(m.Measurement.ForceMax, 10.0f) << row.Name;
    EXPECT_EQ(m.RegisterTable[regForce], 10.0f) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regPath], 12.3f) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regStress], 100.0f) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regStrain], 24.6f) << row.Name;
    EXPECT_EQ(m.RegisterTable[regStressRate], 0.0f) << row.Name;

    TStepEffects out;
    steps::MainLoopTick(m, ReportingLink(), c, out);  // no record since the end
    EXPECT_FALSE(m.TestSequence.AutoZeroPath) << row.Name << ": 10 kN is past the zero's range";
    EXPECT_EQ(m.Measurement.ImpulseOffset, -1000.0) << row.Name << ": no zero at 10 kN";
    EXPECT_FALSE(m.TestSequence.TestRunning) << row.Name << ": 12.3 mm is past the path end";
    // The jump from the file's 2 N/mm² and frozen count feeds no rate.
    EXPECT_EQ(m.RegisterTable[regStressRate], 0.0f) << row.Name;
    EXPECT_EQ(m.Derived.PistonSpeed, 0.0f) << row.Name;
    EXPECT_EQ(m.RegisterTable[regStrainRate], 0.0f) << row.Name;
  }
}

TEST_F(ReplayEnd, AReplayThatGoesOnKeepsTheFilesValues) {
  struct TCase {
    const char* Name;
    std::int32_t SimLine;
    bool Endless;
    bool Tap;
  } const cases[] = {
      {"a tap after the third line starts over", 4, false, true},
      {"an endless replay waits a second at the end", 5, true, false},
  };
  for (const TCase& row : cases) {
    TMachine m = ReplayingDuringATest();
    m.Simulation.SimLine = row.SimLine;
    TReplaySnapshot in;
    in.Endless = row.Endless;
    if (row.Tap) {
      steps::ReplayPanelTapWhileReplaying(m, in);
    } else {
      steps::SecondTick(m, in);
    }
    EXPECT_TRUE(m.Simulation.Simulating) << row.Name;
    EXPECT_EQ(m.Simulation.SimLine, 0) << row.Name;
    EXPECT_EQ(m.Measurement.Force, 0.2f) << row.Name;
    EXPECT_EQ(m.Measurement.Path, 1.0f) << row.Name;
    EXPECT_EQ(m.Measurement.Impulses, 1000) << row.Name;
    EXPECT_EQ(m.RegisterTable[regStressRate], 1.5f) << row.Name;
  }
}

// A closing test whose path register shows the path negated, and a test's
// end that holds registers 1 and 2 for the PC.
TEST_F(ReplayEnd, RegistersOneAndTwoFollowTheirOwnRules) {
  struct TCase {
    const char* Name;
    bool InvertsOnClose;
    std::int32_t EndCountdown;
    float Force;
    float Path;
  } const cases[] = {
      {"negated in a closing test", true, 0, 10.0f, -12.3f},
      {"held after a test's end", false, 20, 0.2f, 1.0f},
  };
  for (const TCase& row : cases) {
    TMachine m = ReplayingDuringATest();
    m.TestParameters.TestParam.StartDriveMode = tdmClose;
    m.TestSequence.EndCountdown = row.EndCountdown;
    TReplaySnapshot in;
    in.InvertsOnClose = row.InvertsOnClose;
    steps::EndReplayForFileChoice(m, in);
    EXPECT_EQ(m.RegisterTable[regForce], row.Force) << row.Name;
    EXPECT_FLOAT_EQ(m.RegisterTable[regPath], row.Path) << row.Name;
  }
}

// A replay without hardware: the device never reported. Its (empty) values
// are shown, and it still counts as silent, so that nothing drives.
TEST_F(ReplayEnd, WithADeviceThatNeverReportedNothingMayDrive) {
  TMachine m = ReplayingDuringATest();
  m.LinkSupervision = TLinkSupervisionState{};
  m.Measurement.MeasuredForce = 0.0f;
  m.Measurement.DeviceImpulses = 0;
  m.Measurement.ImpulseOffset = 0.0;
  steps::EndReplayForFileChoice(m, {});
  EXPECT_EQ(m.Measurement.Force, 0.0f);
  EXPECT_EQ(m.Measurement.Path, 0.0f);
  const TDriveSnapshot link = ReportingLink().Test.Move.Drive;
  EXPECT_TRUE(steps::DeviceSilentNow(m, link));
  EXPECT_FALSE(steps::DriveMayStart(m, dsUp, link));
}

// With no replay running a choice in the file list changes no value.
TEST_F(ReplayEnd, AFileChoiceWithoutAReplayLeavesTheFilters) {
  TMachine m = ReplayingDuringATest();
  m.Simulation.Simulating = false;
  steps::EndReplayForFileChoice(m, {});
  EXPECT_EQ(m.Measurement.Force, 0.2f);
  EXPECT_EQ(m.Derived.PistonSpeed, 3.0f);
  EXPECT_EQ(m.RegisterTable[regStressRate], 1.5f);
}

}  // namespace

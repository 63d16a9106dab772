// The replay in the running window: a small .tab file replayed in virtual
// time against a device that keeps sending records on the pseudo-terminal.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/window/main_Controls.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FileListBox.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "widgets/TouchEdits.h"
#include "tests/app/MainLoopFixture.h"

// The pictures of the panel go to the build folder: the working directory
// goes with the test.
#ifndef KX_ARTEFACT_DIR
#define KX_ARTEFACT_DIR "."
#endif

namespace mainloop_test {
namespace {

class Replay : public TMainLoopTest {
 protected:
  Replay() {
    report.RawForce = 100;  // 1 kN
    report.Impulses = 1000;  // 25 mm
    Tick();
  }

  void WriteTab(const std::string& name, const std::string& content) {
    std::ofstream out(window.ProgramFolder() / name, std::ios::binary);
    out << content;
  }

  void Click() { F().Panel_MsgSimulateClick(F().FindControl<TPanel>("Panel_MsgSimulate")); }

  // Ticks until the replay has taken line n (-1 when it does not within 20 s).
  int TicksUntilLine(std::int32_t n) {
    for (int ticks = 1; ticks <= 200; ++ticks) {
      Tick();
      if (MachineOf(F()).Simulation.SimLine == n) return ticks;
    }
    return -1;
  }

  // Starts a replay of `content` and runs it to its first line.
  void StartAtLineOne(const std::string& content) {
    WriteTab("curve.tab", content);
    F().FindControl<TEdit>("Edit_SimFilename")->SetText("curve.tab");
    Click();
    ASSERT_TRUE(MachineOf(F()).Simulation.Simulating);
    ASSERT_GT(TicksUntilLine(1), 0);
  }
};

const std::string ThreeLines = "s [mm]\tF [kN]\t\r\n1,5\t2,25\t\r\n3\t4\t\r\n";

TEST_F(Replay, ALineASecondBecomesPathAndForceAndReachesTheRegisters) {
  StartAtLineOne(ThreeLines);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 1.5f);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 2.25f);
  Tick();  // the next 100 ms tick publishes them
  EXPECT_EQ(MachineOf(F()).RegisterTable[regForce], 2.25f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regPath], 1.5f);
  EXPECT_EQ(MachineOf(F()).Measurement.ForceMax, 2.25f);  // the maxima follow the replay

  EXPECT_EQ(TicksUntilLine(2), 9);  // one second after line 1
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 3.0f);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 4.0f);
  Tick();
  EXPECT_EQ(MachineOf(F()).RegisterTable[regForce], 4.0f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regPath], 3.0f);
}

TEST_F(Replay, DeviceRecordsLeaveForceImpulsesAndPathAlone) {
  StartAtLineOne(ThreeLines);
  report.RawForce = 900;
  report.Impulses = 1400;
  Tick(5);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 2.25f);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 1.5f);
  EXPECT_EQ(MachineOf(F()).Measurement.Impulses, 1000);
  // What the device measures still arrives.
  EXPECT_EQ(MachineOf(F()).Measurement.RawForce, 900);
  EXPECT_EQ(MachineOf(F()).Measurement.DeviceImpulses, 1400);
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.MeasuredForce, 9.0f);
}

TEST_F(Replay, EndsAfterTheLastLineAndTheDeviceTakesOverAgain) {
  StartAtLineOne(ThreeLines);
  TicksUntilLine(2);
  Tick(11);
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 1.0f);  // the next record after the end
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Path, 25.0f);
}

// The device's last record (9 kN at 35 mm) came before the end, and the
// next one is late: whichever way the replay ends, the device's values
// are shown and sent at once, not the file's until that record.
TEST_F(Replay, EveryWayOfEndingShowsTheDevicesLastValuesAtOnce) {
  enum class TWay { FileThrough, PanelTap, FileListChoice };
  struct TRow {
    const char* Name;
    TWay Way;
  } const rows[] = {
      {"the file is through", TWay::FileThrough},
      {"a tap on the panel", TWay::PanelTap},
      {"a choice in the file list", TWay::FileListChoice},
  };
  for (const TRow& row : rows) {
    feeding = true;
    report.RawForce = 100;
    report.Impulses = 1000;
    Tick();
    StartAtLineOne(ThreeLines);
    report.RawForce = 900;
    report.Impulses = 1400;
    Tick();
    feeding = false;
    switch (row.Way) {
      case TWay::FileThrough:
        for (int tick = 0; tick < 30 && MachineOf(F()).Simulation.Simulating; ++tick) Tick();
        break;
      case TWay::PanelTap:
        Click();
        break;
      case TWay::FileListChoice:
        F().FileListBox_TabClick(ControlOf<TFileListBox>(F(), "FileListBox_Tab"));
        break;
    }
    ASSERT_FALSE(MachineOf(F()).Simulation.Simulating) << row.Name;
    EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Force, 9.0f) << row.Name;
    EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Path, 35.0f) << row.Name;
    EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regForce], 9.0f) << row.Name;
    EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regPath], 35.0f) << row.Name;
    Tick();
    EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regForce], 9.0f) << row.Name;
    EXPECT_FLOAT_EQ(MachineOf(F()).RegisterTable[regPath], 35.0f) << row.Name;
    EXPECT_EQ(MachineOf(F()).RegisterTable[regStressRate], 0.0f) << row.Name;
  }
}

TEST_F(Replay, EndlessWaitsOneSecondAtTheEndThenReplaysLineOne) {
  ControlOf<TCheckBox>(F(), "CheckBox_SimulateEndless")->SetChecked(true);
  StartAtLineOne(ThreeLines);
  TicksUntilLine(2);
  Tick(10);  // the end: no line this second
  EXPECT_TRUE(MachineOf(F()).Simulation.Simulating);
  EXPECT_EQ(MachineOf(F()).Simulation.SimLine, 0);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 4.0f);
  EXPECT_EQ(TicksUntilLine(1), 10);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 2.25f);
}

TEST_F(Replay, TheParsingRulesHoldLineByLine) {
  // Each line as the file table gives it: only TAB-ended fields count.
  StartAtLineOne("h\n12,5\t3,75\t\n7\t8\n 9.5 \tx\t\n1,2,3\t6\t\nend\t\n");
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 12.5f);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 3.75f);
  TicksUntilLine(2);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 7.0f);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 3.75f);  // no TAB after the force
  TicksUntilLine(3);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 9.5f);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 3.75f);
  TicksUntilLine(4);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 9.5f);  // "1.2,3" is no number, the force is not read
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 3.75f);
}

// Inf and Nan are no values to replay: a field that reads as one fails as
// a field that is no number does, and nothing non-finite reaches the
// registers the PC reads.
TEST_F(Replay, NonFiniteFieldsFailFieldByFieldAndTheRegistersStayFinite) {
  struct TRow {
    const char* Line;
    float Path;
    float Force;
  } const rows[] = {
      {"1\t2\t", 1.0f, 2.0f},
      {"inf\t5\t", 1.0f, 2.0f},   // a failing path skips the force
      {"3\tnan\t", 3.0f, 2.0f},   // a failing force leaves it as it was
      {"-Inf\tINF\t", 3.0f, 2.0f},
      {"NAN\t6\t", 3.0f, 2.0f},
      {"4\t-inf\t", 4.0f, 2.0f},
      {"5\t7\t", 5.0f, 7.0f},
  };
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.S0 = 10.0f;
  p.L0 = 50.0f;
  std::string file = "h\n";
  for (const TRow& row : rows) file += std::string(row.Line) + "\n";
  StartAtLineOne(file);
  for (std::int32_t n = 1; n <= static_cast<std::int32_t>(std::size(rows)); ++n) {
    const TRow& row = rows[n - 1];
    if (n > 1) {
      ASSERT_GT(TicksUntilLine(n), 0) << row.Line;
    }
    EXPECT_EQ(MachineOf(F()).Measurement.Path, row.Path) << row.Line;
    EXPECT_EQ(MachineOf(F()).Measurement.Force, row.Force) << row.Line;
    Tick();
    const TRegisterTable& r = MachineOf(F()).RegisterTable;
    for (const int reg : {regForce, regPath, regStressRate, regStress, regStrain, regStrainRate}) {
      EXPECT_TRUE(std::isfinite(r[reg])) << row.Line << ": register " << reg;
    }
  }
}

TEST_F(Replay, APanelClickStopsWithinTheFirstThreeLinesAndRestartsLater) {
  std::string lines = "h\n";
  for (int i = 1; i <= 8; ++i) lines += std::to_string(i) + "\t" + std::to_string(10 * i) + "\t\n";
  StartAtLineOne(lines);
  TicksUntilLine(2);
  Click();  // two seconds in
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);

  Click();  // a new start
  ASSERT_TRUE(MachineOf(F()).Simulation.Simulating);
  EXPECT_EQ(MachineOf(F()).Simulation.SimLine, 0);
  TicksUntilLine(5);
  Click();  // five seconds in: from the start again
  EXPECT_TRUE(MachineOf(F()).Simulation.Simulating);
  EXPECT_EQ(TicksUntilLine(1), 10);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 1.0f);
}

TEST_F(Replay, AFileOfFewerThanThreeLinesStartsNothingAndSaysNothing) {
  WriteTab("short.tab", "h\n1\t2\t\n");
  ControlOf<TEdit>(F(), "Edit_SimFilename")->SetText("short.tab");
  Click();
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  EXPECT_TRUE(window.Messages.empty());
  Tick(12);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 1.0f);
}

TEST_F(Replay, AFileThatCannotBeReadGivesAMessageAndNoReplay) {
  struct TRow {
    std::string Name;
    std::string Says;
  };
  WriteTab("../outside.tab", ThreeLines);
  std::filesystem::create_directory(window.ProgramFolder() / "folder.tab");
  for (const TRow& row : {TRow{"none.tab", "nicht vorhanden"}, TRow{"../outside.tab", "nicht im Programmordner"},
                          TRow{(window.ProgramFolder() / "..").string() + "/outside.tab", "nicht im Programmordner"},
                          TRow{"folder.tab", "keine Datei"}, TRow{"", "Keine Simulationsdatei"}}) {
    window.Messages.clear();
    ControlOf<TEdit>(F(), "Edit_SimFilename")->SetText(row.Name);
    Click();
    EXPECT_FALSE(MachineOf(F()).Simulation.Simulating) << row.Name;
    ASSERT_EQ(window.Messages.size(), 1u) << row.Name;
    EXPECT_NE(window.Messages[0].find(row.Says), std::string::npos) << window.Messages[0];
  }
  EXPECT_TRUE(window.Exceptions.empty());
}

// The largest file the replay admits: a million recorded lines.
std::string LargestAdmittedFile() {
  std::string text = "s [mm]\tF [kN]\t\n";
  text.reserve(16u * 1000000u);
  for (std::int64_t line = 1; line < SimulationFileMaxLines; ++line) text += "12,345\t45,678\t\n";
  return text;
}

// A large file loads between the ticks: records are taken and a drive
// command leaves every tick while it loads; the panel says "Simulation
// Start" and a tap on it changes nothing until the replay starts with the
// whole file.
TEST_F(Replay, ALargeFileLoadsBetweenTheTicksAndItsReplayStartsWhenWhole) {
  WriteTab("large.tab", LargestAdmittedFile());
  ControlOf<TEdit>(F(), "Edit_SimFilename")->SetText("large.tab");
  drives.clear();
  Click();
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  int ticks = 0;
  while (!MachineOf(F()).Simulation.Simulating && ticks < 100) {
    F().ShowSimulationPanel();
    EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Caption(), "Simulation Start");
    Click();  // ignored: a new start would begin the load again
    ++ticks;
    ReportForce(2.0f + static_cast<float>(ticks));
    Tick();
    if (!MachineOf(F()).Simulation.Simulating) {
      EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Force, 2.0f + static_cast<float>(ticks));  // the device's
    }
  }
  ASSERT_TRUE(MachineOf(F()).Simulation.Simulating);
  EXPECT_GT(ticks, 2) << "loaded in the click";
  EXPECT_EQ(drives.size(), static_cast<std::size_t>(ticks));
  EXPECT_EQ(MachineOf(F()).Simulation.SimLines.Count(), SimulationFileMaxLines);
  EXPECT_EQ(MachineOf(F()).Simulation.SimLine, 0);
  EXPECT_GT(TicksUntilLine(1), 0);
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Force, 45.678f);
  EXPECT_TRUE(window.Messages.empty());
}

// A choice in the file list while a file loads ends the load: no replay
// starts from it, and nothing is said.
TEST_F(Replay, AChoiceInTheFileListCancelsALoad) {
  WriteTab("large.tab", LargestAdmittedFile());
  WriteTab("a.tab", ThreeLines);
  ControlOf<TFileListBox>(F(), "FileListBox_Tab")->SetDirectory(TFormMainTestPeer::ProgramDir(F()));
  ControlOf<TEdit>(F(), "Edit_SimFilename")->SetText("large.tab");
  Click();
  Tick();
  ASSERT_FALSE(MachineOf(F()).Simulation.Simulating);
  F().Button_SelSimFileClick(ControlOf<TButton>(F(), "Button_SelSimFile"));
  ControlOf<TFileListBox>(F(), "FileListBox_Tab")->SetItemIndex(0);
  F().FileListBox_TabClick(ControlOf<TFileListBox>(F(), "FileListBox_Tab"));
  EXPECT_EQ(ControlOf<TEdit>(F(), "Edit_SimFilename")->Text(), "a.tab");
  Tick(30);
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  EXPECT_EQ(MachineOf(F()).Simulation.SimLines.Count(), 0);
  EXPECT_TRUE(window.Messages.empty());
  Click();  // the chosen file loads anew
  EXPECT_TRUE(MachineOf(F()).Simulation.Simulating);
}

// A file refused only once part of it is read says so as one refused at
// once does, and starts no replay.
TEST_F(Replay, AFileRefusedWhileItLoadsGivesItsMessageAndNoReplay) {
  WriteTab("over.tab", std::string(SimulationFileMaxLines + 1, '\n') + "1\t2\t\n");
  ControlOf<TEdit>(F(), "Edit_SimFilename")->SetText("over.tab");
  Click();
  EXPECT_TRUE(window.Messages.empty());
  Tick(10);
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_NE(window.Messages[0].find("mehr als 1.000.000 Zeilen"), std::string::npos) << window.Messages[0];
  EXPECT_TRUE(window.Exceptions.empty());
}

TEST_F(Replay, ThePanelShowsItsStateAndPercentage) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_SimulationEnabled")->SetItemIndex(1);  // "immer"
  Tick(10);
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible());
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Caption(), "Simulation Start");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Color(), clLime);

  std::string lines = "h\n";
  for (int i = 1; i <= 10; ++i) lines += "1\t1\t\n";  // 11 lines
  StartAtLineOne(lines);
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Caption(), "Simulation 9%");
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Color(), clYellow);
  TicksUntilLine(10);
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Caption(), "Simulation 90%");  // at most 90 % for 11 lines
  Tick(10);
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Caption(), "Simulation Start");
}

TEST_F(Replay, WithoutHardwareARunningReplayKeepsItsPanelUntilItEnds) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_SimulationEnabled")->SetItemIndex(0);  // "keine Hardware"
  Tick(10);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible());
  feeding = false;  // a whole second without a frame: "Schnittstelle fehlt"
  Tick(20);
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible());
  StartAtLineOne(ThreeLines);
  feeding = true;
  EXPECT_EQ(TicksUntilLine(2), 10);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgNoContact")->Visible());
  EXPECT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible());  // the operator can still end it here
  Click();  // within the first three lines: it stops
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  Tick(10);
  EXPECT_FALSE(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible());  // the device sends: the old rule again
}

TEST_F(Replay, TheFileListShowsTabFilesAndAChoiceEndsTheReplay) {
  WriteTab("b.tab", ThreeLines);
  WriteTab("a.tab", ThreeLines);
  WriteTab("note.txt", ThreeLines);
  ControlOf<TFileListBox>(F(), "FileListBox_Tab")->SetDirectory(TFormMainTestPeer::ProgramDir(F()));
  EXPECT_FALSE(ControlOf<TFileListBox>(F(), "FileListBox_Tab")->Visible());
  F().Button_SelSimFileClick(ControlOf<TButton>(F(), "Button_SelSimFile"));
  EXPECT_TRUE(ControlOf<TFileListBox>(F(), "FileListBox_Tab")->Visible());
  EXPECT_EQ(ControlOf<TFileListBox>(F(), "FileListBox_Tab")->Items().Lines(), (std::vector<std::string>{"a.tab", "b.tab"}));

  StartAtLineOne(ThreeLines);
  ControlOf<TFileListBox>(F(), "FileListBox_Tab")->SetItemIndex(1);
  F().FileListBox_TabClick(ControlOf<TFileListBox>(F(), "FileListBox_Tab"));
  EXPECT_EQ(ControlOf<TEdit>(F(), "Edit_SimFilename")->Text(), "b.tab");
  EXPECT_FALSE(ControlOf<TFileListBox>(F(), "FileListBox_Tab")->Visible());
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);

  F().Button_SelSimFileClick(ControlOf<TButton>(F(), "Button_SelSimFile"));
  ControlOf<TFileListBox>(F(), "FileListBox_Tab")->SetItemIndex(-1);
  F().FileListBox_TabClick(ControlOf<TFileListBox>(F(), "FileListBox_Tab"));  // nothing chosen: the name stays
  EXPECT_EQ(ControlOf<TEdit>(F(), "Edit_SimFilename")->Text(), "b.tab");
  EXPECT_FALSE(ControlOf<TFileListBox>(F(), "FileListBox_Tab")->Visible());
}

// ---------------------------------------------------------------------------
// A replay hides no real overload and leaves no move running blind

TEST_F(Replay, ARealForceOverTheLimitStopsTheDriveAtItsRecord) {
  F().SetForceLimit(10.0f);
  StartAtLineOne(ThreeLines);  // the replay shows 2.25 kN
  F().DriveUp();
  ASSERT_EQ(MachineOf(F()).Drive.DriveStatus, dsUp);
  report.RawForce = 2000;  // the device measures 20 kN
  window.DeviceSends(srMeasurement, MeasurementReportBytes(report));
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);  // at the record, before any tick
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 2.25f);
}

TEST_F(Replay, ARealForceOverTheMaximumStopsTheDriveAndCountsAsTooLarge) {
  StartAtLineOne(ThreeLines);
  MachineOf(F()).TestSequence.TestRunning = true;  // the force limit rests during a test; the maximum force does not
  F().DriveUp();
  ASSERT_EQ(MachineOf(F()).Drive.DriveStatus, dsUp);
  report.RawForce = 13000;  // 130 kN over the 120 kN maximum
  window.DeviceSends(srMeasurement, MeasurementReportBytes(report));
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  EXPECT_TRUE(MachineOf(F()).ForceLimits.ForceOverMax);
  MachineOf(F()).TestSequence.TestRunning = false;
}

TEST_F(Replay, AReplayedForceOverTheLimitStillStopsTheDrive) {
  F().SetForceLimit(10.0f);
  StartAtLineOne("h\n1\t50\t\n2\t50\t\n");
  F().DriveUp();
  Tick();
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
}

TEST_F(Replay, APositioningMoveReachesItsStopOnTheDevicesImpulses) {
  std::string lines = "h\n";
  for (int i = 0; i < 100; ++i) lines += "1\t1\t\n";  // outlasts the move
  StartAtLineOne(lines);
  F().SetSpeed(20.0f);
  F().Button_Drive10mmUpClick(ControlOf<TButton>(F(), "Button_Drive10mmUp"));  // 400 impulses up: the count falls
  ASSERT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsDrive);
  for (int i = 0; i < 60 && MachineOf(F()).Drive.DriveStatus != dsStop; ++i) {
    report.Impulses -= 20;
    Tick();
  }
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  EXPECT_EQ(MachineOf(F()).Positioning.DrivePointState, dpsOff);
  EXPECT_EQ(MachineOf(F()).Measurement.Impulses, 1000);  // the replay still holds the shown count
  EXPECT_LE(MachineOf(F()).Measurement.DeviceImpulses, MachineOf(F()).Positioning.StopPoint);
  EXPECT_FALSE(LastDrive().Moving());
}

TEST_F(Replay, ASilentDeviceStopsTheDriveAndRefusesADirectionDuringAReplay) {
  std::string lines = "h\n";
  for (int i = 0; i < 100; ++i) lines += "1\t1\t\n";  // outlasts the test
  StartAtLineOne(lines);
  F().DriveCloseOpen(true);
  Tick();
  ASSERT_TRUE(LastDrive().Up());
  feeding = false;
  Tick(SilentDeviceTicks);
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  F().DriveCloseOpen(true);  // refused while nothing arrives
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
  Tick();
  EXPECT_FALSE(LastDrive().Moving());
  feeding = true;
  Tick();
  EXPECT_FALSE(LastDrive().Moving());  // the device that comes back hears of no move
  EXPECT_TRUE(MachineOf(F()).Simulation.Simulating);
}

// A manual test inside a long replay that shows 1 kN and 25 mm.
class ReplayedTest : public Replay {
 protected:
  void StartManualTest(float exitF, float exits) {
    std::string lines = "h\n";
    for (int i = 0; i < 100; ++i) lines += "25\t1\t\n";
    StartAtLineOne(lines);
    PressStartOfManualTest(exitF, exits);
  }
  void PressStartOfManualTest(float exitF, float exits) {
    TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
    p.TestMode = tmManual;
    p.StartDriveMode = tdmClose;
    p.S0 = 10.0f;
    p.L0 = 50.0f;
    p.ExitF = exitF;
    p.Exits = exits;
    p.ExitBruch = false;
    ControlOf<TFloatEdit>(F(), "Edit_MinimumSpeedUp")->SetValue(10.0);
    ControlOf<TBitBtn>(F(), "BitBtn_Start")->Click();
    Tick();
    ASSERT_TRUE(LastDrive().Up());
  }
  bool ForceExitStarted() { return RegisterBitSet(MachineOf(F()).RegisterTable[regConfigBits], cfg::MoveOrForceExit); }
  // A long file showing 0.2 kN, and a test that zeroes the path below 0.5 kN.
  void StartFileShowing0_2kNWithTheAutomaticZero() {
    std::string lines = "h\n";
    for (int i = 0; i < 100; ++i) lines += "0\t0,2\t\n";
    StartAtLineOne(lines);
    TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
    p.Sets0 = true;
    p.SetS0Range = 0.5f;
  }
};

TEST_F(ReplayedTest, AMeasuredForceOverTheEndLimitStartsTheForceExit) {
  StartManualTest(20.0f, 0.0f);
  ReportForce(19.0f);
  Tick();
  EXPECT_FALSE(ForceExitStarted());
  ReportForce(50.0f);
  Tick();
  EXPECT_TRUE(ForceExitStarted());
  EXPECT_FALSE(LastDrive().Moving());
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 1.0f);  // the screen still shows the file
}

TEST_F(ReplayedTest, AMeasuredPathOverTheEndLimitEndsTheTest) {
  StartManualTest(0.0f, 30.0f);  // the shown path stays at 25 mm
  report.Impulses = 1000 + 190;  // 29.75 mm
  Tick();
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  report.Impulses = 1000 + 210;  // 30.25 mm
  Tick();
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 25.0f);
}

TEST_F(ReplayedTest, TheForceExitEndsOnALowForceOnlyWhenTheMeasuredForceIsLowToo) {
  StartManualTest(20.0f, 0.0f);
  ReportForce(50.0f);
  Tick();
  ASSERT_TRUE(ForceExitStarted());
  Tick(20);  // the replay shows 1 kN all along
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  ReportForce(24.0f);
  Tick();
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);
}

// The device moved 10 mm during the replay before the test: its frozen
// count (1000) is not where the drive back has to go.
TEST_F(ReplayedTest, TheDriveBackIsPlannedFromTheDevicesImpulses) {
  struct TRow {
    const char* name;
    int replayLines;              // the short one ends during the test
    std::int32_t travelImpulses;  // up: the count falls
  };
  for (const TRow& r : {TRow{"WhollyInsideTheReplay", 100, 800}, TRow{"ReplayEndsDuringTheTest", 3, 600}}) {
    std::string lines = "h\n";
    for (int i = 0; i < r.replayLines; ++i) lines += "25\t1\t\n";
    StartAtLineOne(lines);
    report.Impulses = 600;
    Tick();
    MachineOf(F()).TestParameters.TestParam.DriveBack = dbsSaveStartpos;
    PressStartOfManualTest(0.0f, 0.0f);
    EXPECT_EQ(MachineOf(F()).TestSequence.TestStartImpulses, 600) << r.name;
    report.Impulses = 600 - r.travelImpulses;
    Tick(40);
    EXPECT_EQ(MachineOf(F()).Simulation.Simulating, r.replayLines == 100) << r.name;
    F().StopTest();
    const TPositioningState& move = MachineOf(F()).Positioning;
    EXPECT_EQ(move.DrivePointState, dpsDrive) << r.name;
    EXPECT_EQ(move.StartImpulses, 600 - r.travelImpulses) << r.name;
    EXPECT_FLOAT_EQ(move.MoveImpulses, static_cast<float>(r.travelImpulses + 40)) << r.name;  // 1 mm beyond the start
    EXPECT_GT(move.StopPoint, 600) << r.name;
    EXPECT_LE(move.StopPoint, 640) << r.name;
    F().StopDrive();
    MachineOf(F()).Simulation.Simulating = false;
    report.Impulses = 1000;
    Tick();
  }
}

// The file shows 0.2 kN all along while the specimen in the machine takes
// up force: the automatic path zero, which zeroes the device's position,
// ends once the device measures the zero's range, so that the path end
// limit sees the travel from there.
TEST_F(ReplayedTest, TheAutomaticPathZeroEndsOnTheMeasuredForceAndThePathEndLimitSeesTheTravel) {
  StartFileShowing0_2kNWithTheAutomaticZero();
  ReportForce(0.1f);
  Tick();
  PressStartOfManualTest(0.0f, 8.0f);
  ASSERT_TRUE(MachineOf(F()).TestSequence.AutoZeroPath);
  std::int32_t zeroedAt = report.Impulses;
  int ticks = 0;
  while (MachineOf(F()).TestSequence.TestRunning && ticks < 600) {
    ++ticks;
    report.Impulses -= 4;  // 0.1 mm up a tick
    ReportForce(std::min(17.8f, 0.1f * static_cast<float>(ticks)));
    Tick();
    if (MachineOf(F()).TestSequence.AutoZeroPath) zeroedAt = report.Impulses;
  }
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning) << "still running after " << ticks << " ticks";
  EXPECT_FALSE(MachineOf(F()).TestSequence.AutoZeroPath);
  // The zero held until the device's force reached 0.5 kN, at the fifth tick.
  EXPECT_EQ(zeroedAt, 1000 - 4 * 4);
  const float travel = static_cast<float>(zeroedAt - report.Impulses) * 0.025f;
  EXPECT_GT(travel, 8.0f);
  EXPECT_LT(travel, 8.2f);
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Force, 0.2f);  // the screen still shows the file
}

struct TStartZeroRow {
  const char* Name;
  float MeasuredForce;  // [kN] while the file shows 0.2 kN
  bool Zeroed;
};

class ReplayedTestStart : public ReplayedTest, public ::testing::WithParamInterface<TStartZeroRow> {};

// The test start's own path zero decides on the device's force as well.
TEST_P(ReplayedTestStart, ZeroesThePathOnlyWhileTheMeasuredForceIsBelowTheRange) {
  const TStartZeroRow& row = GetParam();
  StartFileShowing0_2kNWithTheAutomaticZero();
  ReportForce(row.MeasuredForce);
  report.Impulses = 1200;  // 5 mm from the frozen count
  Tick();
  const float pathBefore = MachineOf(F()).Measurement.DevicePath();
  ASSERT_NE(pathBefore, 0.0f);
  PressStartOfManualTest(0.0f, 0.0f);
  EXPECT_EQ(MachineOf(F()).Measurement.DevicePath() == 0.0f, row.Zeroed);
  EXPECT_EQ(MachineOf(F()).TestSequence.AutoZeroPath, row.Zeroed);  // the first tick ended it
}

INSTANTIATE_TEST_SUITE_P(Rows, ReplayedTestStart,
                         ::testing::Values(TStartZeroRow{"BelowTheRange", 0.1f, true},
                                           TStartZeroRow{"APullBelowTheRange", -0.4f, true},
                                           TStartZeroRow{"AtTheRange", 0.5f, false},
                                           TStartZeroRow{"SpecimenLoaded", 17.8f, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Replay, ZeroingThePathDuringAReplayZeroesTheDevicesPosition) {
  StartAtLineOne(ThreeLines);
  report.Impulses = 1400;  // the device is 10 mm from where the replay froze the count
  Tick();
  F().Button_szeroClick(ControlOf<TButton>(F(), "Button_szero"));
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 1.5f);  // the screen still shows the file
  Tick(30);
  ASSERT_FALSE(MachineOf(F()).Simulation.Simulating);
  EXPECT_FLOAT_EQ(MachineOf(F()).Measurement.Path, 0.0f);
}

// "keine Hardware": with no device at all a replayed test runs to its end for
// the PC to see, and its drive stands throughout.
TEST_F(Replay, WithoutHardwareAReplayedTestRunsAndEndsWithItsDriveStanding) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_SimulationEnabled")->SetItemIndex(0);
  feeding = false;
  Tick(20);
  ASSERT_TRUE(ControlOf<TPanel>(F(), "Panel_MsgSimulate")->Visible());
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.TestMode = tmControlVRVA;
  p.StartDriveMode = tdmClose;
  p.VRSetpoint = 10.0f;
  p.S0 = 10.0f;
  p.L0 = 50.0f;
  p.Exits = 3.5f;
  std::string lines = "h\n";
  for (int i = 1; i <= 10; ++i) lines += std::to_string(i) + "\t" + std::to_string(5 * i) + "\t\n";
  StartAtLineOne(lines);
  drives.clear();

  ControlOf<TBitBtn>(F(), "BitBtn_Start")->Click();
  EXPECT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  EXPECT_EQ(RegisterBits(MachineOf(F()).RegisterTable[regCommandWord]), cw::Running);
  Tick();
  EXPECT_EQ(MachineOf(F()).RegisterTable[regForce], 5.0f);  // the PC sees the replayed values
  F().BitBtn_YieldClick(ControlOf<TBitBtn>(F(), "BitBtn_Yield"));
  EXPECT_FALSE(MachineOf(F()).TestSequence.StressPhase);
  EXPECT_EQ(RegisterBits(MachineOf(F()).RegisterTable[regCommandWord]), cw::Running | cw::Yield);
  for (int i = 0; i < 60 && MachineOf(F()).TestSequence.TestRunning; ++i) Tick();
  EXPECT_FALSE(MachineOf(F()).TestSequence.TestRunning);  // the shown path passed 3.5 mm
  EXPECT_EQ(MachineOf(F()).Measurement.Path, 4.0f);
  EXPECT_EQ(MachineOf(F()).RegisterTable[regCommandWord], static_cast<float>(EndedWord));
  Tick();
  ASSERT_FALSE(drives.empty());
  for (const TDriveCommandSeen& d : drives) EXPECT_FALSE(d.Moving());
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
}

// ---------------------------------------------------------------------------
// The closed loops follow the device during a replay: the file's values go
// to the screen and the PC, the control step closes its loop around what
// the device measures while it sends records.

class ReplayedControl : public Replay {
 protected:
  template <typename TKind>
  TKind& Control(const std::string& name) {
    TKind* c = F().FindControl<TKind>(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }

  // The settings' gains, set here so that the numbers below hold.
  void SetGains() {
    Control<TFloatEdit>("Edit_Ctrl_VK_Kp").SetValue(0.1);
    Control<TFloatEdit>("Edit_Ctrl_VK_Tn").SetValue(0.5);
    Control<TFloatEdit>("Edit_Ctrl_VK_Tv").SetValue(0.0);
    Control<TFloatEdit>("Edit_Ctrl_VK_ApFak").SetValue(0.0);
    Control<TFloatEdit>("Edit_Ctrl_VR_Kp").SetValue(0.3);
    Control<TFloatEdit>("Edit_Ctrl_VR_Tn").SetValue(0.5);
    Control<TFloatEdit>("Edit_Ctrl_VR_Tv").SetValue(0.0);
    Control<TFloatEdit>("Edit_Ctrl_VR_ApFak").SetValue(0.0);
    Control<TFloatEdit>("Edit_MinimumSpeedUp").SetValue(10.0);
  }

  // A test of `mode` on a 10 mm² specimen of 50 mm that ends on nothing.
  void SetTest(TTestMode mode) {
    TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
    p.TestMode = mode;
    p.StartDriveMode = tdmClose;
    p.VRSetpoint = 10.0f;  // N/mm² per s: 0.01 kN a tick on 10 mm²
    p.VKSetpoint = 30.0f;  // mm/min: 2 impulses of 25 µm a tick
    p.S0 = 10.0f;
    p.L0 = 50.0f;
    p.ExitF = 0.0f;
    p.Exits = 0.0f;
    p.ExitBruch = false;
    p.SetF0 = false;
    p.Sets0 = false;
    p.DriveBack = dbsNo;
    p.RecordDriveBack = false;
  }

  // A replay of `seconds` lines that all show `force` kN at 25 mm.
  void StartFlatReplay(int seconds, float force) {
    std::string lines = "h\n";
    for (int i = 0; i < seconds; ++i) lines += "25\t" + std::to_string(force) + "\t\n";
    StartAtLineOne(lines);
  }

  // One tick in which the device's piston moves `impulses` up (the count
  // falls) and its force rises by `raw` units of 0.01 kN.
  void DeviceMoves(std::int32_t impulses, std::int16_t raw, int ticks) {
    for (int i = 0; i < ticks; ++i) {
      report.Impulses -= impulses;
      report.RawForce = static_cast<std::int16_t>(report.RawForce + raw);
      Tick();
    }
  }

  void ClickStart() { Control<TBitBtn>("BitBtn_Start").Click(); }
  float SentSpeed() const { return LastDrive().SpeedWord / 10.0f; }  // the harness's 10 per percent
};

// The case: VA control climbed from 15 % to 58 % in 20 s with the
// piston really at its set speed, since the replay froze the impulses.
TEST_F(ReplayedControl, VAControlAtItsSetSpeedDoesNotClimb) {
  SetGains();
  SetTest(tmControlVK);
  StartFlatReplay(400, 1.0f);
  F().SetSpeed(15.0f);
  F().DriveCloseOpen(true);
  DeviceMoves(2, 0, 30);  // the piston runs at 30 mm/min before the start
  ASSERT_TRUE(LastDrive().Up());
  ClickStart();
  ASSERT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmVA);
  float highest = 0.0f;
  for (int tick = 0; tick < 200; ++tick) {  // 20 s
    DeviceMoves(2, 0, 1);
    highest = std::max(highest, SentSpeed());
    ASSERT_TRUE(LastDrive().Up()) << tick;
  }
  EXPECT_TRUE(MachineOf(F()).Simulation.Simulating);
  EXPECT_NEAR(F().GetSpeed(), 15.0f, 1.0f);
  EXPECT_LE(highest, 16.0f);
  // What the PC and the screen see still follows the file: no piston speed.
  EXPECT_NEAR(MachineOf(F()).RegisterTable[regStrainRate], 0.0f, 1e-3);
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 1.0f);
}

// The case: VR control on a flat replayed force ran to 100 % in
// seconds while the real force rose at the set rate.
TEST_F(ReplayedControl, VRControlOnAFlatReplayedForceDoesNotRunTo100Percent) {
  SetGains();
  SetTest(tmControlVRVA);
  StartFlatReplay(400, 5.0f);
  F().SetSpeed(15.0f);
  F().DriveCloseOpen(true);
  DeviceMoves(2, 1, 30);  // the real force rises 10 N/mm² per s already
  ClickStart();
  ASSERT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmVR);
  ASSERT_FALSE(MachineOf(F()).Control.Approaching);  // started while moving
  float highest = 0.0f;
  for (int tick = 0; tick < 150; ++tick) {  // 15 s
    DeviceMoves(2, 1, 1);
    highest = std::max(highest, SentSpeed());
  }
  EXPECT_TRUE(MachineOf(F()).Simulation.Simulating);
  // The rate restarts from 0 at the start: the loop takes up a few percent
  // while it settles, then holds.
  EXPECT_LT(highest, 30.0f);
  EXPECT_LT(F().GetSpeed(), 30.0f);
  EXPECT_TRUE(LastDrive().Up());
  EXPECT_EQ(MachineOf(F()).RegisterTable[regStressRate], 0.0f);  // the file's force is flat
  EXPECT_EQ(MachineOf(F()).RegisterTable[regForce], 5.0f);
}

// The approach and a pause's hold read the same force as the loop: the
// replay shows 0.5 kN, the specimen carries 5 kN and then 8 kN.
TEST_F(ReplayedControl, TheApproachEngagesAndAPauseHoldsOnTheMeasuredForce) {
  SetGains();
  SetTest(tmControlVRVA);
  StartFlatReplay(400, 0.5f);
  ReportForce(5.0f);
  Tick();
  ClickStart();  // the drive stands: the approach
  ASSERT_TRUE(MachineOf(F()).Control.Approaching);
  int ticks = 0;
  while (MachineOf(F()).Control.Approaching && ticks < 20) {
    Tick();
    ++ticks;
  }
  EXPECT_FALSE(MachineOf(F()).Control.Approaching);
  EXPECT_LE(ticks, 7);
  EXPECT_FLOAT_EQ(MachineOf(F()).Control.EngageForce, 5.0f);
  ReportForce(8.0f);
  Tick(10);
  Control<TBitBtn>("BitBtn_Pause").Click();
  ASSERT_TRUE(MachineOf(F()).TestSequence.TestPaused);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmForce);
  EXPECT_FLOAT_EQ(MachineOf(F()).Control.ControlSetpoint, 8.0f);  // not the file's 0.5 kN
  EXPECT_EQ(MachineOf(F()).Measurement.Force, 0.5f);
}

// A replay that ends during the test: the shown count jumps from where the
// replay froze it to the device's, and the shown piston speed with it
// (to 246 mm/min for one tick here). The loop, on the device's own
// filters, sees no jump and keeps its speed (on the shown filters it fell
// from 15 % to 6 % and stayed there).
TEST_F(ReplayedControl, AReplayThatEndsDuringAVATestLeavesItsSpeed) {
  SetGains();
  SetTest(tmControlVK);
  StartFlatReplay(4, 1.0f);
  F().SetSpeed(15.0f);
  F().DriveCloseOpen(true);
  DeviceMoves(2, 0, 10);
  ClickStart();
  ASSERT_EQ(MachineOf(F()).Control.ControlMode, cmVA);
  float lowest = 100.0f;
  float highest = 0.0f;
  for (int tick = 0; tick < 60; ++tick) {  // the replay ends after about 3 s
    DeviceMoves(2, 0, 1);
    lowest = std::min(lowest, SentSpeed());
    highest = std::max(highest, SentSpeed());
    ASSERT_TRUE(LastDrive().Up()) << tick;
  }
  EXPECT_FALSE(MachineOf(F()).Simulation.Simulating);
  EXPECT_GE(lowest, 14.0f);
  EXPECT_LE(highest, 16.0f);
}

// "keine Hardware": with no device the control reads the replayed values,
// as before: a pause holds the replayed force (the device's last record
// said 1 kN), and no direction leaves.
TEST_F(ReplayedControl, WithoutADeviceTheDemonstrationRunsOnTheReplayedValues) {
  SetGains();
  SetTest(tmControlVK);
  Control<TRadioGroup>("RadioGroup_SimulationEnabled").SetItemIndex(0);
  feeding = false;
  Tick(20);
  std::string lines = "h\n";
  for (int i = 1; i <= 30; ++i) lines += std::to_string(i) + "\t" + std::to_string(2 * i) + "\t\n";
  StartAtLineOne(lines);
  drives.clear();
  ClickStart();
  ASSERT_TRUE(MachineOf(F()).TestSequence.TestRunning);
  Tick(30);  // three lines more: 8 kN
  EXPECT_EQ(MachineOf(F()).RegisterTable[regForce], 8.0f);
  EXPECT_GT(MachineOf(F()).RegisterTable[regStressRate], 0.0f);  // the PC sees the replayed rate
  Control<TBitBtn>("BitBtn_Pause").Click();
  ASSERT_TRUE(MachineOf(F()).TestSequence.TestPaused);
  EXPECT_EQ(MachineOf(F()).Control.ControlMode, cmForce);
  EXPECT_FLOAT_EQ(MachineOf(F()).Control.ControlSetpoint, 8.0f);
  Tick(10);
  ASSERT_FALSE(drives.empty());
  for (const TDriveCommandSeen& d : drives) EXPECT_FALSE(d.Moving());
  EXPECT_EQ(MachineOf(F()).Drive.DriveStatus, dsStop);
}

}  // namespace
}  // namespace mainloop_test

namespace mainloop_test {
namespace {

// The panel on the painted window, idle and at 90 %; the pictures are kept
// beside the test for a look.
TEST_F(Replay, ThePanelIsPaintedInItsColourWithItsCaption) {
  ControlOf<TRadioGroup>(F(), "RadioGroup_SimulationEnabled")->SetItemIndex(1);
  Tick(100);  // the self test's panel, over this one at start-up, has gone
  auto paint = [&](const std::string& name) {
    TBitmap bitmap(F().ClientWidth(), F().ClientHeight());
    F().PaintForm(bitmap.Canvas());
    bitmap.SaveToFile((std::filesystem::path(KX_ARTEFACT_DIR) / name).string());
    const TPoint p = ControlOf<TPanel>(F(), "Panel_MsgSimulate")->ClientToForm({2, 2});
    return ColorToRGB(bitmap.Pixel(p.X, p.Y));
  };
  EXPECT_EQ(paint("kx_simulation_idle.png"), clLime);
  std::string lines = "h\n";
  for (int i = 1; i <= 10; ++i) lines += "1\t1\t\n";
  StartAtLineOne(lines);
  TicksUntilLine(10);
  EXPECT_EQ(paint("kx_simulation_90.png"), clYellow);
}

}  // namespace
}  // namespace mainloop_test

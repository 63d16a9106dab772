/*
 * Start-up, Halt and Exit of the main window, each test building its own TMainWindowUnderTest and
 * reading the form through the test peer, named controls and MachineOf. The start-up tests check
 * the serial link on the device's slave path at 115200 baud, the machine's start state, the pages,
 * the diagnosis grid's labels, the file lists' folders, how factory settings move when an update
 * file is seeded, and which leftover temporary files are removed. Where a start-up needs a
 * prepared folder, a first window provides the working directory, files are seeded into it, and a
 * second TForm_Main built on the same application and environment is the start-up under test. The
 * Halt and Exit tests run with timers off, so only the clicked handler changes the command byte or
 * sends a frame.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "app/window/main_Controls.h"
#include "controllers/PIDControler.h"
#include "devicelink/ZIMP_Serial.h"
#include "devicelink/ZIMP_UDP.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/support/KilledSave.h"
#include "tests/support/TempFolder.h"

namespace {

using apptest::TMainWindowUnderTest;
using apptest::TWindowOptions;

TEST(StartUp, BringsTheMachineIntoItsStartState) {
  TMainWindowUnderTest w;
  TForm_Main& f = w.F();

  EXPECT_TRUE(w.Exceptions.empty());
  // ASSERT rather than EXPECT: the checks that follow dereference the link, and a null link would
  // crash the test instead of failing it.
  ASSERT_NE(TFormMainTestPeer::SerialLink(f), nullptr);
  EXPECT_TRUE(f.SerialPortOpen());
  EXPECT_EQ(TFormMainTestPeer::SerialLink(f)->Port(), w.Device().SlavePath());
  EXPECT_EQ(TFormMainTestPeer::SerialLink(f)->UART()->BaudRate(), 115200u);
  EXPECT_TRUE(TFormMainTestPeer::SerialLink(f)->Enabled());
  EXPECT_NE(TFormMainTestPeer::Controller(f), nullptr);
  EXPECT_NE(TFormMainTestPeer::UDPLink(f), nullptr);

  EXPECT_TRUE(MachineOf(f).Display.StateChanged);
  EXPECT_TRUE(MachineOf(f).Measurement.ResetMaxPending);
  const TTestParameter test = MachineOf(f).TestParameters.TestParam;  // a copy: the packed fields bind to no reference
  // The unary plus turns each packed field into a plain value, so EXPECT_EQ never takes a
  // reference to it.
  EXPECT_EQ(+test.L0, 100.0f);
  EXPECT_EQ(+test.S0, 100.0f);
  EXPECT_EQ(+test.VRSetpoint, 0.0f);
  EXPECT_EQ(MachineOf(f).TestSequence.ForceExitCountdown, -1);
  EXPECT_EQ(MachineOf(f).Drive.DirectionHold, 10);
  EXPECT_EQ(MachineOf(f).Drive.DriveStatus, dsStop);
  EXPECT_EQ(MachineOf(f).Drive.LastDirection, dsStop);
  EXPECT_EQ(MachineOf(f).Positioning.DrivePointState, dpsOff);
  EXPECT_EQ(MachineOf(f).Control.ControlMode, cmNoControl);
  // Registers 0 to 19 all start at zero except regConfigBits, which start-up sets and which is
  // left out here.
  for (int reg = 0; reg < 20; ++reg) {
    if (reg != regConfigBits) {
      EXPECT_EQ(MachineOf(f).RegisterTable[reg], 0.0f) << "register " << reg;
    }
  }

  EXPECT_EQ(f.Left(), 0);
  EXPECT_EQ(f.Top(), 0);
  EXPECT_EQ(f.WindowState(), wsMaximized);
  EXPECT_FALSE(ControlOf<TMemo>(f, "Memo_Log")->Visible());
}

TEST(StartUp, ShowsDiagnosisAndTestTabsOnTheTestPage) {
  TMainWindowUnderTest w;
  TForm_Main& f = w.F();
  const struct {
    TTabSheet* page;
    bool tabVisible;
  } pages[] = {
      {ControlOf<TTabSheet>(f, "TabSheet_DiaGNOSTIC"), true},
      {ControlOf<TTabSheet>(f, "TabSheet_ConfigPassword"), false},
      {ControlOf<TTabSheet>(f, "TabSheet_setup"), false},
      {ControlOf<TTabSheet>(f, "TabSheet_Test"), true},
      {ControlOf<TTabSheet>(f, "TabSheet_TestSetup"), false},
  };
  // The five pages must stand in exactly this order; only the diagnosis and test tabs are visible,
  // and the test page is the one shown.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ControlOf<TPageControl>(f, "PageControl1")->Pages(i), pages[i].page) << i;
    EXPECT_EQ(pages[i].page->TabVisible(), pages[i].tabVisible) << pages[i].page->Name();
  }
  EXPECT_EQ(ControlOf<TPageControl>(f, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f, "TabSheet_Test"));
  EXPECT_EQ(ControlOf<TPageControl>(f, "PageControl_Setup")->ActivePage(), ControlOf<TTabSheet>(f, "TabSheet_Simul"))
      << "the settings open on their first tab";

  // The one-shot timer opens the test-data pages on "Laden" and goes off.
  EXPECT_NE(ControlOf<TPageControl>(f, "PageControl_Versuchsdaten")->ActivePage(),
            ControlOf<TTabSheet>(f, "TabSheet_Laden"));
  // A single step of the loop is enough for the one-shot timer to fire, switch the test-data pages
  // to Laden and disable itself.
  w.Loop().AdvanceBy(1);
  EXPECT_EQ(ControlOf<TPageControl>(f, "PageControl_Versuchsdaten")->ActivePage(),
            ControlOf<TTabSheet>(f, "TabSheet_Laden"));
  EXPECT_FALSE(ControlOf<TTimer>(f, "Timer_StartFirst")->Enabled());
}

TEST(StartUp, LabelsTheDiagnosisGrid) {
  TMainWindowUnderTest w;
  TStringGrid& grid = *ControlOf<TStringGrid>(w.F(), "StringGrid_Debug");
  EXPECT_EQ(grid.ColWidths(0), 90);
  const char* labels[] = {"Serial (b/s)", "Soft. Version", "AD Version", "Meas. Rate", "Sampling",
                          "SamplingExt",  "ADValExt0",     "ADValExt1",  "TruloStat",  "s_HI",
                          "s_LO",         "FuehlDir",      "FuehlSpd",   "SX mm"};
  // Rows 1 to 14 carry the labels in table order; rows 0 and 15 stay empty, so no label lands one
  // row off.
  for (int row = 1; row <= 14; ++row) EXPECT_EQ(grid.Cells(0, row), labels[row - 1]) << row;
  EXPECT_EQ(grid.Cells(0, 0), "");
  EXPECT_EQ(grid.Cells(0, 15), "");
}

TEST(StartUp, FileListsShowTheProgramFolderNotTheWorkingDirectory) {
  std::filesystem::path workDir;
  {
    TMainWindowUnderTest w;
    workDir = w.WorkDir();
    // The program folder ends in a slash, so the test folder is that string with "test" appended
    // and no slash between.
    const std::string programDir = w.ProgramFolder().string() + "/";
    TForm_Main& f = w.F();
    EXPECT_EQ(TFormMainTestPeer::ProgramDir(f), programDir);
    EXPECT_EQ(ControlOf<TFileListBox>(f, "FileListBox_Tab")->Directory(), programDir);
    EXPECT_EQ(ControlOf<TFileListBox>(f, "FileListBox_Speichern")->Directory(), programDir + "test");
    EXPECT_EQ(ControlOf<TFileListBox>(f, "FileListBox_Laden")->Directory(), programDir + "test");
    EXPECT_EQ(ControlOf<TFileListBox>(f, "FileListBox_Speichern")->Mask(), "*.tst");
    EXPECT_EQ(ControlOf<TFileListBox>(f, "FileListBox_Tab")->Mask(), "*.tab");
    EXPECT_EQ(ControlOf<TRadioGroup>(f, "RadioGroup_Auswertung")->ItemIndex(), 0);
  }
}

// Factory settings as the working directory holds them before start-up.
class FactorySettingsAtStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed holds the live settings and both factory copies; whether an update_kx.ini is
    // present decides which start-up path runs.
    seed_.Write("kx.ini", "[Force]\nMaxForce=120\n");
    seed_.Write("default.ini", "factory of this version\n");
    seed_.Write("last_default.ini", "factory of the version before\n");
  }
  // The window's working directory gets the seeded files.
  void CopySeedTo(const std::filesystem::path& workDir) {
    // Each seeded file is copied by name into the window's working directory; the copy fails if a
    // file of that name is already there.
    for (const auto& entry : std::filesystem::directory_iterator(seed_.Path())) {
      std::filesystem::copy(entry.path(), workDir / entry.path().filename());
    }
  }
  TTempFolder seed_{"kx-merge"};
};

TEST_F(FactorySettingsAtStartUp, WithoutAnUpdateTheFactorySettingsStay) {
  TMainWindowUnderTest w;
  CopySeedTo(w.WorkDir());
  // A second window in the seeded folder is the start-up under test.
  TForm_Main f(&w.Application(), w.F().Environment());
  EXPECT_FALSE(ControlOf<TMemo>(f, "Memo_Log")->Visible());
  // With no update file, both factory copies keep their contents and the log stays hidden.
  EXPECT_EQ(ReadWholeFile(w.WorkDir() / "default.ini"), "factory of this version\n");
  EXPECT_EQ(ReadWholeFile(w.WorkDir() / "last_default.ini"), "factory of the version before\n");
}

TEST_F(FactorySettingsAtStartUp, AfterAnUpdateTheLogCoversTheWindowAndTheFactorySettingsMove) {
  // With an update file present, start-up shows the log across the whole window, and the current
  // factory settings become the previous ones.
  seed_.Write("update_kx.ini", "[Force]\nMaxForce=100\n");
  TMainWindowUnderTest w;
  CopySeedTo(w.WorkDir());
  TForm_Main f(&w.Application(), w.F().Environment());
  EXPECT_TRUE(ControlOf<TMemo>(f, "Memo_Log")->Visible());
  EXPECT_EQ(ControlOf<TMemo>(f, "Memo_Log")->Align(), alClient);
  // The self test may have made a new one from the merged settings.
  EXPECT_FALSE(std::filesystem::exists(w.WorkDir() / "default.ini") &&
               ReadWholeFile(w.WorkDir() / "default.ini") == "factory of this version\n");
  // last_default.ini now holds what default.ini held before start-up.
  EXPECT_EQ(ReadWholeFile(w.WorkDir() / "last_default.ini"), "factory of this version\n");
}

// Writes killed before their rename leave marked temporary files beside the
// files the program writes; start-up removes those and nothing else: a
// person's hidden copies beside them stay, whatever their shape.
void ExpectOnlyTheMarkedFilesRemovedAtStart(TMainWindowUnderTest& w, const std::filesystem::path& tests) {
  const std::filesystem::path work = w.WorkDir();
  const struct {
    std::filesystem::path path;
    bool removed;
  } entries[] = {
      {work / ".kx.ini.kx-tmp-aB3dE9", true},          {work / ".default.ini.kx-tmp-ZZZZZZ", true},
      {work / ".last_default.ini.kx-tmp-q1W2e3", true}, {work / ".last_update_kx.ini.kx-tmp-000000", true},
      {work / ".dhcpcd.conf.kx-tmp-Xy7Zk2", true},      {tests / ".a.tst.kx-tmp-Rt5Yu6", true},
      {work / ".kx.ini.backup", false},                {work / ".kx.ini.Backup", false},
      {work / ".default.ini.SAVED1", false},           {tests / ".Probe 1.tst.backup", false},
      {work / ".kx.ini.aB3dE9", false},                {tests / ".a.tst.Rt5Yu6", false},
      {work / ".a.tst.kx-tmp-Rt5Yu6", false},          {tests / ".kx.ini.kx-tmp-aB3dE9", false},
      {work / ".notes.txt.kx-tmp-aB3dE9", false},      {work / "kx.ini.kx-tmp-aB3dE9", false},
      {w.ProgramFolder() / ".kx.ini.kx-tmp-aB3dE9", false},
  };
  // Every entry gets a content, so an entry that survives shows start-up left it untouched.
  for (const auto& e : entries) std::ofstream(e.path) << "left over";
  const std::filesystem::path killedSettings = LeaveKilledSave(work / "kx.ini");
  const std::filesystem::path killedTestFile = LeaveKilledSave(tests / "Probe 1.tst");
  TForm_Main f(&w.Application(), w.F().Environment());  // the start-up under test
  // Each entry must exist after start-up exactly when it is not marked for removal.
  for (const auto& e : entries) EXPECT_EQ(std::filesystem::exists(e.path), !e.removed) << e.path;
  EXPECT_FALSE(std::filesystem::exists(killedSettings)) << killedSettings;
  EXPECT_FALSE(std::filesystem::exists(killedTestFile)) << killedTestFile;
}

TEST(StartUp, RemovesTheTemporaryFilesOfKilledSavesAndNoneOfAPersonsFiles) {
  TMainWindowUnderTest w;
  // Here the test folder is the ordinary folder under the program folder.
  ExpectOnlyTheMarkedFilesRemovedAtStart(w, w.ProgramFolder() / "test");
}

TEST(StartUp, ATestFolderThatIsALinkElsewhereKeepsAPersonsFilesToo) {
  TMainWindowUnderTest w;
  TTempFolder elsewhere{"kx-tests-elsewhere"};
  const std::filesystem::path tests = w.ProgramFolder() / "test";
  // The test folder's contents move elsewhere and the folder is replaced by a directory link to
  // them, so removal has to work through the link.
  for (const auto& entry : std::filesystem::directory_iterator(tests)) {
    std::filesystem::rename(entry.path(), std::filesystem::path(elsewhere.Path()) / entry.path().filename());
  }
  std::filesystem::remove(tests);
  std::filesystem::create_directory_symlink(elsewhere.Path(), tests);
  ExpectOnlyTheMarkedFilesRemovedAtStart(w, tests);
  EXPECT_TRUE(std::filesystem::is_symlink(tests)) << "the link itself stays";
}

TEST(StartUp, AMissingSerialDeviceIsReportedAndStartUpGoesOn) {
  // A serial device path that does not exist makes opening the UART fail during start-up.
  TMainWindowUnderTest w({.SerialDevice = "/nonexistent/ttyAMA0"});
  TForm_Main& f = w.F();
  // Exactly one exception is reported; a second would mean a later step also tripped over the
  // closed link.
  ASSERT_EQ(w.Exceptions.size(), 1u);
  EXPECT_EQ(w.Exceptions[0], "Cannot open UART file </nonexistent/ttyAMA0> for reading and writing.");
  EXPECT_FALSE(f.SerialPortOpen());
  EXPECT_FALSE(TFormMainTestPeer::SerialLink(f)->Enabled());
  // The later steps ran all the same.
  EXPECT_NE(TFormMainTestPeer::Controller(f), nullptr);
  EXPECT_NE(TFormMainTestPeer::UDPLink(f), nullptr);
  EXPECT_EQ(ControlOf<TStringGrid>(f, "StringGrid_Debug")->Cells(0, 1), "Serial (b/s)");
  EXPECT_EQ(ControlOf<TFileListBox>(f, "FileListBox_Tab")->Directory(), w.ProgramFolder().string() + "/");
  EXPECT_EQ(f.WindowState(), wsMaximized);
  // Sends on the closed link do nothing, and no timer trips over it.
  f.SendDriveCommand();
  f.ZeroForce();
  // Three thousand steps of the loop let every timer run many times on the closed link; the
  // exception count must stay at one.
  w.Loop().AdvanceBy(3000);
  EXPECT_EQ(w.Exceptions.size(), 1u);
  f.Button_HaltClick(&f);
  // The exit button still ends the program with code 0 even though the link never opened.
  EXPECT_EQ(w.ExitCode, 0);
}

TEST(Halt, StopsTheDriveButLeavesTheTestRunning) {
  TMainWindowUnderTest w({.RunTimers = false});
  TForm_Main& f = w.F();
  // The low two bits select the direction; bit 0x04 carries the force range, which Halt must keep.
  MachineOf(f).Drive.CommandByte = 0x01 | 0x04;  // drive up, force range 2
  MachineOf(f).Drive.DriveStatus = dsUp;
  MachineOf(f).TestSequence.TestRunning = true;
  MachineOf(f).TestSequence.PCStartedTest = true;
  f.BitBtn_HaltClick(ControlOf<TBitBtn>(f, "BitBtn_Halt"));
  // Halt clears both direction bits and the PC's start flag but leaves the test marked as running
  // and the program open.
  EXPECT_EQ(MachineOf(f).Drive.CommandByte & 0x03, 0);
  EXPECT_EQ(MachineOf(f).Drive.CommandByte & 0x04, 0x04) << "the force range stays";
  EXPECT_EQ(MachineOf(f).Drive.DriveStatus, dsStop);
  EXPECT_FALSE(MachineOf(f).TestSequence.PCStartedTest);
  EXPECT_TRUE(MachineOf(f).TestSequence.TestRunning);
  EXPECT_FALSE(w.ExitCode.has_value());
  // With timers off nothing else sends, so an empty frame list shows that the click itself sends
  // no command.
  EXPECT_TRUE(w.FramesAtDevice().empty()) << "Halt itself sends nothing";
}

TEST(Exit, SendsOneDriveCommandWithTheDirectionClearedThenEnds) {
  TMainWindowUnderTest w({.RunTimers = false});
  TForm_Main& f = w.F();
  MachineOf(f).Drive.CommandByte = 0x02;
  MachineOf(f).Drive.DriveStatus = dsDown;
  // This button is the exit: it sends a final drive command and sets the exit code.
  f.Button_HaltClick(ControlOf<TButton>(f, "Button_Halt"));
  EXPECT_EQ(w.ExitCode, 0);
  const auto frames = w.FramesAtDevice(18);
  // Exactly one drive command reaches the device, with a 7-byte payload.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].RecordType, srDriveCommand);
  ASSERT_EQ(frames[0].Payload.size(), 7u);
  // Byte 2 carries the direction bits and must have both cleared; byte 4 must be zero as well.
  EXPECT_EQ(frames[0].Payload[2] & 0x03, 0) << "both direction bits clear";
  EXPECT_EQ(frames[0].Payload[4], 0) << "no converter direction either";
  EXPECT_EQ(frames[0].Payload[6], 'D');
}

}  // namespace

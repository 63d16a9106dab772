/*
 * Drives the main window's two test-file lists against real files in the test folder beside the
 * program. Put writes a file and refreshes both lists, and Touch and TapEntry send a press, any
 * moves and a release at the middle of an entry, as a finger would. A tap in the Laden list loads
 * the file into the record and the pages. A tap in the Speichern list only offers a button, and
 * Button_SpeichernBestClick then writes the pages into the offered file. The tests fix sorting,
 * defaults, the line between tap and drag, the three-second panel and offer, protected names,
 * links and vanished files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/window/main_Controls.h"
#include "platform/PasswordHash.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"

namespace {

using apptest::TMainWindowUnderTest;

// Reads the file's bytes unchanged, since binary mode does no newline translation; a file that
// cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The window after start-up with test files in "test" beside the program.
class TestFiles : public ::testing::Test {
 protected:
  // w_ is declared before f_, so it is built first and f_ can bind to its form; swapping the two
  // members would bind f_ to a window not yet constructed.
  TestFiles() : w_({.RunTimers = false}), f_(w_.F()) {}

  std::filesystem::path TestFolder() const { return w_.ProgramFolder() / "test"; }
  // The temporary ofstream closes at the end of its statement, so the file is complete before both
  // lists reread the folder and show it.
  std::filesystem::path Put(const std::string& name, const std::string& text) {
    const std::filesystem::path path = TestFolder() / name;
    std::ofstream(path, std::ios::binary) << text;
    ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->UpdateFileList();
    ControlOf<TFileListBox>(f_, "FileListBox_Laden")->UpdateFileList();
    return path;
  }
  // A point inside entry `index` of the list as it is scrolled now.
  static int EntryY(TFileListBox* list, int index) {
    // Gives the middle of the entry's row, counted from the first visible entry after a fixed 2
    // pixels. With TopIndex 0 and ItemHeight 30, entry 1 gives 2 + 30 + 15 = 47.
    return 2 + (index - list->TopIndex()) * list->ItemHeight() + list->ItemHeight() / 2;
  }
  // A finger down at y, moved through the points, lifted at the last one.
  void Touch(TFileListBox* list, int y, std::initializer_list<int> moves = {}) {
    // The release comes where the last move ended, and every event uses the same x of 40.
    int last = y;
    list->MouseDown(mbLeft, {}, 40, y);
    for (int to : moves) {
      list->MouseMove({}, 40, to);
      last = to;
    }
    list->MouseUp(mbLeft, {}, 40, last);
  }
  void TapEntry(TFileListBox* list, int index) { Touch(list, EntryY(list, index)); }

  TMainWindowUnderTest w_;
  TForm_Main& f_;
};

// Both lists show only the regular files ending in .tst, sorted; notes.txt and the directory
// dir.tst are left out.
TEST_F(TestFiles, ListsShowTheTstFilesOfTheProgramsTestFolderSorted) {
  Put("b.tst", "");
  Put("a.tst", "");
  Put("notes.txt", "");
  std::filesystem::create_directory(TestFolder() / "dir.tst");
  ControlOf<TFileListBox>(f_, "FileListBox_Laden")->UpdateFileList();
  EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Laden")->Directory(), w_.ProgramFolder().string() + "/test");
  EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Laden")->Items().Lines(),
            (std::vector<std::string>{"a.tst", "b.tst"}));
  EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->Items().Lines(),
            (std::vector<std::string>{"a.tst", "b.tst"}));
  EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Laden")->Font().PixelHeight(), 25);
}

// Tapping entry 1 loads b.tst, since a.tst sorts first. Each key reaches its own place:
// FLimitSetup=7 sets both FLimitSetup and ForceLimit, CrossHeadOnPress=1 sets HasCrossHead, and
// CamSave1=0 unticks item 1 of CheckGroup_KAMSpeichern while item 0 stays ticked.
TEST_F(TestFiles, TapOnLadenLoadsTheFileSetsItsForceLimitAndCaption) {
  Put("a.tst", "[TestParam]\nL0=1\n");
  Put("b.tst",
      "[TestParam]\nL0=12.5\nS0=3\nCamMeasFunc=2\nFLimitSetup=7\nCamSave1=0\nBorderX=5\nBorderY=33\n"
      "CrossHeadOnPress=1\n");
  // Cleared first, so the check below proves that the load set it.
  MachineOf(f_).Display.StateChanged = false;
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Laden"), 1);

  const TTestParameter p = MachineOf(f_).TestParameters.TestParam;
  EXPECT_EQ(+p.L0, 12.5f);
  EXPECT_EQ(+p.S0, 3.0f);
  EXPECT_EQ(+p.HasCrossHead, 1);
  EXPECT_EQ(MachineOf(f_).ForceLimits.FLimitSetup, 7.0f);
  EXPECT_EQ(MachineOf(f_).ForceLimits.ForceLimit, 7.0f);
  EXPECT_EQ(ControlOf<TRadioGroup>(f_, "RadioGroup_KameraMessFunktion")->ItemIndex(), 2);
  EXPECT_FALSE(ControlOf<TCheckGroup>(f_, "CheckGroup_KAMSpeichern")->Checked(1));
  EXPECT_TRUE(ControlOf<TCheckGroup>(f_, "CheckGroup_KAMSpeichern")->Checked(0));
  EXPECT_EQ(ControlOf<TScrollBar>(f_, "ScrollBar_borderx")->Position(), 5);
  EXPECT_EQ(ControlOf<TScrollBar>(f_, "ScrollBar_bordery")->Position(), 33);
  EXPECT_TRUE(MachineOf(f_).TestParameters.TestParamsValid);
  EXPECT_FALSE(MachineOf(f_).TestParameters.TestParamsFromPC);
  EXPECT_TRUE(MachineOf(f_).Display.StateChanged);
  EXPECT_EQ(ControlOf<TTabSheet>(f_, "TabSheet_Test")->Caption(), "b.tst");
  EXPECT_TRUE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());

  // The green panel for three seconds.
  w_.Loop().AdvanceBy(2999);
  EXPECT_TRUE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());
  w_.Loop().AdvanceBy(1);
  EXPECT_FALSE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());
  EXPECT_FALSE(ControlOf<TTimer>(f_, "Timer_VersuchSpeichern")->Enabled());
}

// The L0=3 under another section is ignored. With no [TestParam] section, every value checked here
// comes back at its default, including all seven ticked items.
TEST_F(TestFiles, AFileWithoutTheSectionLoadsTheDefaults) {
  Put("plain.tst", "[Other]\nL0=3\n");
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Laden"), 0);
  const TTestParameter p = MachineOf(f_).TestParameters.TestParam;
  EXPECT_EQ(+p.L0, 100.0f);
  EXPECT_EQ(+p.ExitF, 50.0f);
  EXPECT_EQ(MachineOf(f_).ForceLimits.ForceLimit, 5.0f);
  EXPECT_EQ(ControlOf<TScrollBar>(f_, "ScrollBar_borderx")->Position(), 20);
  EXPECT_EQ(ControlOf<TScrollBar>(f_, "ScrollBar_bordery")->Position(), 16);
  for (int item = 0; item < 7; ++item)
    EXPECT_TRUE(ControlOf<TCheckGroup>(f_, "CheckGroup_KAMSpeichern")->Checked(item)) << item;
}

// CamMeasFunc=5 and Plotter Evaluation=9 have no item, so both groups fall back to item 0 (the
// camera group from its earlier 1). No exception is raised, and the keys after them are still
// read.
TEST_F(TestFiles, AnOutOfRangeCameraFunctionReadsAsZeroAndTheLoadGoesOn) {
  Put("a.tst", "[TestParam]\nCamMeasFunc=5\nPlotter Evaluation=9\nFLimitSetup=8\nBorderX=4\n");
  ControlOf<TRadioGroup>(f_, "RadioGroup_KameraMessFunktion")->SetItemIndex(1);
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Laden"), 0);
  EXPECT_TRUE(w_.Exceptions.empty());
  EXPECT_EQ(ControlOf<TRadioGroup>(f_, "RadioGroup_KameraMessFunktion")->ItemIndex(), 0);
  EXPECT_EQ(ControlOf<TRadioGroup>(f_, "RadioGroup_Auswertung")->ItemIndex(), 0);
  EXPECT_EQ(MachineOf(f_).ForceLimits.ForceLimit, 8.0f);
  EXPECT_EQ(ControlOf<TScrollBar>(f_, "ScrollBar_borderx")->Position(), 4);
  EXPECT_EQ(ControlOf<TTabSheet>(f_, "TabSheet_Test")->Caption(), "a.tst");
}

TEST_F(TestFiles, ADragOf200PixelsMovesTenEntriesAndLoadsNothing) {
  // Thirty files, f10 to f39; two-digit numbers keep alphabetical order equal to number order.
  for (int i = 0; i < 30; ++i) Put("f" + std::to_string(10 + i) + ".tst", "[TestParam]\nL0=1\n");
  TFileListBox* list = ControlOf<TFileListBox>(f_, "FileListBox_Laden");
  // Going from 300 up to 100 is 200 pixels, which scroll the list by ten entries at 20 pixels
  // each. The release after a drag loads nothing, and TFormMainTestPeer::ScrollList is null again
  // afterwards.
  Touch(list, 300, {290, 250, 180, 100});
  EXPECT_EQ(list->TopIndex(), 10);
  EXPECT_EQ(list->ItemIndex(), -1) << "a drag selects nothing";
  EXPECT_FALSE(MachineOf(f_).TestParameters.TestParamsValid);
  EXPECT_EQ(ControlOf<TTabSheet>(f_, "TabSheet_Test")->Caption(), "Versuch");
  EXPECT_EQ(TFormMainTestPeer::ScrollList(f_), nullptr);
}

TEST_F(TestFiles, ANinePixelJitterIsATap) {
  Put("a.tst", "[TestParam]\nL0=2\n");
  Put("b.tst", "[TestParam]\nL0=3\n");
  TFileListBox* list = ControlOf<TFileListBox>(f_, "FileListBox_Laden");
  const int y = EntryY(list, 1);
  // Moves of up to 9 pixels either way stay a tap, so the list does not scroll and entry 1 loads
  // with L0=3; 10 pixels already counts as a drag, as the last test shows.
  Touch(list, y, {y - 4, y + 9, y - 9});
  EXPECT_EQ(list->TopIndex(), 0);
  const TTestParameter p = MachineOf(f_).TestParameters.TestParam;
  EXPECT_EQ(+p.L0, 3.0f);
}

TEST_F(TestFiles, ADragAtTheTopOfAListThatFitsSelectsNothing) {
  Put("a.tst", "[TestParam]\nL0=2\n");
  TFileListBox* list = ControlOf<TFileListBox>(f_, "FileListBox_Laden");
  const int y = EntryY(list, 0);
  // A 40-pixel drag downward in a list that fits scrolls nowhere, yet still counts as a drag and
  // loads nothing.
  Touch(list, y, {y + 40});
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_FALSE(MachineOf(f_).TestParameters.TestParamsValid);
}

// The text before [TestParam] survives unchanged. The stored float 0.1 is written as
// 0.100000001490116, its exact value to 15 significant digits.
TEST_F(TestFiles, ConfirmWritesThePagesIntoTheChosenFileAndReadsItBack) {
  const auto file = Put("a.tst", "; lab notes\n[Info]\nWho=lab\n\n[TestParam]\nL0=1\n");
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());

  // The pages and the record agree, whoever copies the one into the other.
  ControlOf<TFloatEdit>(f_, "Edit_L0")->SetValue(0.1);
  MachineOf(f_).TestParameters.TestParam.L0 = 0.1f;
  ControlOf<TFloatEdit>(f_, "Edit_FLimitSetup")->SetValue(6);
  MachineOf(f_).ForceLimits.FLimitSetup = 6.0f;
  ControlOf<TRadioGroup>(f_, "RadioGroup_KameraMessFunktion")->SetItemIndex(1);
  ControlOf<TScrollBar>(f_, "ScrollBar_borderx")->SetPosition(7);
  f_.Button_SpeichernBestClick(ControlOf<TButton>(f_, "Button_SpeichernBest"));

  const std::string text = FileText(file);
  // rfind from position 0 can match only at the start, so a result of 0 means the file begins with
  // this text.
  EXPECT_EQ(text.rfind("; lab notes\n[Info]\nWho=lab\n\n[TestParam]\nL0=0.100000001490116\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nCamMeasFunc=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nFLimitSetup=6\n"), std::string::npos);
  EXPECT_NE(text.find("\nBorderX=7\n"), std::string::npos);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_TRUE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());
  EXPECT_TRUE(MachineOf(f_).TestParameters.TestParamsValid) << "the file was read back";
  EXPECT_EQ(MachineOf(f_).ForceLimits.ForceLimit, 6.0f);
  EXPECT_EQ(ControlOf<TTabSheet>(f_, "TabSheet_Test")->Caption(), "Versuch") << "saving keeps the caption";
  // Nothing but the file in the folder: it was replaced whole.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(TestFolder()), {}), 1);
}

// The tap at 0 started the offer, yet the panel runs from the save at 2000 until 5000: it is
// visible at 4999 and hidden at 5000.
TEST_F(TestFiles, ConfirmRunsItsFullThreeSecondsFromTheSave) {
  Put("a.tst", "");
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  w_.Loop().AdvanceBy(2000);
  f_.Button_SpeichernBestClick(ControlOf<TButton>(f_, "Button_SpeichernBest"));
  w_.Loop().AdvanceBy(2999);
  EXPECT_TRUE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());
  w_.Loop().AdvanceBy(1);
  EXPECT_FALSE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());
}

// An offer that is not confirmed lapses after 3000, and its timer stops.
TEST_F(TestFiles, OfferedButtonGoesAfterThreeSeconds) {
  Put("a.tst", "");
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  w_.Loop().AdvanceBy(3000);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_FALSE(ControlOf<TTimer>(f_, "Timer_VersuchSpeichern")->Enabled());
}

// One row: the file name, whether a password hash is set, whether the settings are unlocked, and
// whether the factory button rather than the confirm button must appear.
struct TProtectionCase {
  const char* name;
  const char* file;
  bool passwordSet;
  bool unlocked;
  bool factoryButton;
};

class FactoryProtection : public TestFiles, public ::testing::WithParamInterface<TProtectionCase> {};

TEST_P(FactoryProtection, TapShowsOneOfTheTwoButtons) {
  const TProtectionCase& c = GetParam();
  Put(c.file, "");
  MachineOf(f_).Settings.PasswordHash = c.passwordSet ? PasswordHashing::Make(5) : std::string();
  MachineOf(f_).Pages.SettingsUnlocked = c.unlocked;
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  EXPECT_EQ(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible(), c.factoryButton);
  EXPECT_EQ(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible(), !c.factoryButton);
}

// A name starting with _ or $ is protected only while a password is set and the settings are
// locked. The same marks inside a name, as in my_$.tst, protect nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FactoryProtection,
                         ::testing::Values(TProtectionCase{"UnderscoreLocked", "_steel.tst", true, false, true},
                                           TProtectionCase{"DollarLocked", "$alu.tst", true, false, true},
                                           TProtectionCase{"Unlocked", "_steel.tst", true, true, false},
                                           TProtectionCase{"NoPassword", "_steel.tst", false, false, false},
                                           TProtectionCase{"MarkInside", "my_$.tst", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TestFiles, TappingAnotherFileSwapsTheButtons) {
  Put("_f.tst", "");
  Put("a.tst", "");
  MachineOf(f_).Settings.PasswordHash = PasswordHashing::Make(5);
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);  // "_f.tst" sorts first
  ASSERT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 1);
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
}

// The offer made while no password was set is checked again on the click. With a hash now set, the
// file keeps its bytes and the factory button replaces the confirm button.
TEST_F(TestFiles, ConfirmChecksTheProtectionAgainAtTheMomentOfWriting) {
  const auto file = Put("_f.tst", "[TestParam]\nL0=1\n");
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);  // no password yet: offered
  ASSERT_TRUE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  MachineOf(f_).Settings.PasswordHash = PasswordHashing::Make(5);  // a load of the settings set one meanwhile
  f_.Button_SpeichernBestClick(ControlOf<TButton>(f_, "Button_SpeichernBest"));
  EXPECT_EQ(FileText(file), "[TestParam]\nL0=1\n");
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
}

// A press on b.tst that turns into a drag leaves ItemIndex at -1 but keeps the earlier offer. The
// click therefore still writes a.tst while b.tst keeps its bytes, so the written file does not
// come from ItemIndex.
TEST_F(TestFiles, ADragNeverChangesWhichFileTheButtonWrites) {
  const auto a = Put("a.tst", "[TestParam]\nL0=1\n");
  const auto b = Put("b.tst", "[TestParam]\nL0=1\n");
  TFileListBox* list = ControlOf<TFileListBox>(f_, "FileListBox_Speichern");
  TapEntry(list, 0);
  const int y = EntryY(list, 1);
  Touch(list, y, {y + 30});  // pressed on "b.tst", then dragged
  EXPECT_EQ(list->ItemIndex(), -1);
  f_.Button_SpeichernBestClick(ControlOf<TButton>(f_, "Button_SpeichernBest"));
  EXPECT_NE(FileText(a), "[TestParam]\nL0=1\n");
  EXPECT_EQ(FileText(b), "[TestParam]\nL0=1\n");
}

// With no tap since start-up nothing is offered, so the click writes nothing and shows no panel.
TEST_F(TestFiles, ConfirmWithNothingChosenDoesNothing) {
  Put("a.tst", "x");
  f_.Button_SpeichernBestClick(ControlOf<TButton>(f_, "Button_SpeichernBest"));
  EXPECT_EQ(FileText(TestFolder() / "a.tst"), "x");
  EXPECT_FALSE(ControlOf<TPanel>(f_, "Panel_DateiAktivitaet")->Visible());
}

// link.tst is a symbolic link inside the folder to a file outside it. It is listed, but the load
// and the offer are both refused, each with a message, the first naming the link, and the target
// keeps its bytes.
TEST_F(TestFiles, ALinkOutOfTheFolderIsRefusedWithAMessage) {
  const std::filesystem::path outside = w_.WorkDir() / "outside.tst";
  std::ofstream(outside) << "[TestParam]\nL0=9\n";
  std::filesystem::create_symlink(outside, TestFolder() / "link.tst");
  ControlOf<TFileListBox>(f_, "FileListBox_Laden")->UpdateFileList();
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->UpdateFileList();
  ASSERT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Laden")->Items().Count(), 1);

  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Laden"), 0);
  EXPECT_FALSE(MachineOf(f_).TestParameters.TestParamsValid);
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  ASSERT_EQ(w_.Messages.size(), 2u);
  EXPECT_NE(w_.Messages[0].find("link.tst"), std::string::npos) << w_.Messages[0];
  EXPECT_EQ(FileText(outside), "[TestParam]\nL0=9\n");
}

// The list still names a.tst after its removal. The tap neither loads nor offers it, and the
// refused offer does not recreate the file.
TEST_F(TestFiles, AFileGoneSinceTheListWasReadIsNeitherLoadedNorCreated) {
  Put("a.tst", "");
  std::filesystem::remove(TestFolder() / "a.tst");
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Laden"), 0);
  EXPECT_FALSE(MachineOf(f_).TestParameters.TestParamsValid);
  TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_FALSE(std::filesystem::exists(TestFolder() / "a.tst"));
}

// A tap that chooses nothing withdraws the earlier offer: the confirm
// button can never write a file other than the one the list shows.
TEST_F(TestFiles, ARefusedOrVanishedTapWithdrawsTheEarlierOffer) {
  // Runs twice: once with b.tst as a link out of the folder (refused) and once as a file removed
  // after listing (vanished). The link is made before Put so that Put's refresh lists it.
  for (const bool vanished : {false, true}) {
    SCOPED_TRACE(vanished ? "vanished" : "refused");
    if (!vanished) {
      std::ofstream(w_.WorkDir() / "elsewhere.tst") << "y";
      std::filesystem::create_symlink(w_.WorkDir() / "elsewhere.tst", TestFolder() / "b.tst");
    }
    const std::filesystem::path earlier = Put("a.tst", "x");
    if (vanished) {
      Put("b.tst", "");
      std::filesystem::remove(TestFolder() / "b.tst");
    }
    ASSERT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->Items().Count(), 2);
    TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 0);
    ASSERT_TRUE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
    TapEntry(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"), 1);
    EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
    EXPECT_FALSE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
    EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->ItemIndex(), -1);
    f_.Button_SpeichernBestClick(ControlOf<TButton>(f_, "Button_SpeichernBest"));
    EXPECT_EQ(FileText(earlier), "x");
    // Removing both names, the link itself rather than its target, empties the folder for the
    // second pass.
    for (const char* name : {"a.tst", "b.tst"}) std::filesystem::remove(TestFolder() / name);
  }
}

// Press and release 10 px apart with no motion event between: a drag.
TEST_F(TestFiles, AReleaseTenPixelsFromItsPressSelectsNothing) {
  Put("a.tst", "[TestParam]\nL0=7\n");
  const int y = EntryY(ControlOf<TFileListBox>(f_, "FileListBox_Laden"), 0);
  // No move event comes between press and release, yet the 10-pixel distance alone makes a drag:
  // vertically here, and horizontally from x 40 to 50 in the Speichern list below.
  ControlOf<TFileListBox>(f_, "FileListBox_Laden")->MouseDown(mbLeft, {}, 40, y);
  ControlOf<TFileListBox>(f_, "FileListBox_Laden")->MouseUp(mbLeft, {}, 40, y + 10);
  EXPECT_FALSE(MachineOf(f_).TestParameters.TestParamsValid);
  EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Laden")->ItemIndex(), -1);
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->MouseDown(mbLeft, {}, 40, y);
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->MouseUp(mbLeft, {}, 50, y);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_EQ(ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->ItemIndex(), -1);
}

}  // namespace

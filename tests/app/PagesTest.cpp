/*
 * Tests how the main window switches pages: which of PageControl1's five tabs are visible, which
 * page is active, and whether the number pad shows after the setup, password, ready, cancel and
 * test-setup buttons. The Pages fixture builds the window already shown, with its pad. Each test
 * calls the form's handlers directly, then reads the machine state through MachineOf and the
 * controls by name through ControlOf. Whether the pad's OnKeyEnter is set tells whether Ret will
 * check a password. Further tests cover entries the hash refuses, the factory-file button waiting
 * for a password, the state-change mark set by camera controls, and saved pictures.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/window/main_Controls.h"
#include "platform/PasswordHash.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/PictureSaver.h"
#include "widgets/numkeypad2.h"

namespace {

using apptest::TMainWindowUnderTest;

// The window shown (so the focus can move) with its number pad, as the
// program entry makes them.
class Pages : public ::testing::Test {
 protected:
  // Timers do not run on their own, so time moves only through w_.Loop().AdvanceBy. f_ is a
  // reference into w_, and it works only because w_ is declared before f_: members are initialised
  // in declaration order.
  Pages() : w_({.RunTimers = false}), f_(w_.F()) {
    // The pad is handed to the form before Show, so it is already in place when the handlers under
    // test open the password page.
    pad_ = new TForm_NumKeypad(&w_.Application());
    f_.SetNumKeypad(pad_);
    f_.Show();
  }

  std::array<bool, 5> Tabs() const {
    std::array<bool, 5> tabs{};
    // Reads tabs 0 to 4 in index order, the same order as TTabsCase::tabs lists them, so the two
    // arrays compare element by element.
    for (int i = 0; i < 5; ++i) tabs[i] = ControlOf<TPageControl>(f_, "PageControl1")->Pages(i)->TabVisible();
    return tabs;
  }
  // Only the hash of the number is stored. SettingsUnlocked is a separate flag, and only an
  // accepted entry sets it.
  void SetPassword(int password) { MachineOf(f_).Settings.PasswordHash = PasswordHashing::Make(password); }
  // Types the digits on the pad and presses its Ret, as the operator does.
  void TypeOnPad(const std::string& digits) {
    // An empty string sends only Ret, which re-checks whatever the edit already holds (used at the
    // end of the memory-cap test).
    for (char c : digits) pad_->KeyPressed(c);
    pad_->KeyPressed(TForm_NumKeypad::KeyReturn);
  }

  TMainWindowUnderTest w_;
  TForm_Main& f_;
  TForm_NumKeypad* pad_ = nullptr;
};

using TStep = std::function<void(TForm_Main&)>;

// One parameter row: the steps run in order from start-up, then the expected tab visibility, the
// ActivePageIndex and the pad's visibility. name becomes the test's name through the lambda given
// to INSTANTIATE_TEST_SUITE_P.
struct TTabsCase {
  const char* name;
  bool passwordSet;
  std::vector<TStep> steps;
  std::array<bool, 5> tabs;  // Diagnose, Passwortabfrage, Einstellungen, Versuch, Versuchsdaten
  // Index into PageControl1 in the tabs' order, so 3 is Versuch and 4 is Versuchsdaten.
  int shown;
  bool padShown;
};

// Each step calls a handler directly, with the named control as its sender, rather than simulating
// a click.
const TStep Einstellungen = [](TForm_Main& f) { f.Button_SetupClick(ControlOf<TButton>(f, "Button_Setup")); };
// Writes 4711 straight into the edit and calls the pad's Ret handler, skipping the typing. It only
// succeeds because the test body stored the hash of 4711 when passwordSet is true.
const TStep RightPassword = [](TForm_Main& f) {
  ControlOf<TIntEdit>(f, "Edit_Passwort")->SetText("4711");
  f.PasswordEntered(TFormMainTestPeer::Form_NumKeyPad(f));
};
const TStep Fertig = [](TForm_Main& f) { f.Button_SetupReadyClick(ControlOf<TButton>(f, "Button_SetupReady")); };
const TStep Abbrechen = [](TForm_Main& f) { f.Button_CancelClick(ControlOf<TButton>(f, "Button_Cancel")); };
const TStep Versuchsbedingungen = [](TForm_Main& f) {
  f.Button_TestSetupClick(ControlOf<TButton>(f, "Button_TestSetup"));
};
const TStep OK = [](TForm_Main& f) { f.Button_TestSetupOKClick(ControlOf<TButton>(f, "Button_TestSetupOK")); };

class PageTabSets : public Pages, public ::testing::WithParamInterface<TTabsCase> {};

TEST_P(PageTabSets, TabsPageAndPadAfterTheButtons) {
  const TTabsCase& c = GetParam();
  if (c.passwordSet) SetPassword(4711);
  for (const TStep& step : c.steps) step(f_);
  EXPECT_EQ(Tabs(), c.tabs);
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePageIndex(), c.shown);
  EXPECT_EQ(pad_->Visible(), c.padShown);
}

// For example, Einstellungen with a password shows only Passwortabfrage and Versuch, on page 1,
// with the pad shown. Without a password (the last row) it goes straight to page 2. AndAfterItsOK
// shows that the Einstellungen tab stays visible after OK while page 3 becomes active.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTabSets,
    ::testing::Values(
        TTabsCase{"StartUp", true, {}, {true, false, false, true, false}, 3, false},
        TTabsCase{"Einstellungen", true, {Einstellungen}, {false, true, false, true, false}, 1, true},
        TTabsCase{"AcceptedPassword", true, {Einstellungen, RightPassword}, {false, false, true, true, false}, 2, true},
        TTabsCase{"Fertig", true, {Einstellungen, RightPassword, Fertig}, {true, false, false, true, false}, 0, false},
        TTabsCase{"Abbrechen", true, {Einstellungen, Abbrechen}, {true, false, false, true, false}, 0, false},
        TTabsCase{"Versuchsbedingungen", true, {Versuchsbedingungen}, {false, false, false, false, true}, 4, true},
        TTabsCase{"OK", true, {Versuchsbedingungen, OK}, {true, false, false, true, false}, 3, false},
        TTabsCase{"SettingsTabStaysThroughTheTestSetup", true, {Einstellungen, RightPassword, Versuchsbedingungen},
                  {false, false, true, false, true}, 4, true},
        TTabsCase{"AndAfterItsOK", true, {Einstellungen, RightPassword, Versuchsbedingungen, OK},
                  {true, false, true, true, false}, 3, false},
        TTabsCase{"NoPasswordOpensTheSettingsAtOnce", false, {Einstellungen}, {false, false, true, true, false}, 2,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening the password page focuses the edit, arms Ret and places the pad at (1,1). After an
// accepted entry, Ret is disarmed, but the pad stays visible on the settings page.
TEST_F(Pages, PasswordTypedOnThePadOpensTheSettings) {
  SetPassword(4711);
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  EXPECT_EQ(f_.ActiveControl(), ControlOf<TIntEdit>(f_, "Edit_Passwort"));
  EXPECT_TRUE(static_cast<bool>(pad_->OnKeyEnter)) << "Ret checks the password";
  EXPECT_EQ(pad_->Left(), 1);
  EXPECT_EQ(pad_->Top(), 1);
  TypeOnPad("4711");
  EXPECT_TRUE(MachineOf(f_).Pages.SettingsUnlocked);
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f_, "TabSheet_setup"));
  EXPECT_FALSE(static_cast<bool>(pad_->OnKeyEnter));
  EXPECT_TRUE(pad_->Visible());
}

// The stale "99" must be gone on opening. Text holds the digits, while DisplayText shows one star
// per digit.
TEST_F(Pages, TheEntryIsMaskedAndClearedOnEveryOpening) {
  SetPassword(4711);
  ControlOf<TIntEdit>(f_, "Edit_Passwort")->SetText("99");
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  EXPECT_EQ(ControlOf<TIntEdit>(f_, "Edit_Passwort")->Text(), "");
  pad_->KeyPressed('1');
  pad_->KeyPressed('2');
  EXPECT_EQ(ControlOf<TIntEdit>(f_, "Edit_Passwort")->DisplayText(), "**");
}

// A refused entry keeps "1234" in the edit. The test therefore empties it before typing again, so
// the second attempt is not appended to the first.
TEST_F(Pages, AWrongNumberLeavesThePasswordPageAndEachRetTriesAgain) {
  SetPassword(4711);
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  TypeOnPad("1234");
  EXPECT_FALSE(MachineOf(f_).Pages.SettingsUnlocked);
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(),
            ControlOf<TTabSheet>(f_, "TabSheet_ConfigPassword"));
  EXPECT_TRUE(pad_->Visible());
  EXPECT_TRUE(static_cast<bool>(pad_->OnKeyEnter));
  EXPECT_EQ(ControlOf<TIntEdit>(f_, "Edit_Passwort")->Text(), "1234");

  ControlOf<TIntEdit>(f_, "Edit_Passwort")->SetText("");
  TypeOnPad("4711");
  EXPECT_TRUE(MachineOf(f_).Pages.SettingsUnlocked);
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f_, "TabSheet_setup"));
}

// An entry the hash cannot judge (a form costlier than the program's own,
// or a hash short of memory) never opens the settings: it is refused with a
// message that says how to get back in, and the password page stays.
bool RefusedWithTheWayBackIn(TForm_Main& f) {
  // Returns true only when the Ret handler throws std::runtime_error and its text names both
  // kx.ini and Password=. No throw gives false. Any other exception type propagates out of the
  // test.
  try {
    f.PasswordEntered(TFormMainTestPeer::Form_NumKeyPad(f));
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    return text.find("kx.ini") != std::string::npos && text.find("Password=") != std::string::npos;
  }
  return false;
}

// All three must hold: not unlocked, the password page active, and the settings tab hidden.
bool StillLockedOnThePasswordPage(TForm_Main& f) {
  return !MachineOf(f).Pages.SettingsUnlocked &&
         ControlOf<TPageControl>(f, "PageControl1")->ActivePage() == ControlOf<TTabSheet>(f, "TabSheet_ConfigPassword") &&
         !ControlOf<TTabSheet>(f, "TabSheet_setup")->TabVisible();
}

TEST_F(Pages, AFormCostlierThanTheOwnIsRefusedAtTheEntryWithTheWayBackIn) {
  // A hand-written hash string, not one made by PasswordHashing::Make; the entry 4711 is judged
  // against it.
  MachineOf(f_).Settings.PasswordHash = "$y$jFT$abcdefghijklmnopqrstu.$" + std::string(43, 'A');
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  ControlOf<TIntEdit>(f_, "Edit_Passwort")->SetText("4711");
  EXPECT_TRUE(RefusedWithTheWayBackIn(f_));
  EXPECT_TRUE(StillLockedOnThePasswordPage(f_));
  // A refused entry leaves Ret armed, so the operator can retry without reopening the page.
  EXPECT_TRUE(static_cast<bool>(pad_->OnKeyEnter)) << "Ret may try again";
}

TEST_F(Pages, AHashShortOfMemoryNeverOpensTheSettings) {
  SetPassword(4711);
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  ControlOf<TIntEdit>(f_, "Edit_Passwort")->SetText("4711");
  // 4u << 20 is 4,194,304 bytes. Both checks run inside the cap, and the lambda's combined result
  // is what the cap call returns.
  EXPECT_TRUE(RunWithAddressSpaceCap(4u << 20, [&] {
    return RefusedWithTheWayBackIn(f_) && StillLockedOnThePasswordPage(f_);
  }));
  // The edit still holds 4711 from before the cap, so Ret alone retries the same entry.
  TypeOnPad("");  // with memory enough, the same entry opens them
  EXPECT_TRUE(MachineOf(f_).Pages.SettingsUnlocked);
}

// One wrong digit, then Cancel: the flag stays false, Diagnose becomes active, and the pad hides
// with Ret disarmed.
TEST_F(Pages, AbbrechenReturnsToDiagnoseStillLocked) {
  SetPassword(4711);
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  TypeOnPad("1");
  f_.Button_CancelClick(ControlOf<TButton>(f_, "Button_Cancel"));
  EXPECT_FALSE(MachineOf(f_).Pages.SettingsUnlocked);
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f_, "TabSheet_DiaGNOSTIC"));
  EXPECT_FALSE(pad_->Visible());
  EXPECT_FALSE(static_cast<bool>(pad_->OnKeyEnter));
}

// SettingsUnlocked survives Ready, so the second Setup click skips the password page and keeps its
// tab hidden.
TEST_F(Pages, OnceAcceptedTheSettingsOpenDirectlyUntilTheEnd) {
  SetPassword(4711);
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  TypeOnPad("4711");
  f_.Button_SetupReadyClick(ControlOf<TButton>(f_, "Button_SetupReady"));
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f_, "TabSheet_setup"));
  EXPECT_FALSE(ControlOf<TTabSheet>(f_, "TabSheet_ConfigPassword")->TabVisible());
}

// StateChanged is cleared before OK, so the last check sees only the mark that OK sets.
TEST_F(Pages, TheOKButtonShowsOnlyWhileTheTestSetupIsOpen) {
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_TestSetupOK")->Visible());
  f_.Button_TestSetupClick(ControlOf<TButton>(f_, "Button_TestSetup"));
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_TestSetupOK")->Visible());
  EXPECT_FALSE(static_cast<bool>(pad_->OnKeyEnter));
  MachineOf(f_).Display.StateChanged = false;
  f_.Button_TestSetupOKClick(ControlOf<TButton>(f_, "Button_TestSetupOK"));
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_TestSetupOK")->Visible());
  EXPECT_TRUE(MachineOf(f_).Display.StateChanged);
}

TEST_F(Pages, FactoryReleaseReturnsToTheTestSetupAndThenOffersTheFile) {
  // The file goes into the program folder's test directory, and UpdateFileList is needed so the
  // list box sees it before index 0 is selected.
  std::ofstream(w_.ProgramFolder() / "test" / "_steel.tst") << "[TestParam]\nL0=1\n";
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->UpdateFileList();
  SetPassword(4711);
  f_.Button_TestSetupClick(ControlOf<TButton>(f_, "Button_TestSetup"));
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->SetItemIndex(0);
  f_.FileListBox_SpeichernClick(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"));
  ASSERT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());

  f_.Button_WerksdateiClick(ControlOf<TButton>(f_, "Button_Werksdatei"));
  // The factory button stops the save timer and asks for the password first. Advancing the loop by
  // 5000 ms shows that nothing continues without it.
  EXPECT_FALSE(ControlOf<TTimer>(f_, "Timer_VersuchSpeichern")->Enabled());
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(),
            ControlOf<TTabSheet>(f_, "TabSheet_ConfigPassword"));
  w_.Loop().AdvanceBy(5000);
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible()) << "it waits for the password";

  TypeOnPad("4711");
  EXPECT_TRUE(MachineOf(f_).Pages.SettingsUnlocked);
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f_, "TabSheet_TestSetup"));
  EXPECT_FALSE(ControlOf<TTabSheet>(f_, "TabSheet_setup")->TabVisible());

  // Once unlocked, the same file selection offers Button_SpeichernBest instead of the factory
  // button.
  f_.FileListBox_SpeichernClick(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"));
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_SpeichernBest")->Visible());
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
}

// Cancel after the factory button leaves it waiting. The next accepted password, even one entered
// through the setup button on Diagnose, returns to the test setup instead of the settings.
TEST_F(Pages, AWaitingFactoryButtonTakesTheNextAcceptedPasswordBackToTheTestSetup) {
  std::ofstream(w_.ProgramFolder() / "test" / "_steel.tst") << "";
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->UpdateFileList();
  SetPassword(4711);
  f_.Button_TestSetupClick(ControlOf<TButton>(f_, "Button_TestSetup"));
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->SetItemIndex(0);
  f_.FileListBox_SpeichernClick(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"));
  f_.Button_WerksdateiClick(ControlOf<TButton>(f_, "Button_Werksdatei"));
  f_.Button_CancelClick(ControlOf<TButton>(f_, "Button_Cancel"));
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());

  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));  // "Einstellungen" on "Diagnose"
  TypeOnPad("4711");
  EXPECT_EQ(ControlOf<TPageControl>(f_, "PageControl1")->ActivePage(), ControlOf<TTabSheet>(f_, "TabSheet_TestSetup"));
  EXPECT_FALSE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
}

TEST_F(Pages, CameraControlsMarkTheStateChanged) {
  // Each change is run starting from a cleared StateChanged. The radio item toggles between 1 and
  // 2, so it always differs from the current one, and each scroll bar moves by one.
  const std::vector<std::function<void()>> changes = {
      [&] { f_.CheckGroup_KAMSpeichernItemClick(ControlOf<TCheckGroup>(f_, "CheckGroup_KAMSpeichern"), 2); },
      [&] { f_.CheckGroup_KAMSpeichernClick(ControlOf<TCheckGroup>(f_, "CheckGroup_KAMSpeichern")); },
      [&] {
        ControlOf<TRadioGroup>(f_, "RadioGroup_KameraMessFunktion")
            ->SetItemIndex(ControlOf<TRadioGroup>(f_, "RadioGroup_KameraMessFunktion")->ItemIndex() == 1 ? 2 : 1);
      },
      [&] {
        ControlOf<TScrollBar>(f_, "ScrollBar_borderx")
            ->SetPosition(ControlOf<TScrollBar>(f_, "ScrollBar_borderx")->Position() + 1);
      },
      [&] {
        ControlOf<TScrollBar>(f_, "ScrollBar_bordery")
            ->SetPosition(ControlOf<TScrollBar>(f_, "ScrollBar_bordery")->Position() + 1);
      },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    MachineOf(f_).Display.StateChanged = false;
    changes[i]();
    // The index is streamed out so a failure names which change missed its mark.
    EXPECT_TRUE(MachineOf(f_).Display.StateChanged) << i;
  }
}

}  // namespace

namespace {

// Pictures of what these pages put on the screen, kept beside the test for a look.
void SavePicture(TForm_Main& f, const std::string& name) {
  // The bitmap has the form's client size. The form paints into its canvas, and an overload from
  // PictureSaver.h, chosen by the bitmap argument, writes it under KX_ARTEFACT_DIR.
  TBitmap bitmap(f.ClientWidth(), f.ClientHeight());
  f.PaintForm(bitmap.Canvas());
  SavePicture(bitmap, KX_ARTEFACT_DIR, name);
}

// The first picture shows two masked digits. The second shows the test setup with two files listed
// and item 0 selected, which makes the factory button visible.
TEST_F(Pages, PicturesOfThePasswordPageAndTheFactoryButton) {
  SetPassword(4711);
  f_.Button_SetupClick(ControlOf<TButton>(f_, "Button_Setup"));
  pad_->KeyPressed('1');
  pad_->KeyPressed('2');
  SavePicture(f_, "kx_password_page");

  std::ofstream(w_.ProgramFolder() / "test" / "_steel.tst") << "";
  std::ofstream(w_.ProgramFolder() / "test" / "probe.tst") << "";
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->UpdateFileList();
  f_.Button_CancelClick(ControlOf<TButton>(f_, "Button_Cancel"));
  f_.Button_TestSetupClick(ControlOf<TButton>(f_, "Button_TestSetup"));
  ControlOf<TPageControl>(f_, "PageControl_Versuchsdaten")
      ->SetActivePage(ControlOf<TTabSheet>(f_, "TabSheet_VD_Speichern"));
  ControlOf<TFileListBox>(f_, "FileListBox_Speichern")->SetItemIndex(0);
  f_.FileListBox_SpeichernClick(ControlOf<TFileListBox>(f_, "FileListBox_Speichern"));
  SavePicture(f_, "kx_factory_button");
  EXPECT_TRUE(ControlOf<TButton>(f_, "Button_Werksdatei")->Visible());
}

}  // namespace

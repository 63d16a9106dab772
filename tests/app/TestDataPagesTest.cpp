// The test-data pages "Versuchsdaten": the record into the pages and back
// with the radio groups' cascade, the edits L0 and S0 that reach the record
// on every key, and the number pad per tab.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"
#include "widgets/numkeypad2.h"

namespace {

class TestDataPages : public ::testing::Test {
 protected:
  // Advances the window's loop by 10 before each test body, so every test starts from the state
  // the window reaches after start-up; gtest builds a fresh fixture, and so a fresh window, for
  // each test.
  TestDataPages() { window.Loop().AdvanceBy(10); }
  TForm_Main& F() { return window.F(); }
  apptest::TMainWindowUnderTest window{{.RunTimers = false}};
};

// The unary + here and below turns each record field into a plain value before EXPECT_EQ takes its
// arguments by reference.
TEST_F(TestDataPages, StartUpSetsTheSpecimenTo100) {
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.L0, 100.0f);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.S0, 100.0f);
}

// One row of the refresh table: the start-drive group's selection before the refresh, the three
// record fields written before TestParamsToGui, and the items the three groups must show
// afterwards.
struct TRefreshCase {
  const char* name;
  int startItemBefore;  // RadioGroup_StartDriveStatus before the refresh
  std::int32_t startDrive, driveBack, testMode;  // the record
  // expected
  int startItem, driveBackItem, modeItem;
};

// gtest finds this overload by argument lookup and prints a failing case by its name instead of
// its raw bytes.
void PrintTo(const TRefreshCase& c, std::ostream* os) { *os << c.name; }

class TestDataRefresh : public TestDataPages, public ::testing::WithParamInterface<TRefreshCase> {};

// Runs the record through TestParamsToGui and back through TestParamsFromGui. After the round trip
// each record field equals the item its group shows, so a value no item stands for comes back as
// the item chosen for it: start drive 7 becomes 0, and a negative test mode becomes -1.
TEST_P(TestDataRefresh, SelectionsFollowTheRecordAndOnlyAChangedStartDriveOverridesTheMode) {
  const TRefreshCase& c = GetParam();
  ControlOf<TRadioGroup>(F(), "RadioGroup_StartDriveStatus")->SetItemIndex(c.startItemBefore);
  // The mode group is cleared to -1, so any item seen afterwards was chosen by the refresh itself.
  ControlOf<TRadioGroup>(F(), "RadioGroup_ControlMode")->SetItemIndex(-1);
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.StartDriveMode = static_cast<TTestDriveMode>(c.startDrive);
  p.DriveBack = static_cast<TDriveBackState>(c.driveBack);
  p.TestMode = static_cast<TTestMode>(c.testMode);
  F().TestParamsToGui();
  EXPECT_TRUE(window.Exceptions.empty());
  EXPECT_EQ(ControlOf<TRadioGroup>(F(), "RadioGroup_StartDriveStatus")->ItemIndex(), c.startItem);
  EXPECT_EQ(ControlOf<TRadioGroup>(F(), "RadioGroup_DriveBack")->ItemIndex(), c.driveBackItem);
  EXPECT_EQ(ControlOf<TRadioGroup>(F(), "RadioGroup_ControlMode")->ItemIndex(), c.modeItem);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.TestMode, c.testMode);  // the record keeps its value until OK

  F().TestParamsFromGui();  // OK stores what the pages show
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.TestMode, c.modeItem);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.StartDriveMode, c.startItem);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.DriveBack, c.driveBackItem);
}

// Read across the rows, only a start-drive selection that changes to item 0 overrides the mode
// with item 2, whether it comes from -1, 2 or 1. Staying at 0, or moving from 0 to 1, leaves the
// mode at the record's item.
INSTANTIATE_TEST_SUITE_P(
    Table, TestDataRefresh,
    ::testing::Values(
        // the first refresh after start-up: none -> item 0 selects "Kolbengeschw."
        TRefreshCase{"FirstRefreshSelectsPistonSpeed", -1, tdmManual, dbsNo, tmControlVRVA, 0, 0, 2},
        TRefreshCase{"UnchangedStartDriveKeepsTheMode", 0, tdmManual, dbsNo, tmControlVRVA, 0, 0, 0},
        TRefreshCase{"OtherStartDriveKeepsTheMode", 0, tdmClose, dbsYes, tmControlVK, 1, 2, 1},
        TRefreshCase{"BackToManualSelectsPistonSpeed", 2, tdmManual, dbsSaveStartpos, tmControlVK, 0, 1, 2},
        TRefreshCase{"TestModeFourShowsStrain", 1, tdmClose, dbsNo, 4, 1, 0, 1},
        // values no item stands for: the first item, never an error
        TRefreshCase{"StartDriveOutOfRange", 1, 7, dbsNo, tmControlVK, 0, 0, 2},
        TRefreshCase{"DriveBackOutOfRange", 1, tdmClose, -5, tmControlVK, 1, 0, 1},
        TRefreshCase{"NegativeTestModeSelectsNoItem", 1, tdmClose, dbsNo, -2, 1, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A nonzero ExitF ticks its box, while a zero Exits leaves it unticked even though its edit holds
// 12. HasCrossHead 256 shows unticked and is stored back as 0. These edits show four decimals, so
// 37.6 reads 37.6000.
TEST_F(TestDataPages, EndLimitsZeroingAndLabelsComeFromTheRecord) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.ExitF = -5.0f;
  p.Exits = 0.0f;
  p.Sets0 = true;
  p.DriveBack = dbsNo;
  p.TestMode = tmControlVK;
  p.HasCrossHead = 256;
  p.DriveBackSpeed = 37.6f;
  ControlOf<TFloatEdit>(F(), "Edit_Exits")->SetValue(12.0);
  F().TestParamsToGui();
  EXPECT_TRUE(ControlOf<TCheckBox>(F(), "CheckBox_ExitF")->Checked());
  EXPECT_EQ(ControlOf<TFloatEdit>(F(), "Edit_ExitF")->Text(), "-5.0000");
  EXPECT_FALSE(ControlOf<TCheckBox>(F(), "CheckBox_Exits")->Checked());
  EXPECT_TRUE(ControlOf<TFloatEdit>(F(), "Edit_Sets0")->Visible());
  EXPECT_FALSE(ControlOf<TLabel>(F(), "Label_VR_Setpoint")->Enabled());
  EXPECT_FALSE(ControlOf<TLabel>(F(), "Label_DriveBackSpeed")->Enabled());
  EXPECT_FALSE(ControlOf<TCheckBox>(F(), "CheckBox_HasCrossHead")->Checked());
  EXPECT_EQ(ControlOf<TFloatEdit>(F(), "Edit_DriveBackSpeed")->Text(), "37.6000");

  ControlOf<TCheckBox>(F(), "CheckBox_Exits")->SetChecked(false);
  ControlOf<TFloatEdit>(F(), "Edit_Exits")->SetValue(12.0);
  F().TestParamsFromGui();
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.Exits, 0.0f);  // an unticked box gives 0 whatever its edit holds
  // ExitF keeps -5 because its box stayed ticked from the refresh above.
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.ExitF, -5.0f);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.HasCrossHead, 0);

  // visible in the form; hidden once its box changes to unticked, then following it
  p.Sets0 = false;
  F().TestParamsToGui();
  EXPECT_FALSE(ControlOf<TFloatEdit>(F(), "Edit_Sets0")->Visible());
  p.Sets0 = true;
  F().TestParamsToGui();
  EXPECT_TRUE(ControlOf<TFloatEdit>(F(), "Edit_Sets0")->Visible());
}

// The record follows each SetText without a TestParamsFromGui call. An empty or unreadable text
// gives 0, and a comma serves as the decimal point, so 120,5 gives 120.5.
TEST_F(TestDataPages, L0AndS0FollowTheirEditsOnEveryKey) {
  TFloatEdit* l0 = ControlOf<TFloatEdit>(F(), "Edit_L0");
  const struct {
    const char* text;
    float l0;
  } keys[] = {{"", 0.0f}, {"1", 1.0f}, {"12", 12.0f}, {"120", 120.0f}, {"120,5", 120.5f}, {"x", 0.0f}};
  for (const auto& k : keys) {
    l0->SetText(k.text);
    EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.L0, k.l0) << '"' << k.text << '"';
  }
  ControlOf<TFloatEdit>(F(), "Edit_S0")->SetValue(78.5);
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.S0, 78.5f);
}

// One row of the pad table: the tab's caption, whether Sets0 is ticked, the control expected to
// hold the focus, and whether the pad must be visible after the tab change.
struct TPadCase {
  const char* tab;
  bool sets0Ticked;
  const char* focused;  // nullptr: the focus does not move
  bool padShown;
};

// Appends unticked so the two Nullsetzen rows print apart.
void PrintTo(const TPadCase& c, std::ostream* os) { *os << c.tab << (c.sets0Ticked ? "" : " unticked"); }

// The number pad on screen over the test-data page, as the operator sees it.
class PadOnScreen : public TestDataPages {
 protected:
  // The pad and the form are linked both ways, the pad's TargetForm to the main form and the form
  // to the pad, before the form is shown.
  PadOnScreen() {
    pad = new TForm_NumKeypad(&window.Application());
    pad->TargetForm = &F();
    F().SetNumKeypad(pad);
    // the test-data page on screen, as the operator sees it
    F().Show();
    ControlOf<TPageControl>(F(), "PageControl1")->SetActivePage(ControlOf<TTabSheet>(F(), "TabSheet_TestSetup"));
  }
  TForm_NumKeypad* pad = nullptr;
};

class TestDataPad : public PadOnScreen, public ::testing::WithParamInterface<TPadCase> {};

// Sets0 is first set true and refreshed, so a false row is a change from ticked to unticked, which
// is the case that hides Edit_Sets0.
TEST_P(TestDataPad, TheTabChoosesThePadAndTheFocusedEdit) {
  const TPadCase& c = GetParam();
  MachineOf(F()).TestParameters.TestParam.Sets0 = true;
  F().TestParamsToGui();
  MachineOf(F()).TestParameters.TestParam.Sets0 = c.sets0Ticked;  // unticked after ticked: its edit is hidden
  F().TestParamsToGui();
  // The focus is cleared and the pad is set to the opposite of the expected state, so the checks
  // below pass only if the tab-change handler set both; a row expecting the pad shown starts with
  // it hidden.
  F().SetActiveControl(nullptr);
  pad->SetVisible(!c.padShown);
  TTabSheet* tab = nullptr;
  // Finds the tab by its caption; the ASSERT below ends the test if no page carries it.
  for (int i = 0; i < ControlOf<TPageControl>(F(), "PageControl_Versuchsdaten")->PageCount(); ++i) {
    if (ControlOf<TPageControl>(F(), "PageControl_Versuchsdaten")->Pages(i)->Caption() == c.tab)
      tab = ControlOf<TPageControl>(F(), "PageControl_Versuchsdaten")->Pages(i);
  }
  ASSERT_NE(tab, nullptr) << c.tab;
  ControlOf<TPageControl>(F(), "PageControl_Versuchsdaten")->SetActivePage(tab);
  F().PageControl_VersuchsdatenChange(ControlOf<TPageControl>(F(), "PageControl_Versuchsdaten"));
  EXPECT_EQ(pad->Visible(), c.padShown);
  const TWinControl* active = F().ActiveControl();
  if (c.focused) {
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Name(), c.focused);
  } else {
    EXPECT_EQ(active, nullptr);
  }
}

// Probe, Fahren, Regelung, Nullsetzen and Ende show the pad and focus a named edit. Nullsetzen
// with Sets0 unticked still shows the pad but focuses nothing, since its edit is hidden. The CAM,
// Speichern and Laden tabs hide the pad and leave the focus unset.
INSTANTIATE_TEST_SUITE_P(Table, TestDataPad,
                         ::testing::Values(TPadCase{"Probe", true, "Edit_L0", true},
                                           TPadCase{"Fahren", true, "Edit_DriveBackSpeed", true},
                                           TPadCase{"Regelung", true, "Edit_VR_Setpoint", true},
                                           TPadCase{"Nullsetzen", true, "Edit_Sets0", true},
                                           TPadCase{"Nullsetzen", false, nullptr, true},
                                           TPadCase{"Ende", true, "Edit_ExitF", true},
                                           TPadCase{"CAM-Strg", true, nullptr, false},
                                           TPadCase{"CAM-Mess", true, nullptr, false},
                                           TPadCase{"Speichern", true, nullptr, false},
                                           TPadCase{"Laden", true, nullptr, false}));

// The exact message text expected in window.Messages, written as UTF-8 escape bytes and compared
// byte for byte.
const std::string kOutOfRange = "Wert au\xC3\x9F" "erhalb des zul\xC3\xA4ssigen Bereichs";

// 39 nines are beyond the single range: the key that makes them is refused,
// the record and the edit keep the last length that is a single.
TEST_F(PadOnScreen, NinesBeyondTheSingleRangeAreRefusedAndTheLengthStaysFinite) {
  TFloatEdit* l0 = ControlOf<TFloatEdit>(F(), "Edit_L0");
  l0->SetFocus();
  l0->SetText("");
  // Forty presses of 9 go through the pad while Edit_L0 has the focus. The largest float is about
  // 3.4e38, so 38 nines (about 1e38) still fit and 39 nines (about 1e39) do not.
  for (int key = 0; key < 40; ++key) pad->KeyPressed('9');
  const float length = MachineOf(F()).TestParameters.TestParam.L0;
  EXPECT_TRUE(std::isfinite(length));
  // The expected value goes through stod and a cast to float, which gives the same rounding of 38
  // nines as the record holds.
  EXPECT_EQ(length, static_cast<float>(std::stod(std::string(38, '9'))));
  EXPECT_TRUE(std::isfinite(l0->Value()));
  EXPECT_EQ(l0->Text().find("Inf"), std::string::npos) << l0->Text();
  EXPECT_EQ(l0->Text().rfind("9999999", 0), 0u) << l0->Text();  // the last single it held, and one key more
  // A single message is recorded across all forty presses.
  EXPECT_EQ(window.Messages, std::vector<std::string>{kOutOfRange});

  F().TestParamsFromGui();  // "OK"
  EXPECT_EQ(+MachineOf(F()).TestParameters.TestParam.L0, length);
  EXPECT_EQ(window.Messages.size(), 1u) << "what the edit holds now is a single";
}

// Forty nines, with and without a minus sign, lie outside the float range at both ends. On
// confirmation the three refused fields keep 9, 20 and 5, and their edits are refilled in their
// own formats. The fitting 7 is taken, and one message covers everything.
TEST_F(TestDataPages, ConfirmedValuesBeyondTheSingleRangeAreRefusedWithTheirEdits) {
  TTestParameter& p = MachineOf(F()).TestParameters.TestParam;
  p.VRSetpoint = 9.0f;
  p.DriveBackSpeed = 20.0f;
  // FLimitSetup lives in ForceLimits rather than the test record, yet goes through the same
  // confirmation.
  MachineOf(F()).ForceLimits.FLimitSetup = 5.0f;
  // Fills the edits from the record first, so the restored values can be seen in them afterwards.
  F().TestParamsToGui();
  const std::string fortyNines(40, '9');
  ControlOf<TFloatEdit>(F(), "Edit_VR_Setpoint")->SetText(fortyNines);
  ControlOf<TFloatEdit>(F(), "Edit_DriveBackSpeed")->SetText("-" + fortyNines);
  ControlOf<TFloatEdit>(F(), "Edit_FLimitSetup")->SetText(fortyNines);
  ControlOf<TFloatEdit>(F(), "Edit_VK_Setpoint")->SetText("7");
  F().TestParamsFromGui();
  EXPECT_EQ(+p.VRSetpoint, 9.0f);
  EXPECT_EQ(+p.DriveBackSpeed, 20.0f);
  EXPECT_EQ(MachineOf(F()).ForceLimits.FLimitSetup, 5.0f);
  EXPECT_EQ(+p.VKSetpoint, 7.0f) << "a value that fits is taken";
  EXPECT_EQ(ControlOf<TFloatEdit>(F(), "Edit_VR_Setpoint")->Text(), "9.0000");
  EXPECT_EQ(ControlOf<TFloatEdit>(F(), "Edit_DriveBackSpeed")->Text(), "20.0000");
  EXPECT_EQ(ControlOf<TFloatEdit>(F(), "Edit_FLimitSetup")->Text(), "5.0");
  EXPECT_EQ(window.Messages, std::vector<std::string>{kOutOfRange}) << "one message for the confirmation";
}

TEST_F(TestDataPages, TheDriveTabShowsTheCrossHeadOptionOnlyWhenTheMachineHasOne) {
  // True comes before false, so the panel is also seen hiding after it was visible; the show
  // handler is called directly after each change of the box.
  for (bool crossHead : {true, false}) {
    ControlOf<TCheckBox>(F(), "CheckBox_CrossHead")->SetChecked(crossHead);
    F().TabSheet_VD_FahrenShow(ControlOf<TTabSheet>(F(), "TabSheet_VD_Fahren"));
    EXPECT_EQ(ControlOf<TPanel>(F(), "Panel_HasCrossHead")->Visible(), crossHead);
  }
}

}  // namespace

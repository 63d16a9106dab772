// Form description: the settings page "Einstellungen" with its tabs.
#include "app/window/FormDescription.h"
#include "app/window/LayoutRows.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {

// One group box of controller parameters: Kp and Tn, then Tv and Ap-Fak.
void AddControllerGroup(std::vector<TControlDesc>& rows, TGroupBox* TForm_Main::*box, const char* boxName,
                        const char* caption, int top, const std::array<TEditRowDesc, 4>& edits) {
  // The box is pushed before AddEditGrid adds its four edit rows, which name boxName as their
  // parent. Each box is 96 high; ControlTab places them at tops 2, 102 and 202, which leaves 4
  // pixels between boxes.
  rows.push_back({box, boxName, "TabSheet_Control", {2, top, 276, 96}, caption});
  AddEditGrid(rows, boxName, edits);
}

}  // namespace

// Builds the Kraft tab in top order: the tab row, the calibration memo with its set-point edit and
// button, three labelled edit rows from 228 and the range radio group at 332.
std::vector<TControlDesc> TFormMainLayout::ForceTab() {
  std::vector<TControlDesc> rows{
      {KX_FIELD(TabSheet_Force), "PageControl_Setup", {}, "Kraft"},
      // The memo wraps its instructions; the set-point edit sits beside the
      // short rows of the second one, the button below the last row.
      {KX_FIELD(Memo1), "TabSheet_Force", {0, 2, 296, 198}, "",
       {.FontHeight = 15,
        .TabStop = 0,
        .Items = {"Maschine kalibrieren:", "1. Setzen Sie die Kraft auf Null", "2. Tragen Sie den ",
                  "Sollwert für den ", "zweiten Kalibrierpunkt ein",
                  "3. Belasten Sie die Maschine mit dieser Kraft", "4. Betätigen Sie die Taste <Übernehmen>"},
        .ReadOnly = true}},
      {KX_FIELD(Edit_FSetVal), "TabSheet_Force", {176, 40, 84, 28}, "", {.Precision = 0}},
      {KX_FIELD(Button_Calibrate), "TabSheet_Force", {2, 168, 130, 30}, "Übernehmen",
       {.FontHeight = 17, .TabStop = 0}},
      {TUnbound<TLabel>{}, "Label_FSetVal", "TabSheet_Force", {4, 206, 200, 17}, "Sollwert Kraft [kN]"},
  };
  // These rows use Left 216. The PressSetup rows use Left 232 with Width 62, and the other tabs
  // take the AddEditRows defaults.
  AddEditRows(rows, "TabSheet_Force", 228,
              {{"Label_F_Fac", "Faktor Kraft ", KX_FIELD(Edit_F_Fac), 4},
               {"Label_MaximumForce", "Kraftbegrenzung 0=Aus [kN]", KX_FIELD(Edit_MaximumForce), 0},
               {"Label_F_Mul", "Kraftbereiche 0=Aus [0..3]", KX_FIELD(Edit_F_Mul), 0}},
              {.Left = 216});
  // The three range modes are laid out in two columns.
  rows.push_back({KX_FIELD(RadioGroup_F_Mul_Fak), "TabSheet_Force", {2, 332, 274, 80}, "Kraftbereiche",
                  {.Items = {"Aus", "1/2/3/4", "1.0/0.1/0.01"}, .Columns = 2}});
  return rows;
}

// Rows of the Weg tab are pushed in top order: scale edit at 2, reference-point group from 34 to
// 162, ramp edits from 166, the separate label at 238, checkbox at 268, positioning edits from
// 296, then the two test-drive buttons.
std::vector<TControlDesc> TFormMainLayout::DisplacementTab() {
  std::vector<TControlDesc> rows{{KX_FIELD(TabSheet_displacement), "PageControl_Setup", {}, "Weg"}};
  AddEditRows(rows, "TabSheet_displacement", 2,
              {{"Label_lengthPerImp", "Skalierung [µm/Imp]", KX_FIELD(Edit_lengthPerImp), 1}});
  rows.push_back({KX_FIELD(RadioGroup_RefPointMode), "TabSheet_displacement", {2, 34, 274, 128}, "Referenzpunkte",
                  {.Items = {"Keine", "Oben", "Unten", "Oben u. unten auf getrennten Eingängen",
                             "Oben u. unten auf einem Eingang"}}});
  // The third entry has no label name or caption, so only its edit is added. Its caption comes
  // from Label_LengthDriveRampUp1, which is pushed next as a bound label.
  AddEditRows(rows, "TabSheet_displacement", 166,
              {{"Label_RampDriveLengthDown", "Rampenlänge ab [mm]", KX_FIELD(Edit_RampDriveLengthDown), 3},
               {"Label_RampDriveLengthUp", "Rampenlänge auf [mm]", KX_FIELD(Edit_RampDriveLengthUp), 3},
               {nullptr, nullptr, KX_FIELD(Edit_RefPointBack), 3}});
  rows.push_back({KX_FIELD(Label_LengthDriveRampUp1), "TabSheet_displacement", {4, 238, 200, 17},
                  "Ref-Pkt Rückfahrt[mm]"});
  rows.push_back({KX_FIELD(CheckBox_InvertsonClose), "TabSheet_displacement", {2, 268, 274, 24},
                  "Weg für extern bei schließen invertieren"});
  AddEditRows(rows, "TabSheet_displacement", 296,
              {{"Label_SlowDriveLength", "Positionierstrecke [mm]", KX_FIELD(Edit_SlowDriveLength), 3},
               {"Label_MaximumPath", "Maximaler Weg [mm]", KX_FIELD(Edit_MaximumPath), 0}});
  // One above the other, each as wide as the tab, so their captions fit.
  rows.push_back({KX_FIELD(Button_Drive10mmUp), "TabSheet_displacement", {2, 362, 276, 36}, "Testfahrt 10mm auf"});
  // Both buttons are 36 high with a 4-pixel gap: 362 to 398 and 402 to 438.
  rows.push_back({KX_FIELD(Button_Drive10mmDown), "TabSheet_displacement", {2, 402, 276, 36}, "Testfahrt 10mm ab"});
  return rows;
}

// The three checkboxes sit every 28 pixels from top 4; the edit rows start at 92, below the last
// checkbox, which ends at 60 + 24 = 84.
std::vector<TControlDesc> TFormMainLayout::PressSetupTab() {
  std::vector<TControlDesc> rows{
      {KX_FIELD(TabSheet_PressSetup), "PageControl_Setup", {}, "Aufbau"},
      {KX_FIELD(CheckBox_ToolDirection), "TabSheet_PressSetup", {2, 4, 274, 24}, "Fahrtri umkehren (Schli=Auf)",
       {.TabStop = 0}},
      {KX_FIELD(CheckBox_CrossHead), "TabSheet_PressSetup", {2, 32, 274, 24}, "Zugversuche über Gestänge",
       {.TabStop = 0}},
      {KX_FIELD(CheckBox_FUDirChange), "TabSheet_PressSetup", {2, 60, 274, 24}, "F/U-Richtung ändern",
       {.TabStop = 0}},
  };
  // Left 232 and Width 62 replace the defaults here, unlike on the other tabs.
  AddEditRows(rows, "TabSheet_PressSetup", 92,
              {{"Label_PistonAreaRelation", "Verhältnis der Kolbenflächen", KX_FIELD(Edit_PistonAreaRelation), 0},
               {"Label_PumpSpeedMax", "Max. Pumpen-Drehzahl", KX_FIELD(Edit_PumpSpeedMax), 3}},
              {.Left = 232, .Width = 62});
  return rows;
}

// The speed edits take Panel_Drive as parent rather than the tab, so their tops count from the
// panel: top 2 lies at 32 + 2 = 34 on the tab.
std::vector<TControlDesc> TFormMainLayout::DriveTab() {
  std::vector<TControlDesc> rows{
      {KX_FIELD(TabSheet_Drive), "PageControl_Setup", {}, "Antrieb"},
      {KX_FIELD(CheckBox_NotStearable), "TabSheet_Drive", {2, 4, 274, 24}, "Gerät hat keinen Antrieb",
       {.TabStop = 0}},
      {KX_FIELD(Panel_Drive), "TabSheet_Drive", {2, 32, 276, 110}, "", {.NoBevel = true}},
  };
  AddEditRows(rows, "Panel_Drive", 2,
              {{"Label_MinimumSpeedDown", "Minimalgeschw. ab [%]", KX_FIELD(Edit_MinimumSpeedDown), 0},
               {"Label_MinimumSpeedUp", "Minimalgeschw. auf [%]", KX_FIELD(Edit_MinimumSpeedUp), 0},
               {"Label_PositioningSpeed", "Positioniergeschw. [%]", KX_FIELD(Edit_PositioningSpeed), 0}});
  return rows;
}

// Adds three controller groups for F, VR and VK, each with four edits (Kp, Tn, Tv, Ap-Fak),
// stacked at tops 2, 102 and 202.
std::vector<TControlDesc> TFormMainLayout::ControlTab() {
  std::vector<TControlDesc> rows{{KX_FIELD(TabSheet_Control), "PageControl_Setup", {}, "Regler"}};
  AddControllerGroup(rows, KX_FIELD(GroupBox_Ctrl_F), "Reglerparameter Kraft", 2,
                     {{{"Label_Ctrl_F_Kp", "Kp", KX_FIELD(Edit_Ctrl_F_Kp), 3},
                       {"Label_Ctrl_F_Tn", "Tn", KX_FIELD(Edit_Ctrl_F_Tn), 3},
                       {"Label_Ctrl_F_Tv", "Tv", KX_FIELD(Edit_Ctrl_F_Tv), 3},
                       {"Label_Ctrl_F_ApFak", "Ap-Fak", KX_FIELD(Edit_Ctrl_F_ApFak), 3}}});
  AddControllerGroup(rows, KX_FIELD(GroupBox_Ctrl_VR), "Reglerparameter VR", 102,
                     {{{"Label_Ctrl_VR_Kp", "Kp", KX_FIELD(Edit_Ctrl_VR_Kp), 3},
                       {"Label_Ctrl_VR_Tn", "Tn", KX_FIELD(Edit_Ctrl_VR_Tn), 3},
                       {"Label_Ctrl_VR_Tv", "Tv", KX_FIELD(Edit_Ctrl_VR_Tv), 3},
                       {"Label_Ctrl_VR_ApFak", "Ap-Fak", KX_FIELD(Edit_Ctrl_VR_ApFak), 3}}});
  AddControllerGroup(rows, KX_FIELD(GroupBox_Ctrl_VK), "Reglerparameter VK", 202,
                     {{{"Label_Ctrl_VK_Kp", "Kp", KX_FIELD(Edit_Ctrl_VK_Kp), 3},
                       {"Label_Ctrl_VK_Tn", "Tn", KX_FIELD(Edit_Ctrl_VK_Tn), 3},
                       {"Label_Ctrl_VK_Tv", "Tv", KX_FIELD(Edit_Ctrl_VK_Tv), 3},
                       {"Label_Ctrl_VK_ApFak", "Ap-Fak", KX_FIELD(Edit_Ctrl_VK_ApFak), 3}}});
  return rows;
}

// Each address is a group box followed by AddAddressBytes, which adds four byte edits with dot
// labels inside it. The box row is pushed first, so it comes before the rows that name it as
// parent.
std::vector<TControlDesc> TFormMainLayout::NetworkTab() {
  std::vector<TControlDesc> rows{
      {KX_FIELD(TabSheet_Network), "PageControl_Setup", {}, "Netz"},
      {KX_FIELD(CheckBox_DHCPAuto), "TabSheet_Network", {2, 4, 274, 24}, "Automatisch beziehen"},
      {KX_FIELD(GroupBox_IP), "TabSheet_Network", {2, 32, 276, 72}, "IP-Adresse"},
  };
  AddAddressBytes(rows, "GroupBox_IP", "Label_IPDot",
                  {KX_FIELD(Edit_IP1), KX_FIELD(Edit_IP2), KX_FIELD(Edit_IP3), KX_FIELD(Edit_IP4)});
  rows.push_back({KX_FIELD(GroupBox_Router), "TabSheet_Network", {2, 108, 276, 72}, "Router/DNS Adresse"});
  AddAddressBytes(rows, "GroupBox_Router", "Label_RouterDot",
                  {KX_FIELD(Edit_Router_IP1), KX_FIELD(Edit_Router_IP2), KX_FIELD(Edit_Router_IP3),
                   KX_FIELD(Edit_Router_IP4)});
  // The label (17 high at 192) and the edit (28 high at 186) have centres at 200.5 and 200, so the
  // caption lines up with the edit text.
  rows.push_back({TUnbound<TLabel>{}, "Label_UDP_Port", "TabSheet_Network", {4, 192, 120, 17}, "UDP-Port "});
  rows.push_back({KX_FIELD(Edit_UDP_Port), "TabSheet_Network", {130, 186, 90, 28}});
  // Sits near the bottom of the tab, from 380 to 424, apart from the address fields.
  rows.push_back({KX_FIELD(Button_Restart), "TabSheet_Network", {2, 380, 276, 44}, "Übernehmen und Neustart"});
  return rows;
}

// Only this settings tab sets ShownPage. The label at 12 (17 high) and the button at 4 (32 high)
// have centres at 20.5 and 20.
std::vector<TControlDesc> TFormMainLayout::SimulationTab() {
  // FileListBox_Tab starts hidden and lists files matching *.tab.
  return {
      {KX_FIELD(TabSheet_Simul), "PageControl_Setup", {}, "Simulation", {.ShownPage = true}},
      {TUnbound<TLabel>{}, "Label_SimFile", "TabSheet_Simul", {4, 12, 150, 17}, "Simulationsdatei"},
      {KX_FIELD(Button_SelSimFile), "TabSheet_Simul", {150, 4, 126, 32}, "Auswaehlen"},
      {KX_FIELD(Edit_SimFilename), "TabSheet_Simul", {2, 40, 276, 28}},
      {KX_FIELD(RadioGroup_SimulationEnabled), "TabSheet_Simul", {2, 74, 276, 52}, "Simulation aktivierbar:",
       {.Items = {"keine Hardware", "immer"}, .Columns = 2}},
      {KX_FIELD(CheckBox_SimulateEndless), "TabSheet_Simul", {2, 132, 274, 24}, "Endlos simulieren"},
      {KX_FIELD(FileListBox_Tab), "TabSheet_Simul", {2, 160, 276, 220}, "", {.Hidden = true, .Mask = "*.tab"}},
  };
}

// The password label at 70 and its masked edit at 64 share almost the same centre (78.5 and 78),
// as the label and edit on the network tab do.
std::vector<TControlDesc> TFormMainLayout::SystemTab() {
  return {
      {KX_FIELD(TabSheet_System), "PageControl_Setup", {}, "System"},
      {KX_FIELD(Button_Halt), "TabSheet_System", {2, 4, 276, 48}, "Beenden/Raspbian"},
      {TUnbound<TLabel>{}, "Label_PasswortDef", "TabSheet_System", {4, 70, 100, 17}, "Passwort"},
      {KX_FIELD(Edit_PasswortDef), "TabSheet_System", {110, 64, 120, 28}, "", {.Masked = true}},
      {KX_FIELD(Button_Default), "TabSheet_System", {2, 110, 276, 48}, "Werkseinstellungen"},
  };
}

// Builds the whole settings page. The page control fills TabSheet_setup, each tab function's rows
// are appended in a fixed order, and the three buttons on TabSheet_setup come last.
std::vector<TControlDesc> TFormMainLayout::SettingsPageControls() {
  std::vector<TControlDesc> rows{
      // Eight tab rows of 30 px end above the buttons at 288.
      {KX_FIELD(PageControl_Setup), "TabSheet_setup", {0, 0, 376, 450}, "",
       {.Align = alClient, .TabsLeft = true, .MinTabHeight = 30}},
  };
  // The tab functions are called without an object, so they must be static. The order of this list
  // is the order in which their rows, and so their tabs, are appended.
  for (auto tab : {ForceTab, DisplacementTab, PressSetupTab, DriveTab, ControlTab, NetworkTab, SimulationTab,
                   SystemTab}) {
    auto part = tab();
    // Moves the rows out of the temporary vector instead of copying them; part is not used again.
    rows.insert(rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  // Over the lower part of the tab column.
  rows.push_back({KX_FIELD(Button_Save), "TabSheet_setup", {1, 288, 64, 48}, "Speicher"});
  // The three buttons are 64 wide at x 1, with tops 288, 344 and 400 and 8 pixels between them;
  // the last is 40 high and ends at 440, inside the 450-high page control.
  rows.push_back({KX_FIELD(Button_Load), "TabSheet_setup", {1, 344, 64, 48}, "Laden"});
  rows.push_back({KX_FIELD(Button_SetupReady), "TabSheet_setup", {1, 400, 64, 40}, "Fertig"});
  return rows;
}

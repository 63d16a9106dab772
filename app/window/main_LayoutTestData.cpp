// Form description: the page "Versuchsdaten" with the test-data tabs and
// the file lists for saving and loading test parameters.
#include "app/window/FormDescription.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {

// Shared by the numeric edits of the test-data tabs and sets only Precision 4; Edit_FLimitSetup
// uses Precision 1 instead.
const TControlProps Decimals4{.Precision = 4};

}  // namespace

// Returns the rows of five tabs in order: Probe, Fahren, Regelung, Nullsetzen and Ende. Each tab
// row comes first, and every group box or panel comes before the controls that name it as parent.
// Labels sit 18 pixels above their edits, for example Label_L0 at 4 and Edit_L0 at 22.
std::vector<TControlDesc> TFormMainLayout::SpecimenTabs() {
  // The two panels on Fahren are 30 high without a bevel, and each holds one 24-high checkbox at
  // top 3, which leaves 3 pixels above and below it. In GroupBox_Exit each checkbox (24 high) sits
  // 2 pixels below its edit (28 high), so both are centred at 16 in the first row, and the rows
  // repeat every 34 pixels.
  return {
      {KX_FIELD(TabSheet_VD_Probe), "PageControl_Versuchsdaten", {}, "Probe"},
      {KX_FIELD(GroupBox_Specimen), "TabSheet_VD_Probe", {2, 2, 276, 130}, "Probe"},
      {TUnbound<TLabel>{}, "Label_L0", "GroupBox_Specimen", {4, 4, 262, 17}, "Anfangslaenge[mm]"},
      {KX_FIELD(Edit_L0), "GroupBox_Specimen", {4, 22, 140, 28}, "", Decimals4},
      {TUnbound<TLabel>{}, "Label_S0", "GroupBox_Specimen", {4, 56, 262, 17}, "Anfangsquerschnitt[mm²]"},
      {KX_FIELD(Edit_S0), "GroupBox_Specimen", {4, 74, 140, 28}, "", Decimals4},
      {KX_FIELD(RadioGroup_Auswertung), "TabSheet_VD_Probe", {2, 140, 276, 100}, "Auswertung",
       {.Items = {"F/s", "R/A", "R,Rw/A"}, .Columns = 1}},

      {KX_FIELD(TabSheet_VD_Fahren), "PageControl_Versuchsdaten", {}, "Fahren"},
      {KX_FIELD(RadioGroup_StartDriveStatus), "TabSheet_VD_Fahren", {2, 2, 276, 100}, "Fahren",
       {.Items = {"Manuell->Regelung auf Kolbengeschw.", "Schließen", "Öffnen"}}},
      {KX_FIELD(Panel_HasCrossHead), "TabSheet_VD_Fahren", {2, 104, 276, 30}, "", {.NoBevel = true}},
      {KX_FIELD(CheckBox_HasCrossHead), "Panel_HasCrossHead", {4, 3, 266, 24}, "Öffnen über Kreuzgestänge"},
      {KX_FIELD(RadioGroup_DriveBack), "TabSheet_VD_Fahren", {2, 136, 276, 100}, "Rückfahrt",
       {.Items = {"Nicht zurückfahren", "Zurückfahren Startpos speichern", "Zurückfahren"}}},
      {KX_FIELD(Label_DriveBackSpeed), "TabSheet_VD_Fahren", {4, 242, 266, 17}, "Rueckfahrgeschwndigkeit[%]"},
      {KX_FIELD(Edit_DriveBackSpeed), "TabSheet_VD_Fahren", {4, 260, 140, 28}, "", Decimals4},
      {KX_FIELD(Panel_RecordDriveBack), "TabSheet_VD_Fahren", {2, 294, 276, 30}, "", {.NoBevel = true}},
      {KX_FIELD(CheckBox_RecordDriveBack), "Panel_RecordDriveBack", {4, 3, 266, 24}, "Rückfahrt aufzeichnen"},

      {KX_FIELD(TabSheet_VD_Regelung), "PageControl_Versuchsdaten", {}, "Regelung"},
      {KX_FIELD(GroupBox_Control), "TabSheet_VD_Regelung", {2, 2, 276, 230}, "Regelung"},
      {KX_FIELD(RadioGroup_ControlMode), "GroupBox_Control", {4, 2, 264, 96}, "nach",
       {.Items = {"Spannung/Dehnung", "Dehnung", "Kolbengeschw."}}},
      {KX_FIELD(Label_VR_Setpoint), "GroupBox_Control", {4, 104, 264, 17}, "Spannungszunahmegeschw[Ns/mm²]"},
      {KX_FIELD(Edit_VR_Setpoint), "GroupBox_Control", {4, 122, 140, 28}, "", Decimals4},
      {KX_FIELD(Label_VK_Setpoint), "GroupBox_Control", {4, 156, 264, 17}, "Dehngeschwindigkeit [%/min]"},
      {KX_FIELD(Edit_VK_Setpoint), "GroupBox_Control", {4, 174, 140, 28}, "", Decimals4},

      {KX_FIELD(TabSheet_VD_Nullsetzen), "PageControl_Versuchsdaten", {}, "Nullsetzen"},
      {KX_FIELD(GroupBox_Set0), "TabSheet_VD_Nullsetzen", {2, 2, 276, 120}, "Nullsetzen"},
      {KX_FIELD(CheckBox_SetF0), "GroupBox_Set0", {4, 2, 266, 24}, "Kraft bei Start"},
      {KX_FIELD(CheckBox_Sets0), "GroupBox_Set0", {4, 30, 266, 24}, "Weg, solange Kraft kleiner [kn]"},
      {KX_FIELD(Edit_Sets0), "GroupBox_Set0", {4, 58, 140, 28}, "", Decimals4},

      {KX_FIELD(TabSheet_VD_Ende), "PageControl_Versuchsdaten", {}, "Ende"},
      {KX_FIELD(GroupBox_Exit), "TabSheet_VD_Ende", {2, 2, 276, 130}, "Versuchsende bei"},
      {KX_FIELD(CheckBox_ExitF), "GroupBox_Exit", {4, 4, 172, 24}, "Kraft größer [kN]"},
      {KX_FIELD(Edit_ExitF), "GroupBox_Exit", {176, 2, 92, 28}, "", Decimals4},
      {KX_FIELD(CheckBox_Exits), "GroupBox_Exit", {4, 38, 172, 24}, "Weg größer [mm]"},
      {KX_FIELD(Edit_Exits), "GroupBox_Exit", {176, 36, 92, 28}, "", Decimals4},
      {KX_FIELD(CheckBox_ExitBruch), "GroupBox_Exit", {4, 72, 172, 24}, "Bruch"},
      {KX_FIELD(GroupBox_Exit1), "TabSheet_VD_Ende", {2, 140, 276, 80}, "Kraft vor Versuch.."},
      {TUnbound<TLabel>{}, "Label_FLimitSetup", "GroupBox_Exit1", {4, 4, 262, 17}, "begrenzen auf [kN] (0=aus)"},
      {KX_FIELD(Edit_FLimitSetup), "GroupBox_Exit1", {4, 24, 140, 28}, "", {.Precision = 1}},
  };
}

// Two camera tabs. CAM-Strg has a horizontal and a vertical scroll bar, both ranged 0 to 40,
// around the label in the corner they leave free. CAM-Mess has the measuring-function radio group
// and the recording check group.
std::vector<TControlDesc> TFormMainLayout::CameraTabs() {
  // ItemIndex 0 preselects Aus; no other radio group in these layouts sets ItemIndex.
  return {
      {KX_FIELD(TabSheet1), "PageControl_Versuchsdaten", {}, "CAM-Strg"},
      {KX_FIELD(ScrollBar_borderx), "TabSheet1", {26, 30, 230, 22}, "", {.HasRange = true, .Min = 0, .Max = 40}},
      {KX_FIELD(ScrollBar_bordery), "TabSheet1", {2, 54, 22, 220}, "",
       {.HasRange = true, .Min = 0, .Max = 40, .Vertical = true}},
      {TUnbound<TLabel>{}, "Label_Messausschnitt", "TabSheet1", {30, 60, 200, 17}, "Messausschnitt"},

      {KX_FIELD(TabSheet_Kamera), "PageControl_Versuchsdaten", {}, "CAM-Mess"},
      {KX_FIELD(RadioGroup_KameraMessFunktion), "TabSheet_Kamera", {2, 2, 276, 90}, "Kamera Mess Funktion",
       {.Items = {"Aus", "Kleinster Querschnitt", "Keilwinkel"}, .Columns = 2, .ItemIndex = 0}},
      {KX_FIELD(CheckGroup_KAMSpeichern), "TabSheet_Kamera", {2, 96, 276, 200}, "Aufzeichnen",
       {.Items = {"Kamerabild bei Versuchsstart", "Kamerabild bei Versuchsende", "Versuchsdaten Tab-Format",
                  "Versuchsdaten Csv-Format", "Kamerafilm", "Kamerafilm mit Einblendungen",
                  "Kamera- und Diagrammfilm"}}},
  };
}

// Save and load tabs, each with a list of *.tst files that fills the tab down to 384.
std::vector<TControlDesc> TFormMainLayout::FileTabs() {
  // Both confirmation buttons use these props and the same rectangle, x 8 to 290 and y 392 to 437,
  // below the save list, so they overlap; both start hidden.
  const TControlProps confirm{.Color = clYellow, .Hidden = true};
  return {
      {KX_FIELD(TabSheet_VD_Speichern), "PageControl_Versuchsdaten", {}, "Speichern"},
      {KX_FIELD(FileListBox_Speichern), "TabSheet_VD_Speichern", {0, 0, 296, 384}, "",
       {.FontHeight = 25, .Mask = "*.tst"}},
      {KX_FIELD(Button_Werksdatei), "TabSheet_VD_Speichern", {8, 392, 282, 45}, "Werksdatei! Freigabe eingeben!",
       confirm},
      {KX_FIELD(Button_SpeichernBest), "TabSheet_VD_Speichern", {8, 392, 282, 45}, "Speichern bestätigen", confirm},
      {KX_FIELD(TabSheet_Laden), "PageControl_Versuchsdaten", {}, "Laden"},
      {KX_FIELD(FileListBox_Laden), "TabSheet_Laden", {0, 0, 296, 384}, "", {.FontHeight = 25, .Mask = "*.tst"}},
  };
}

// Builds the test-data page: the page control fills TabSheet_TestSetup, the rows of the three
// parts follow in order, and the hidden OK button comes last.
std::vector<TControlDesc> TFormMainLayout::TestDataPageControls() {
  std::vector<TControlDesc> rows{
      // Nine tab rows of 30 px end above the button at 328.
      {KX_FIELD(PageControl_Versuchsdaten), "TabSheet_TestSetup", {0, 0, 376, 450}, "",
       {.Align = alClient, .TabsLeft = true, .MinTabHeight = 30}},
  };
  // Uses the same move-append pattern as the settings page. The order SpecimenTabs, CameraTabs,
  // FileTabs gives nine tabs: five, two and two.
  for (auto part : {SpecimenTabs, CameraTabs, FileTabs}) {
    auto tabs = part();
    rows.insert(rows.end(), std::make_move_iterator(tabs.begin()), std::make_move_iterator(tabs.end()));
  }
  // Over the lower part of the tab column.
  rows.push_back({KX_FIELD(Button_TestSetupOK), "TabSheet_TestSetup", {0, 328, 79, 65}, "OK",
                  {.Color = clAqua, .FontHeight = 38, .Hidden = true}});
  return rows;
}

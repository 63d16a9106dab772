// Form description: the window's regions, the path bar, the left panel with
// values and status lights, and the right panel with the speed bar and the
// drive buttons.
#include "app/window/FormDescription.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {

// Orange: red 255, green 87, blue 0.
constexpr TColor clOrange = 22527;

void ForceGaugeScale(TControl& c) {
  // The cast requires that this hook is attached only to the AnalogMeter_F row.
  auto& gauge = static_cast<TAnalogMeter&>(c);
  gauge.SetCaption("kN");
  gauge.SetMin(0.0f);
  // Upper end of the scale. With SetAngularRange(210) below, a linear reading of 65 kN lies 65 /
  // 130 × 210 = 105 degrees from the start.
  gauge.SetMax(130.0f);
  gauge.SetValue(0.0f);
  gauge.SetPrecision(10);
  gauge.SetDigits(0);
  gauge.SetAngularRange(210);
  gauge.SetTickCount(13);
  gauge.SetLowZone(2);
  gauge.SetHighZone(100);
  gauge.SetKnobSize(10);
  gauge.SetNeedleWidth(2);
  gauge.SetShowTicks(true);
  gauge.SetShowTicksScale(true);
  gauge.SetShowFrame(true);
  // The meter draws no value text of its own; only the needle and the tick scale show the force.
  gauge.SetShowValue(false);
  gauge.SetEnableZoneEvents(false);
  gauge.SetAllowNegative(false);
  gauge.SetColor(clBtnFace);
}

// A lamp of the left panel: text height 15.
TControlProps Lamp(TColor color, bool shown, TColor fontColor = clDefault) {
  // shown is inverted into Hidden, so Lamp(clLime, false) gives a hidden green lamp. The font
  // colour stays clDefault unless given, as it is for the AUF and AB lamps.
  return {.Color = color, .FontHeight = 15, .FontColor = fontColor, .Hidden = !shown};
}

}  // namespace

// Builds the top-level rows: the regions with empty parent names first, then the path bar, the
// left-panel rows, the control row, the status lights and the right panel. Each group comes after
// the control it names as parent.
std::vector<TControlDesc> TFormMainLayout::WindowRegionControls() {
  // The value rows share three props: captions docked left, zero buttons docked right and values
  // filling the rest. For example, 283 - 103 - 57 = 123, the width given to Panel_Fval.
  const TControlProps caption{.FontHeight = 19, .Align = alLeft, .LeftJustify = true};
  // One text height for every value up to eight characters ("-100.000").
  const TControlProps value{.FontHeight = 25, .Align = alClient, .LeftJustify = true, .FitSample = "-100.000"};
  const TControlProps zero{.FontHeight = 25, .Align = alRight};
  // Screen split: the gauge and path bar span x 0 to 287 above Panel_Left (y 224 to 478),
  // PageControl1 spans 288 to 672 and Panel_Control spans 677 to 805. The status lights sit in
  // columns every 48 pixels in three rows near 188, 207 and 227; Panel_MsgFatal, Panel_MsgSimulate
  // and Panel_MsgSelfTest share the slot at x 96 of the last row and all start hidden. The
  // drive-button tops 0, 50, 186, 287 and 423 are the running sum of the button heights.
  return {
      // Regions, in stacking order.
      {KX_FIELD(Panel_Control), "", {677, 0, 128, 478}, "", {.Align = alRight}},
      {KX_FIELD(PageControl1), "", {288, 0, 384, 478}, "", {.InvisibleCursor = true}},
      {KX_FIELD(TabSheet_DiaGNOSTIC), "PageControl1", {}, "Diagnose"},
      {KX_FIELD(TabSheet_ConfigPassword), "PageControl1", {}, "Passwortabfrage"},
      {KX_FIELD(TabSheet_setup), "PageControl1", {}, "Einstellungen"},
      {KX_FIELD(TabSheet_Test), "PageControl1", {}, "Versuch"},
      {KX_FIELD(TabSheet_TestSetup), "PageControl1", {}, "Versuchsdaten", {.TabHidden = true}},
      {KX_FIELD(Panel_Left), "", {1, 224, 285, 254}, "", {.Color = clBtnFace, .InvisibleCursor = true}},
      {KX_FIELD(AnalogMeter_F), "", {0, 0, 248, 224}, "", {.Extra = ForceGaugeScale}},
      {KX_FIELD(Panel_sBar), "", {246, 0, 41, 225}, "", {.NoBevel = true}},
      {KX_FIELD(Panel_MsgFMax), "", {16, 104, 224, 32}, "Kraft zu groß", {.Color = clOrange, .FontHeight = 15, .Hidden = true}},
      {KX_FIELD(Panel_DateiAktivitaet), "", {408, 176, 202, 31}, "Dateiaktivität",
       {.Color = clLime, .FontHeight = 19, .FontColor = clBlack, .Hidden = true}},
      {KX_FIELD(Memo_Log), "", {7, 9, 51, 87}, "", {.Hidden = true, .ReadOnly = true}},

      // Path bar.
      {KX_FIELD(Shape_s), "Panel_sBar", {16, 22, 3, 186}},
      {KX_FIELD(Shape_Triangle), "Panel_sBar", {4, 15, 12, 12}, "",
       {.ShapeType = stTriangleRight, .BrushColor = clMaroon}},
      {KX_FIELD(Label_sdest), "Panel_sBar", {0, 210, 41, 15}, "dest", {.Extra = [](TControl& c) {
         // Keeps the label at its 41 by 15 rectangle, the width of the path bar, instead of sizing
         // it to its text.
         static_cast<TLabel&>(c).SetAutoSize(false);
       }}},
      {KX_FIELD(Label_sbarcaption), "Panel_sBar", {0, 0, 41, 15}, "Weg", {.Extra = [](TControl& c) {
         // Same as for Label_sdest, for the caption at the top of the bar.
         static_cast<TLabel&>(c).SetAutoSize(false);
       }}},

      // Left panel: four value rows aligned to the top, in this order.
      {KX_FIELD(Panel_F), "Panel_Left", {1, 1, 283, 37}, "", {.Align = alTop}},
      {KX_FIELD(Panel_Fcapt), "Panel_F", {0, 0, 103, 37}, "F[kN]", caption},
      {KX_FIELD(Button_Fzero), "Panel_F", {226, 0, 57, 37}, "->0", zero},
      {KX_FIELD(Panel_Fval), "Panel_F", {103, 0, 123, 37}, "---.---", value},
      {KX_FIELD(Panel_Fmax), "Panel_Left", {1, 38, 283, 37}, "", {.Align = alTop}},
      {KX_FIELD(Panel_Fmaxcapt), "Panel_Fmax", {0, 0, 103, 37}, "Fmax[kN]", caption},
      {KX_FIELD(Button_Fmaxzero), "Panel_Fmax", {226, 0, 57, 37}, "->0", zero},
      {KX_FIELD(Panel_Fmaxval), "Panel_Fmax", {103, 0, 123, 37}, "---.---", value},
      {KX_FIELD(Panel_s), "Panel_Left", {1, 75, 283, 38}, "", {.Align = alTop}},
      {KX_FIELD(Panel_s1), "Panel_s", {0, 0, 103, 38}, "s[mm]:", caption},
      {KX_FIELD(Button_szero), "Panel_s", {226, 0, 57, 38}, "->0", zero},
      {KX_FIELD(Panel_sVal), "Panel_s", {103, 0, 123, 38}, "---.---", value},
      {KX_FIELD(Panel_smax), "Panel_Left", {1, 113, 283, 38}, "", {.Align = alTop}},
      {KX_FIELD(Panel_s3), "Panel_smax", {0, 0, 103, 38}, "smax[mm]:", caption},
      {KX_FIELD(Button_smaxzero), "Panel_smax", {226, 0, 57, 38}, "->0", zero},
      {KX_FIELD(Panel_smaxval), "Panel_smax", {103, 0, 123, 38}, "---.---", value},

      // Control row.
      {KX_FIELD(Panel_s4), "Panel_Left", {1, 152, 287, 36}, "", {.FontHeight = 19}},
      // At the row's left edge: the combo box at 72 leaves no more room.
      {KX_FIELD(Label_CtrlCapt), "Panel_s4", {0, 6, 66, 19}, "Regler:"},
      {KX_FIELD(ComboBox_ControlMode), "Panel_s4", {72, 1, 184, 34}, "",
       {.Items = {"Aus", "Kraft[kN]", "Weg[mm]", "VR[Ns/mm]", "VA[mm/min]"}, .SimpleStyle = true}},
      {KX_FIELD(Panel_ControlVal), "Panel_s4", {158, 6, 65, 23}, "", {.NoBevel = true}},
      {KX_FIELD(Button_ControlerOff), "Panel_s4", {227, 0, 60, 36}, "Aus", {.FontHeight = 25, .Align = alRight}},

      // Status lights, three rows at the bottom of the left panel.
      {KX_FIELD(Panel_MsgInTest), "Panel_Left", {0, 188, 41, 19}, "Test", Lamp(clLime, false)},
      {KX_FIELD(Panel_MsgTestExt), "Panel_Left", {32, 188, 13, 19}, "E", Lamp(clLime, false)},
      {KX_FIELD(Panel_TestStart), "Panel_Left", {48, 187, 41, 19}, "Start", Lamp(clLime, false)},
      {KX_FIELD(Panel_Pause), "Panel_Left", {96, 187, 41, 19}, "Pause", Lamp(clYellow, false)},
      {KX_FIELD(Panel_MsgMove), "Panel_Left", {144, 187, 41, 19}, "Fahr", Lamp(clLime, true)},
      {KX_FIELD(Panel_Yield), "Panel_Left", {192, 187, 41, 19}, "StrGr", Lamp(clLime, true)},
      {KX_FIELD(Panel_LAN), "Panel_Left", {240, 188, 41, 19}, "LAN", Lamp(clLime, true)},
      {KX_FIELD(Panel_LightUp), "Panel_Left", {0, 208, 42, 18}, "AUF", Lamp(clLime, true, clBlack)},
      {KX_FIELD(Panel_MsgRefUp), "Panel_Left", {48, 207, 42, 19}, "Ref o", Lamp(clYellow, true)},
      {KX_FIELD(Panel_ForceCheck), "Panel_Left", {96, 207, 56, 19}, "F-Limit:", Lamp(clYellow, false)},
      {KX_FIELD(Panel_ForceCheckVal), "Panel_Left", {152, 207, 81, 19}, "", Lamp(clYellow, false)},
      {KX_FIELD(Panel_CAM), "Panel_Left", {240, 208, 41, 19}, "CAM", Lamp(clLime, true)},
      {KX_FIELD(Panel_LightDown), "Panel_Left", {0, 228, 42, 18}, "AB", Lamp(clLime, true, clBlack)},
      {KX_FIELD(Panel_MsgRefDown), "Panel_Left", {48, 228, 41, 19}, "Ref u", Lamp(clYellow, true)},
      {KX_FIELD(Panel_MsgFatal), "Panel_Left", {96, 227, 137, 19}, "Fataler Fehler", Lamp(clOrange, false)},
      {KX_FIELD(Panel_MsgSimulate), "Panel_Left", {96, 227, 137, 17}, "Simulation starten",
       {.Color = clRed, .FontHeight = 15, .Hidden = true}},
      {KX_FIELD(Panel_MsgSelfTest), "Panel_Left", {96, 228, 90, 19}, "Selbsttest", Lamp(clYellow, false)},
      {KX_FIELD(Panel_CrossHead), "Panel_Left", {192, 227, 41, 19}, "UK", Lamp(clYellow, false)},
      {KX_FIELD(Panel_FRAD), "Panel_Left", {240, 227, 41, 19}, "FRad", Lamp(clLime, true)},

      // Right panel: speed bar on the left, drive buttons on the right.
      {KX_FIELD(BitBtn_Speedplus), "Panel_Control", {1, 1, 47, 40}, "+", {.FontHeight = 25}},
      {KX_FIELD(GroupBox_Speed), "Panel_Control", {0, 40, 47, 390}, "Drehz"},
      {KX_FIELD(Shape_Speed), "GroupBox_Speed", {0, -7, 45, 391}, "", {.Disabled = true, .BrushColor = clOlive}},
      {KX_FIELD(BitBtn_SpeedMinus), "Panel_Control", {0, 432, 47, 40}, "-", {.FontHeight = 25}},
      {KX_FIELD(Panel_Buttons), "Panel_Control", {49, 0, 79, 478}, "", {.Align = alRight}},
      {KX_FIELD(BitBtn_CloseSchalt), "Panel_Buttons", {0, 0, 79, 50}, "Schalt", {.Align = alTop}},
      {KX_FIELD(BitBtn_Close), "Panel_Buttons", {0, 50, 79, 136}, "Schließen", {.Align = alTop}},
      {KX_FIELD(BitBtn_Halt), "Panel_Buttons", {0, 186, 79, 101}, "Halt", {.Align = alTop}},
      {KX_FIELD(BitBtn_Open), "Panel_Buttons", {0, 287, 79, 136}, "Öffnen", {.Align = alTop}},
      {KX_FIELD(BitBtn_OpenSchalt), "Panel_Buttons", {0, 423, 79, 50}, "Schalt", {.Align = alTop}},
  };
}

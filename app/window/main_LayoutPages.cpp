// Form description: the pages "Diagnose", "Passwortabfrage" and "Versuch"
// of the main page control, with the glyphs of the test buttons.
#include "app/window/FormDescription.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {

// Colour of three of the four message panels below; the window layout file declares the same value
// on its own, so a change must be made in both places.
constexpr TColor clOrange = 22527;
// Edge length in pixels of every test-button glyph; the coordinates in StartGlyph, PauseGlyph and
// StopGlyph assume a 60 by 60 bitmap and are centred on 30.
constexpr int GlyphSize = 60;

// Resets a glyph to a blank 60 by 60 bitmap before a shape is drawn. White is both the fill and
// the transparent colour, so only the drawn shape shows on the button. It leaves pen and brush
// black, which is why PauseGlyph and StopGlyph can draw with FillRect without setting a colour.
void PrepareGlyph(TBitmap& glyph) {
  glyph.SetSize(GlyphSize, GlyphSize);
  glyph.Transparent = true;
  glyph.TransparentColor = clWhite;
  TCanvas& canvas = glyph.Canvas();
  canvas.Brush.Color = clWhite;
  canvas.FillRect(Rect(0, 0, GlyphSize, GlyphSize));
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = 1;
  canvas.Brush.Color = clBlack;
}

// A red filled circle with a black outline.
void StartGlyph(TControl& c) {
  // The cast requires that this hook is attached only to TBitBtn rows, as it is in
  // TestPageControls.
  TBitmap& glyph = static_cast<TBitBtn&>(c).Glyph();
  PrepareGlyph(glyph);
  // Set after PrepareGlyph, so these replace its width 1 and black brush: a 2-pixel black outline
  // and a red fill. The box 6..54 gives a circle of diameter 48 centred at 30.
  glyph.Canvas().Pen.Width = 2;
  glyph.Canvas().Brush.Color = clRed;
  glyph.Canvas().Ellipse(6, 6, 54, 54);
}

// Two black vertical bars.
void PauseGlyph(TControl& c) {
  TBitmap& glyph = static_cast<TBitBtn&>(c).Glyph();
  PrepareGlyph(glyph);
  // Each bar is 12 wide and 44 high, with a gap of 8; together they span 14 to 46, centred on 30.
  glyph.Canvas().FillRect(Rect(14, 8, 26, 52));
  glyph.Canvas().FillRect(Rect(34, 8, 46, 52));
}

// A black square.
void StopGlyph(TControl& c) {
  TBitmap& glyph = static_cast<TBitBtn&>(c).Glyph();
  PrepareGlyph(glyph);
  // 40 by 40, leaving a 10-pixel margin on each side of the 60-pixel glyph.
  glyph.Canvas().FillRect(Rect(10, 10, 50, 50));
}

// Props of the diagnosis message panels: they differ only in colour and all start hidden.
TControlProps Message(TColor color) { return {.Color = color, .FontHeight = 15, .Hidden = true}; }

}  // namespace

// The four message panels are 19 high and stacked every 20 pixels from 180 to 240, ending above
// the Fühlrad group at 264. The group box row comes before the three controls that name it as
// parent.
std::vector<TControlDesc> TFormMainLayout::DiagnosisPageControls() {
  return {
      {KX_FIELD(StringGrid_Debug), "TabSheet_DiaGNOSTIC", {8, 9, 160, 367}, "",
       {.FontHeight = 10, .ColCount = 2, .RowCount = 16, .RowHeight = 20}},
      {KX_FIELD(CheckBox_Debug), "TabSheet_DiaGNOSTIC", {8, 376, 100, 22}, "Debug"},
      {KX_FIELD(Button_Setup), "TabSheet_DiaGNOSTIC", {8, 400, 159, 40}, "Einstellungen"},
      {KX_FIELD(Label_Messages), "TabSheet_DiaGNOSTIC", {177, 6, 110, 17}, "Meldungen:", {.FontHeight = 17}},
      {KX_FIELD(Memo_Messages), "TabSheet_DiaGNOSTIC", {176, 31, 193, 129}, "",
       {.ReadOnly = true, .VerticalScrollBar = true}},
      {KX_FIELD(Panel_MsgNoContact), "TabSheet_DiaGNOSTIC", {176, 180, 191, 19}, "Schnittstelle fehlt",
       Message(clOrange)},
      {KX_FIELD(Panel_MsgBadContact), "TabSheet_DiaGNOSTIC", {176, 200, 191, 19}, "Schnittstelle langsam",
       Message(clYellow)},
      {KX_FIELD(Panel_MsgFCContact), "TabSheet_DiaGNOSTIC", {176, 220, 191, 19}, "Frequenzumrichter",
       Message(clOrange)},
      {KX_FIELD(Panel_MsgADCNoReady), "TabSheet_DiaGNOSTIC", {176, 240, 191, 19}, "AD-Wandler (no ready)",
       Message(clOrange)},
      {KX_FIELD(GroupBox_Fuehlrad), "TabSheet_DiaGNOSTIC", {177, 264, 188, 123}, "Fühlrad"},
      {KX_FIELD(CheckBox_FuehlradActivate), "GroupBox_Fuehlrad", {8, 2, 170, 24}, "Aktiviert", {.Checked = true}},
      {KX_FIELD(CheckBox_FuehlradTest), "GroupBox_Fuehlrad", {8, 28, 170, 24}, "Moment testen"},
      {KX_FIELD(TrackBar_Fuehlrad), "GroupBox_Fuehlrad", {8, 56, 170, 40}, "",
       {.HasRange = true, .Min = 0, .Max = 255, .Position = 0}},
      {KX_FIELD(Button_SelfTest), "TabSheet_DiaGNOSTIC", {177, 400, 192, 40}, "Selbsttest"},
  };
}

// Label, edit and cancel button are stacked at tops 24, 64 and 120 along the left edge of the
// password page.
std::vector<TControlDesc> TFormMainLayout::PasswordPageControls() {
  return {
      {KX_FIELD(Label_Passwort), "TabSheet_ConfigPassword", {16, 24, 340, 30}, "Passwort eingeben: ",
       {.FontHeight = 25}},
      {KX_FIELD(Edit_Passwort), "TabSheet_ConfigPassword", {16, 64, 200, 32}, "",
       {.FontHeight = 19, .TabStop = 1, .Masked = true}},
      {KX_FIELD(Button_Cancel), "TabSheet_ConfigPassword", {16, 120, 200, 48}, "Abbrechen",
       {.FontHeight = 25, .TabStop = 0}},
  };
}

std::vector<TControlDesc> TFormMainLayout::TestPageControls() {
  // Only the Foto button uses this; the glyph buttons set the same font height inline because each
  // also needs its own Extra hook.
  const TControlProps big{.FontHeight = 25};
  // BitBtn_RecordDriveBack and BitBtn_Yield occupy almost the same rectangle between the
  // Start/Pause row and Stop, and both start hidden.
  return {
      {KX_FIELD(BitBtn_Start), "TabSheet_Test", {8, 8, 176, 157}, "Start", {.FontHeight = 25, .Extra = StartGlyph}},
      {KX_FIELD(BitBtn_Pause), "TabSheet_Test", {192, 8, 176, 157}, "Pause", {.FontHeight = 25, .Extra = PauseGlyph}},
      {KX_FIELD(BitBtn_RecordDriveBack), "TabSheet_Test", {8, 168, 360, 72}, "", {.FontHeight = 17, .Hidden = true}},
      {KX_FIELD(BitBtn_Yield), "TabSheet_Test", {8, 167, 360, 74}, "Streckgrenze erreicht",
       {.FontHeight = 25, .Hidden = true}},
      {KX_FIELD(BitBtn_Stop), "TabSheet_Test", {8, 248, 192, 96}, "Stop", {.FontHeight = 25, .Extra = StopGlyph}},
      {KX_FIELD(BitBtn_Foto), "TabSheet_Test", {208, 248, 160, 96}, "Foto", big},
      {KX_FIELD(Button_TestSetup), "TabSheet_Test", {11, 377, 358, 47}, "Versuchsbedingungen einstellen"},
  };
}

#include <gtest/gtest.h>

#include <filesystem>

#include "app/window/FormDescription.h"
#include "app/window/main_Controls.h"
#include "platform/ui/Canvas.h"
#include "tests/app/AppTestSupport.h"

namespace {

using apptest::TMainWindowUnderTest;
using apptest::TWindowOptions;

constexpr TColor clOrange = 22527;

class WindowLayout : public ::testing::Test {
 protected:
  TMainWindowUnderTest w{{.RunTimers = false}};
  TForm_Main& f = w.F();

  TControl& Control(const std::string& name) {
    TControl* c = f.FindControl(name);
    if (c == nullptr) throw std::runtime_error("no control " + name);
    return *c;
  }
};

TEST_F(WindowLayout, TheWindowItself) {
  EXPECT_EQ(f.Name(), "Form_Main");
  EXPECT_EQ(f.Caption(), "kolvanta");
  EXPECT_EQ(f.BorderStyle(), bsNone);
  EXPECT_TRUE(f.KeyPreview());
  EXPECT_EQ(f.ClientWidth(), 805);
  EXPECT_EQ(f.ClientHeight(), 478);
  EXPECT_EQ(f.Font().Name(), "Noto Mono");
  EXPECT_EQ(f.Font().Pitch(), fpFixed);
  EXPECT_EQ(f.Font().PixelHeight(), 13);
  for (TControl* c : std::initializer_list<TControl*>{&f, f.PageControl1, f.Panel_Left}) {
    EXPECT_EQ(c->Cursor(), crNone) << c->Name();
  }
}

struct TPlacement {
  const char* name;
  const char* parent;
  int left, top, width, height;
  const char* caption;
  bool visible;
  TColor color;
  int fontHeight;  // 0: not checked
};

TEST_F(WindowLayout, ControlsSitWhereTheDesignPutsThem) {
  const TPlacement rows[] = {
      {"Panel_Control", "Form_Main", 677, 0, 128, 478, "", true, clDefault, 0},
      {"PageControl1", "Form_Main", 288, 0, 384, 478, "", true, clDefault, 0},
      {"Panel_Left", "Form_Main", 1, 224, 285, 254, "", true, clBtnFace, 0},
      {"AnalogMeter_F", "Form_Main", 0, 0, 248, 224, "", true, clDefault, 0},
      {"Panel_sBar", "Form_Main", 246, 0, 41, 225, "", true, clDefault, 0},
      {"Panel_MsgFMax", "Form_Main", 16, 104, 224, 32, "Kraft zu groß", false, clOrange, 15},
      {"Panel_DateiAktivitaet", "Form_Main", 408, 176, 202, 31, "Dateiaktivität", false, clLime, 19},
      {"Memo_Log", "Form_Main", 7, 9, 51, 87, "", false, clDefault, 0},
      {"Shape_s", "Panel_sBar", 16, 22, 3, 186, "", true, clDefault, 0},
      {"Shape_Triangle", "Panel_sBar", 4, 15, 12, 12, "", true, clDefault, 0},
      {"Label_sdest", "Panel_sBar", 0, 210, 41, 15, "dest", true, clDefault, 0},
      {"Label_sbarcaption", "Panel_sBar", 0, 0, 41, 15, "Weg", true, clDefault, 0},
      {"Panel_s4", "Panel_Left", 1, 152, 287, 36, "", true, clDefault, 19},
      {"ComboBox_ControlMode", "Panel_s4", 72, 1, 184, 34, "", true, clDefault, 0},
      {"Panel_ControlVal", "Panel_s4", 158, 6, 65, 23, "", true, clDefault, 0},
      {"Panel_MsgInTest", "Panel_Left", 0, 188, 41, 19, "Test", false, clLime, 15},
      {"Panel_MsgTestExt", "Panel_Left", 32, 188, 13, 19, "E", false, clLime, 15},
      {"Panel_TestStart", "Panel_Left", 48, 187, 41, 19, "Start", false, clLime, 15},
      {"Panel_Pause", "Panel_Left", 96, 187, 41, 19, "Pause", false, clYellow, 15},
      {"Panel_MsgMove", "Panel_Left", 144, 187, 41, 19, "Fahr", true, clLime, 15},
      {"Panel_Yield", "Panel_Left", 192, 187, 41, 19, "StrGr", true, clLime, 15},
      {"Panel_LAN", "Panel_Left", 240, 188, 41, 19, "LAN", true, clLime, 15},
      {"Panel_LightUp", "Panel_Left", 0, 208, 42, 18, "AUF", true, clLime, 15},
      {"Panel_MsgRefUp", "Panel_Left", 48, 207, 42, 19, "Ref o", true, clYellow, 15},
      {"Panel_ForceCheck", "Panel_Left", 96, 207, 56, 19, "F-Limit:", false, clYellow, 15},
      {"Panel_ForceCheckVal", "Panel_Left", 152, 207, 81, 19, "", false, clYellow, 15},
      {"Panel_CAM", "Panel_Left", 240, 208, 41, 19, "CAM", true, clLime, 15},
      {"Panel_LightDown", "Panel_Left", 0, 228, 42, 18, "AB", true, clLime, 15},
      {"Panel_MsgRefDown", "Panel_Left", 48, 228, 41, 19, "Ref u", true, clYellow, 15},
      {"Panel_MsgFatal", "Panel_Left", 96, 227, 137, 19, "Fataler Fehler", false, clOrange, 15},
      {"Panel_MsgSimulate", "Panel_Left", 96, 227, 137, 17, "Simulation starten", false, clRed, 15},
      {"Panel_MsgSelfTest", "Panel_Left", 96, 228, 90, 19, "Selbsttest", false, clYellow, 15},
      {"Panel_CrossHead", "Panel_Left", 192, 227, 41, 19, "UK", false, clYellow, 15},
      {"Panel_FRAD", "Panel_Left", 240, 227, 41, 19, "FRad", true, clLime, 15},
      {"BitBtn_Speedplus", "Panel_Control", 1, 1, 47, 40, "+", true, clDefault, 25},
      {"GroupBox_Speed", "Panel_Control", 0, 40, 47, 390, "Drehz", true, clDefault, 0},
      {"BitBtn_SpeedMinus", "Panel_Control", 0, 432, 47, 40, "-", true, clDefault, 25},
      {"StringGrid_Debug", "TabSheet_DiaGNOSTIC", 8, 9, 160, 367, "", true, clDefault, 10},
      {"Button_Setup", "TabSheet_DiaGNOSTIC", 8, 400, 159, 40, "Einstellungen", true, clDefault, 0},
      {"Memo_Messages", "TabSheet_DiaGNOSTIC", 176, 31, 193, 129, "", true, clDefault, 0},
      {"Panel_MsgNoContact", "TabSheet_DiaGNOSTIC", 176, 180, 191, 19, "Schnittstelle fehlt", false, clOrange, 15},
      {"Panel_MsgBadContact", "TabSheet_DiaGNOSTIC", 176, 200, 191, 19, "Schnittstelle langsam", false, clYellow, 15},
      {"Panel_MsgFCContact", "TabSheet_DiaGNOSTIC", 176, 220, 191, 19, "Frequenzumrichter", false, clOrange, 15},
      {"Panel_MsgADCNoReady", "TabSheet_DiaGNOSTIC", 176, 240, 191, 19, "AD-Wandler (no ready)", false, clOrange, 15},
      {"GroupBox_Fuehlrad", "TabSheet_DiaGNOSTIC", 177, 264, 188, 123, "Fühlrad", true, clDefault, 0},
      {"Button_SelfTest", "TabSheet_DiaGNOSTIC", 177, 400, 192, 40, "Selbsttest", true, clDefault, 0},
      {"Button_Save", "TabSheet_setup", 1, 288, 64, 48, "Speicher", true, clDefault, 0},
      {"Button_Load", "TabSheet_setup", 1, 344, 64, 48, "Laden", true, clDefault, 0},
      {"Button_SetupReady", "TabSheet_setup", 1, 400, 64, 40, "Fertig", true, clDefault, 0},
      {"BitBtn_Start", "TabSheet_Test", 8, 8, 176, 157, "Start", true, clDefault, 25},
      {"BitBtn_Pause", "TabSheet_Test", 192, 8, 176, 157, "Pause", true, clDefault, 25},
      {"BitBtn_RecordDriveBack", "TabSheet_Test", 8, 168, 360, 72, "", false, clDefault, 17},
      {"BitBtn_Yield", "TabSheet_Test", 8, 167, 360, 74, "Streckgrenze erreicht", false, clDefault, 25},
      {"BitBtn_Stop", "TabSheet_Test", 8, 248, 192, 96, "Stop", true, clDefault, 25},
      {"BitBtn_Foto", "TabSheet_Test", 208, 248, 160, 96, "Foto", true, clDefault, 25},
      {"Button_TestSetup", "TabSheet_Test", 11, 377, 358, 47, "Versuchsbedingungen einstellen", true, clDefault, 0},
      {"Button_TestSetupOK", "TabSheet_TestSetup", 0, 328, 79, 65, "OK", false, clAqua, 38},
      {"FileListBox_Speichern", "TabSheet_VD_Speichern", 0, 0, 296, 384, "", true, clDefault, 25},
      {"FileListBox_Laden", "TabSheet_Laden", 0, 0, 296, 384, "", true, clDefault, 25},
      {"Button_Werksdatei", "TabSheet_VD_Speichern", 8, 392, 282, 45, "Werksdatei! Freigabe eingeben!", false,
       clYellow, 0},
      {"Button_SpeichernBest", "TabSheet_VD_Speichern", 8, 392, 282, 45, "Speichern bestätigen", false, clYellow, 0},
  };
  for (const TPlacement& r : rows) {
    SCOPED_TRACE(r.name);
    TControl& c = Control(r.name);
    ASSERT_NE(c.Parent(), nullptr);
    EXPECT_EQ(c.Parent()->Name(), r.parent);
    EXPECT_EQ(c.BoundsRect(), Bounds(r.left, r.top, r.width, r.height));
    EXPECT_EQ(c.Caption(), r.caption);
    EXPECT_EQ(c.Visible(), r.visible);
    if (r.color != clDefault) {
      EXPECT_EQ(c.Color(), r.color);
    }
    if (r.fontHeight != 0) {
      EXPECT_EQ(c.Font().PixelHeight(), r.fontHeight);
    }
  }
}

TEST_F(WindowLayout, ValueRowsStackFromTheTopWithCaptionValueAndZeroButton) {
  const struct {
    const char *row, *caption, *captionPanel, *valuePanel, *button;
    int top, height;
  } rows[] = {
      {"Panel_F", "F[kN]", "Panel_Fcapt", "Panel_Fval", "Button_Fzero", 0, 37},
      {"Panel_Fmax", "Fmax[kN]", "Panel_Fmaxcapt", "Panel_Fmaxval", "Button_Fmaxzero", 37, 37},
      {"Panel_s", "s[mm]:", "Panel_s1", "Panel_sVal", "Button_szero", 74, 38},
      {"Panel_smax", "smax[mm]:", "Panel_s3", "Panel_smaxval", "Button_smaxzero", 112, 38},
  };
  // Inside the left panel's bevel, as wide as it leaves.
  const int inset = f.Panel_F->Left();
  EXPECT_GE(inset, 0);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    TControl& row = Control(r.row);
    EXPECT_EQ(row.Top(), inset + r.top);
    EXPECT_EQ(row.Left(), inset);
    EXPECT_EQ(row.Height(), r.height);
    EXPECT_EQ(row.Width(), f.Panel_Left->Width() - 2 * inset);
    TControl& caption = Control(r.captionPanel);
    EXPECT_EQ(caption.Caption(), r.caption);
    EXPECT_EQ(caption.Width(), 103);
    EXPECT_EQ(caption.Font().PixelHeight(), 19);
    EXPECT_EQ(static_cast<TPanel&>(caption).Alignment(), taLeftJustify);
    TControl& value = Control(r.valuePanel);
    EXPECT_EQ(value.Caption(), "---.---");
    EXPECT_EQ(value.Font().PixelHeight(), 25);
    TControl& button = Control(r.button);
    EXPECT_EQ(button.Caption(), "->0");
    EXPECT_EQ(button.Width(), 57);
    EXPECT_EQ(button.Left() + button.Width(), row.Width() - caption.Left()) << "right inside the row's bevel";
    EXPECT_EQ(value.Left(), caption.Left() + caption.Width());
    EXPECT_EQ(value.Left() + value.Width(), button.Left());
  }
}

TEST_F(WindowLayout, DriveButtonsFillTheRightColumnFromTheTop) {
  const struct {
    TBitBtn* button;
    const char* caption;
    int height;
  } buttons[] = {{f.BitBtn_CloseSchalt, "Schalt", 50}, {f.BitBtn_Close, "Schließen", 136}, {f.BitBtn_Halt, "Halt", 101},
                 {f.BitBtn_Open, "Öffnen", 136},       {f.BitBtn_OpenSchalt, "Schalt", 50}};
  EXPECT_EQ(f.Panel_Buttons->Width(), 79);
  EXPECT_EQ(f.Panel_Buttons->Left() + f.Panel_Buttons->Width() + f.Panel_Buttons->Top(), f.Panel_Control->Width())
      << "aligned to the right edge inside the bevel";
  const int inset = f.BitBtn_CloseSchalt->Left();
  int top = inset;
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->Top(), top) << b.caption;
    EXPECT_EQ(b.button->Height(), b.height);
    EXPECT_EQ(b.button->Width(), f.Panel_Buttons->Width() - 2 * inset);
    top += b.height;
  }
  EXPECT_EQ(f.Shape_Speed->Parent(), f.GroupBox_Speed);
  EXPECT_FALSE(f.Shape_Speed->Enabled()) << "touches reach the group box";
  EXPECT_EQ(f.Shape_Speed->Brush().Color, clOlive);
}

TEST_F(WindowLayout, ItemListsInTheOrderOfTheirValues) {
  const struct {
    TCustomItemGroup* group;
    std::vector<std::string> items;
    int columns;
  } groups[] = {
      {f.RadioGroup_F_Mul_Fak, {"Aus", "1/2/3/4", "1.0/0.1/0.01"}, 2},
      {f.RadioGroup_RefPointMode,
       {"Keine", "Oben", "Unten", "Oben u. unten auf getrennten Eingängen", "Oben u. unten auf einem Eingang"},
       1},
      {f.RadioGroup_SimulationEnabled, {"keine Hardware", "immer"}, 2},
      {f.RadioGroup_Auswertung, {"F/s", "R/A", "R,Rw/A"}, 1},
      {f.RadioGroup_StartDriveStatus, {"Manuell->Regelung auf Kolbengeschw.", "Schließen", "Öffnen"}, 1},
      {f.RadioGroup_DriveBack, {"Nicht zurückfahren", "Zurückfahren Startpos speichern", "Zurückfahren"}, 1},
      {f.RadioGroup_ControlMode, {"Spannung/Dehnung", "Dehnung", "Kolbengeschw."}, 1},
      {f.RadioGroup_KameraMessFunktion, {"Aus", "Kleinster Querschnitt", "Keilwinkel"}, 2},
      {f.CheckGroup_KAMSpeichern,
       {"Kamerabild bei Versuchsstart", "Kamerabild bei Versuchsende", "Versuchsdaten Tab-Format",
        "Versuchsdaten Csv-Format", "Kamerafilm", "Kamerafilm mit Einblendungen", "Kamera- und Diagrammfilm"},
       1},
  };
  for (const auto& g : groups) {
    EXPECT_EQ(g.group->Items().Lines(), g.items) << g.group->Name();
    EXPECT_EQ(g.group->Columns(), g.columns) << g.group->Name();
  }
  EXPECT_EQ(f.ComboBox_ControlMode->Items().Lines(),
            (std::vector<std::string>{"Aus", "Kraft[kN]", "Weg[mm]", "VR[Ns/mm]", "VA[mm/min]"}));
  EXPECT_EQ(f.ComboBox_ControlMode->Style(), csSimple);
  EXPECT_EQ(f.RadioGroup_KameraMessFunktion->ItemIndex(), 0);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(f.CheckGroup_KAMSpeichern->Checked(i));
  EXPECT_EQ(f.Memo1->Lines().Count(), 7);
  EXPECT_EQ(f.Memo1->Lines()[6], "4. Betätigen Sie die Taste <Übernehmen>");
  EXPECT_TRUE(f.CheckBox_FuehlradActivate->Checked());
  EXPECT_EQ(f.TrackBar_Fuehlrad->Max(), 255);
  EXPECT_EQ(f.ScrollBar_borderx->Max(), 40);
  EXPECT_EQ(f.ScrollBar_bordery->Kind(), sbVertical);
}

TEST_F(WindowLayout, NumericEditsShowTheirDecimals) {
  const struct {
    TFloatEdit* edit;
    int precision;
  } edits[] = {{f.Edit_F_Fac, 4},        {f.Edit_MaximumForce, 0},     {f.Edit_lengthPerImp, 1},
               {f.Edit_RefPointBack, 3}, {f.Edit_PumpSpeedMax, 3},     {f.Edit_Ctrl_VK_ApFak, 3},
               {f.Edit_L0, 4},           {f.Edit_FLimitSetup, 1},      {f.Edit_PositioningSpeed, 0}};
  for (const auto& e : edits) EXPECT_EQ(e.edit->Precision, e.precision) << e.edit->Name();
  EXPECT_EQ(f.Edit_PasswortDef->PasswordChar(), '*');
  EXPECT_EQ(f.Edit_Passwort->PasswordChar(), '*');
}

TEST_F(WindowLayout, RetFollowsTheTabOrderOfTheContainer) {
  const struct {
    TWinControl* container;
    std::vector<std::string> order;
  } orders[] = {
      {f.GroupBox_Exit, {"Edit_ExitF", "Edit_Exits", "CheckBox_ExitF", "CheckBox_Exits", "CheckBox_ExitBruch"}},
      {f.TabSheet_Force, {"Edit_FSetVal", "Edit_MaximumForce", "Edit_F_Mul", "RadioGroup_F_Mul_Fak", "Edit_F_Fac"}},
      {f.TabSheet_System, {"Button_Halt", "Edit_PasswortDef", "Button_Default"}},
      {f.TabSheet_ConfigPassword, {"Edit_Passwort"}},
  };
  for (const auto& o : orders) {
    std::vector<std::string> stops;
    for (TWinControl* c : o.container->TabOrderList()) {
      if (c->TabStop()) stops.push_back(c->Name());
    }
    EXPECT_EQ(stops, o.order) << o.container->Name();
  }
}

TEST_F(WindowLayout, TimersTickAtTheirIntervals) {
  const struct {
    TTimer* timer;
    TMonotonicMs interval;
  } timers[] = {{f.Timer_Sec, 1000},  {f.Timer_100ms, 100},          {f.Timer_10s, 10000},
                {f.Timer_Action, 1}, {f.Timer_VersuchSpeichern, 3000}, {f.Timer_StartFirst, 1}};
  for (const auto& t : timers) EXPECT_EQ(t.timer->Interval(), t.interval);
  EXPECT_FALSE(f.Timer_VersuchSpeichern->Enabled());
}

TEST(WindowTimers, EnabledAsTheDesignSays) {
  TMainWindowUnderTest w;
  EXPECT_TRUE(w.F().Timer_Sec->Enabled());
  EXPECT_TRUE(w.F().Timer_100ms->Enabled());
  EXPECT_TRUE(w.F().Timer_StartFirst->Enabled());
}

bool EventSet(TControl& c, const std::string& event) {
  if (event == "OnClick") return bool(c.OnClick);
  if (event == "OnMouseDown") return bool(c.OnMouseDown);
  if (event == "OnMouseMove") return bool(c.OnMouseMove);
  if (event == "OnMouseUp") return bool(c.OnMouseUp);
  if (event == "OnEnter") return bool(dynamic_cast<TWinControl&>(c).OnEnter);
  if (event == "OnShow") return bool(dynamic_cast<TTabSheet&>(c).OnShow);
  if (event == "OnChanging") return bool(dynamic_cast<TPageControl&>(c).OnChanging);
  if (event == "OnItemClick") return bool(dynamic_cast<TCheckGroup&>(c).OnItemClick);
  if (event == "OnChange") {
    if (auto* x = dynamic_cast<TEdit*>(&c)) return bool(x->OnChange);
    if (auto* x = dynamic_cast<TCheckBox*>(&c)) return bool(x->OnChange);
    if (auto* x = dynamic_cast<TScrollBar*>(&c)) return bool(x->OnChange);
    if (auto* x = dynamic_cast<TTrackBar*>(&c)) return bool(x->OnChange);
    if (auto* x = dynamic_cast<TPageControl*>(&c)) return bool(x->OnChange);
  }
  return false;
}

TEST_F(WindowLayout, EveryBoundEventReachesItsControl) {
  for (const TEventDesc& e : EventBindings()) {
    EXPECT_TRUE(EventSet(Control(e.Control), e.Event)) << e.Control << "." << e.Event;
  }
  EXPECT_TRUE(bool(f.OnMouseMove));
  EXPECT_TRUE(bool(f.OnCreate));
}

TEST_F(WindowLayout, ButtonsCallTheirHandlers) {
  f.ForceMax = 12.0f;
  f.PathMax = 3.0f;
  f.PCStartedTest = true;
  f.Button_Fmaxzero->Click();
  EXPECT_EQ(f.ForceMax, 0.0f);
  EXPECT_EQ(f.PathMax, 3.0f);
  f.Button_smaxzero->Click();
  EXPECT_EQ(f.PathMax, 0.0f);
  f.BitBtn_Halt->Click();
  EXPECT_FALSE(f.PCStartedTest);
  EXPECT_FALSE(w.ExitCode.has_value());
  f.Button_Halt->Click();
  EXPECT_EQ(w.ExitCode, 0);
}

// The whole window after start-up, as the operator first sees it; the
// picture is kept beside the test for a look.
TEST(WindowPicture, AfterStartUp) {
  const std::filesystem::path picture = std::filesystem::current_path() / "kx_main_window.png";
  TMainWindowUnderTest w;
  w.Loop().AdvanceBy(1);
  TForm_Main& f = w.F();
  TBitmap bitmap(f.ClientWidth(), f.ClientHeight());
  f.PaintForm(bitmap.Canvas());
  bitmap.SaveToFile(picture.string());
  EXPECT_TRUE(std::filesystem::exists(picture));

  auto pixelIn = [&](TControl& c) {
    const TPoint p = c.ClientToForm({c.Width() / 2, 2});
    return ColorToRGB(bitmap.Pixel(p.X, p.Y));
  };
  EXPECT_EQ(pixelIn(*f.Panel_MsgMove), clLime);
  EXPECT_EQ(pixelIn(*f.Panel_MsgRefUp), clYellow);
  EXPECT_EQ(pixelIn(*f.Panel_FRAD), clLime);
  EXPECT_NE(pixelIn(*f.Panel_MsgInTest), clLime) << "hidden lamps leave the panel's colour";
}

}  // namespace

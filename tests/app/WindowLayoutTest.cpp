/*
 * Checks the main window built under test against its layout description. Each described control
 * must exist once with its parent, caption and class, lie inside its parent, and nothing else may
 * sit in the window's tree. Two helpers read the control-field include and main.h with regexes, so
 * declared fields and handlers are matched against the description's control, timer and event
 * tables. Most tests share the WindowLayout fixture, which builds the window with RunTimers off
 * and looks controls up by name. WindowTimers and WindowPicture build their own window with
 * default options; the picture test paints it into a bitmap and samples pixels.
 */
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/window/FormDescription.h"
#include "app/window/main_Controls.h"
#include "platform/ui/Canvas.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/FormControls.h"

namespace {

using apptest::TMainWindowUnderTest;
using apptest::TWindowOptions;

class WindowLayout : public ::testing::Test {
 protected:
  // Built with RunTimers off for every fixture test; tests that need the window as it starts
  // normally construct their own TMainWindowUnderTest instead.
  TMainWindowUnderTest w{{.RunTimers = false}};
  // Bound to the window's form during construction; this works only because w is declared above f,
  // so w is fully built before f is initialised.
  TForm_Main& f = w.F();

  // Throws instead of returning null, so a described name missing from the window fails the test
  // with that name rather than dereferencing a null pointer.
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
  // The form, the page control and the left panel must all keep the crNone cursor.
  for (TControl* c : std::initializer_list<TControl*>{&f, ControlOf<TPageControl>(f, "PageControl1"),
                                                      ControlOf<TPanel>(f, "Panel_Left")}) {
    EXPECT_EQ(c->Cursor(), crNone) << c->Name();
  }
}

// The window's control fields as main_ControlFields.inc declares them:
// kind and name, one a line.
struct TControlField {
  std::string Kind;
  std::string Name;
};

// Reads the declarations from the source tree under KX_SOURCE_DIR and throws if the file cannot be
// opened. Lines that do not match the pattern, such as blanks and comments, are skipped; "
// TButton *Button_Setup = nullptr;" yields {TButton, Button_Setup}.
std::vector<TControlField> DeclaredControlFields() {
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/app/window/main_ControlFields.inc");
  if (!in) throw std::runtime_error("main_ControlFields.inc not found");
  // Static, so the pattern is compiled once; it requires the explicit "= nullptr;" initialiser, so
  // a field declared without it is not collected.
  static const std::regex declaration(R"(^\s*(T\w+)\s*\*\s*(\w+)\s*=\s*nullptr;)");
  std::vector<TControlField> fields;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, declaration)) fields.push_back({m[1], m[2]});
  }
  return fields;
}

// The class of a control as its declaration names it ("TPanel").
std::string KindOf(const TControl& c) {
  // typeid on a reference to a polymorphic class gives the dynamic type, so a control built as a
  // subclass reports the subclass, not TControl.
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle returns malloc'd memory, which is why the unique_ptr frees it with std::free; a
  // nonzero status means demangling failed and the pointer is null.
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // Falls back to the mangled name on failure, which then cannot equal a declared kind. A
  // demangled name keeps any namespace qualifier, so only classes outside a namespace compare
  // equal to a bare "TPanel".
  return status == 0 ? plain.get() : mangled;
}

// An empty Parent in a description row means the control sits directly on the form.
std::string ParentName(const TControlDesc& row) { return row.Parent.empty() ? "Form_Main" : row.Parent; }

TEST_F(WindowLayout, EveryDescribedControlIsBuiltOnceWithItsParentAndCaption) {
  const std::vector<TControlDesc> rows = MainWindowControls();
  // Guards against an empty or truncated description, which would otherwise let every loop below
  // pass vacuously.
  ASSERT_GT(rows.size(), 200u);
  std::set<std::string> names;
  for (const TControlDesc& row : rows) {
    SCOPED_TRACE(row.Name);
    // insert(...).second is false when the name was already present, so a duplicated row is
    // reported at its second occurrence.
    EXPECT_TRUE(names.insert(row.Name).second) << "described twice";
    TControl* c = f.FindControl(row.Name);
    // ASSERT returns from the whole test body, so the first missing control ends the test instead
    // of producing a null dereference below.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), row.Name);
    ASSERT_NE(c->Parent(), nullptr);
    EXPECT_EQ(c->Parent()->Name(), ParentName(row));
    // An edit's text is its value, which the settings fill.
    if (dynamic_cast<TEdit*>(c) == nullptr) {
      EXPECT_EQ(c->Caption(), row.Caption);
    }
  }
}

TEST_F(WindowLayout, EveryControlFieldHoldsTheDescribedControlOfItsKind) {
  std::set<std::string> described;
  for (const TControlDesc& row : MainWindowControls()) described.insert(row.Name);
  std::set<std::string> timers;
  for (const TTimerDesc& t : TFormMainLayout::Timers()) timers.insert(t.Name);

  // Compares the fields the form declares with what the description builds, so a field left null
  // by the description shows up here.
  const std::vector<TControlField> fields = DeclaredControlFields();
  ASSERT_GT(fields.size(), 200u);
  for (const TControlField& field : fields) {
    SCOPED_TRACE(field.Kind + " " + field.Name);
    // Timers are not controls of the description; they only need an entry in the timer table, and
    // their class is not checked.
    if (field.Kind == "TTimer") {
      EXPECT_TRUE(timers.count(field.Name)) << "a timer field the description does not make";
      continue;
    }
    if (field.Kind == "TOpenDialog") continue;  // a dialog, not a control of the window
    EXPECT_TRUE(described.count(field.Name)) << "a control field the description does not fill";
    TControl* c = f.FindControl(field.Name);
    ASSERT_NE(c, nullptr);
    // The class must match exactly; a control built as a subclass of the declared kind fails.
    EXPECT_EQ(KindOf(*c), field.Kind);
  }
}

// Tests reach the private controls by name: a name the window lacks, or a
// control asked for as another kind, fails the asking test with the name and
// its line instead of handing it a null pointer.
TEST_F(WindowLayout, AControlAskedForByAnUnknownNameOrAnotherKindFailsWithItsName) {
  // For the right kind ControlOf returns the same pointer FindControl gives.
  EXPECT_EQ(ControlOf<TButton>(f, "Button_Setup"), f.FindControl("Button_Setup"));
  EXPECT_EQ(ControlOf<TTimer>(f, "Timer_Sec")->Interval(), 1000);
  // Four ways to ask wrongly: an unknown name, the empty name, an existing edit asked for as a
  // button, and a timer asked for as a panel.
  const std::vector<std::pair<std::string, std::function<void()>>> asks = {
      {"Button_Nowhere", [&] { ControlOf<TButton>(f, "Button_Nowhere"); }},
      {"", [&] { ControlOf<TButton>(f, ""); }},
      {"Edit_L0", [&] { ControlOf<TButton>(f, "Edit_L0"); }},     // a float edit
      {"Timer_Sec", [&] { ControlOf<TPanel>(f, "Timer_Sec"); }},  // a timer
  };
  for (const auto& [name, ask] : asks) {
    SCOPED_TRACE(name);
    try {
      ask();
      // Reached only if the ask did not throw; any exception other than ENoSuchControl escapes and
      // gtest reports it as a failure.
      ADD_FAILURE() << "found";
    } catch (const ENoSuchControl& e) {
      const std::string what = e.what();
      // The message must quote the name; for the empty name this searches for two adjacent quote
      // marks.
      EXPECT_NE(what.find("\"" + name + "\""), std::string::npos) << what;
      // The message must point at the calling file, this one, with a line number after the colon.
      EXPECT_NE(what.find("WindowLayoutTest.cpp:"), std::string::npos) << what;
    }
  }
}

// Every control in the window's tree comes from the description: nothing
// is placed by hand elsewhere.
TEST_F(WindowLayout, TheWindowHoldsOnlyDescribedControls) {
  std::set<std::string> described;
  for (const TControlDesc& row : MainWindowControls()) described.insert(row.Name);
  std::set<std::string> seen;
  // Held in a std::function so the lambda can call itself through the captured reference.
  std::function<void(const TWinControl&)> walk = [&](const TWinControl& parent) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
      const TControl& c = *parent.Controls(i);
      // Every child at every depth must be described; the form itself is the root and is not
      // checked.
      EXPECT_TRUE(described.count(c.Name())) << c.Name() << " in " << parent.Name();
      seen.insert(c.Name());
      // Only windowed controls can hold children, so plain controls end the recursion.
      if (auto* inner = dynamic_cast<const TWinControl*>(&c)) walk(*inner);
    }
  };
  walk(f);
  // Together with the check above, equal sets show the tree and the description hold exactly the
  // same names.
  EXPECT_EQ(seen, described) << "a described control outside the window's tree";
}

TEST_F(WindowLayout, EveryControlLiesInsideItsParent) {
  // Where the design itself reaches past the parent; each must still do so,
  // so that the list stays short and true.
  const std::map<std::string, const char*> overhangs = {
      {"Panel_s4", "the control row is 287 wide in the 285 of the left panel"},
      {"Shape_Speed", "the speed bar slides out of its box as the speed drops"},
  };
  for (const TControlDesc& row : MainWindowControls()) {
    // Control throws if a described control is missing, so the loop never reaches a null parent
    // lookup for it.
    const TControl& c = Control(row.Name);
    const TControl& parent = *c.Parent();
    const TRect r = c.BoundsRect();
    // BoundsRect is taken in the parent's client coordinates, so it must start at or past 0,0 and
    // end within the client size. For example, a 287-wide row at Left 0 in a 285-wide client has
    // Right 287 > 285 and is outside.
    const bool inside =
        r.Left >= 0 && r.Top >= 0 && r.Right <= parent.ClientWidth() && r.Bottom <= parent.ClientHeight();
    if (const auto known = overhangs.find(row.Name); known != overhangs.end()) {
      // A listed overhang that now fits fails the test, so the list cannot keep stale entries.
      EXPECT_FALSE(inside) << row.Name << " fits now: take it off the list (" << known->second << ")";
      continue;
    }
    EXPECT_TRUE(inside) << row.Name << " at " << r.Left << "," << r.Top << " to " << r.Right << "," << r.Bottom
                        << " in " << parent.Name() << " of " << parent.ClientWidth() << " x "
                        << parent.ClientHeight();
  }
}

// The system's own texts, guarded on their own so that a slip in a row of
// the description shows.
TEST_F(WindowLayout, CaptionsCarryTheSystemsOwnTexts) {
  // Each caption is compared in full, so a change to any of these rows in the description fails
  // here.
  const std::pair<const char*, const char*> captions[] = {
      {"Panel_MsgFMax", "Kraft zu groß"},
      {"Panel_DateiAktivitaet", "Dateiaktivität"},
      {"Label_sbarcaption", "Weg"},
      {"Panel_MsgInTest", "Test"},
      {"Panel_TestStart", "Start"},
      {"Panel_Pause", "Pause"},
      {"Panel_MsgMove", "Fahr"},
      {"Panel_Yield", "StrGr"},
      {"Panel_LightUp", "AUF"},
      {"Panel_LightDown", "AB"},
      {"Panel_MsgRefUp", "Ref o"},
      {"Panel_MsgRefDown", "Ref u"},
      {"Panel_ForceCheck", "F-Limit:"},
      {"Panel_MsgFatal", "Fataler Fehler"},
      {"Panel_MsgSimulate", "Simulation starten"},
      {"Panel_MsgSelfTest", "Selbsttest"},
      {"Panel_CrossHead", "UK"},
      {"Panel_FRAD", "FRad"},
      {"GroupBox_Speed", "Drehz"},
      {"Panel_MsgNoContact", "Schnittstelle fehlt"},
      {"Panel_MsgBadContact", "Schnittstelle langsam"},
      {"Panel_MsgFCContact", "Frequenzumrichter"},
      {"Panel_MsgADCNoReady", "AD-Wandler (no ready)"},
      {"GroupBox_Fuehlrad", "Fühlrad"},
      {"Button_Setup", "Einstellungen"},
      {"Button_SelfTest", "Selbsttest"},
      {"Button_Save", "Speicher"},
      {"Button_Load", "Laden"},
      {"Button_SetupReady", "Fertig"},
      {"BitBtn_Start", "Start"},
      {"BitBtn_Pause", "Pause"},
      {"BitBtn_Yield", "Streckgrenze erreicht"},
      {"BitBtn_Stop", "Stop"},
      {"BitBtn_Foto", "Foto"},
      {"Button_TestSetup", "Versuchsbedingungen einstellen"},
      {"Button_TestSetupOK", "OK"},
      {"Button_Werksdatei", "Werksdatei! Freigabe eingeben!"},
      {"Button_SpeichernBest", "Speichern bestätigen"},
      {"TabSheet_DiaGNOSTIC", "Diagnose"},
      {"TabSheet_ConfigPassword", "Passwortabfrage"},
      {"TabSheet_setup", "Einstellungen"},
      {"TabSheet_Test", "Versuch"},
      {"TabSheet_TestSetup", "Versuchsdaten"},
  };
  // Control throws on a name the window lacks, which fails the test with that name.
  for (const auto& [name, caption] : captions) EXPECT_EQ(Control(name).Caption(), caption) << name;
}

// Row tops accumulate the heights before them: 0, 0+37=37, 37+37=74, 74+38=112, each offset by the
// inset.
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
  const int inset = ControlOf<TPanel>(f, "Panel_F")->Left();
  EXPECT_GE(inset, 0);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    TControl& row = Control(r.row);
    EXPECT_EQ(row.Top(), inset + r.top);
    EXPECT_EQ(row.Left(), inset);
    EXPECT_EQ(row.Height(), r.height);
    // Each row spans the left panel minus the inset on both sides; with a 285-wide panel and an
    // inset of 2, for example, rows are 281 wide.
    EXPECT_EQ(row.Width(), ControlOf<TPanel>(f, "Panel_Left")->Width() - 2 * inset);
    TControl& caption = Control(r.captionPanel);
    EXPECT_EQ(caption.Caption(), r.caption);
    EXPECT_EQ(caption.Width(), 103);
    EXPECT_EQ(caption.Font().PixelHeight(), 19);
    // The caption panels are read as TPanel to reach their text alignment.
    EXPECT_EQ(static_cast<TPanel&>(caption).Alignment(), taLeftJustify);
    TControl& value = Control(r.valuePanel);
    EXPECT_EQ(value.Caption(), "---.---");
    EXPECT_EQ(value.Font().PixelHeight(), 25);
    TControl& button = Control(r.button);
    EXPECT_EQ(button.Caption(), "->0");
    EXPECT_EQ(button.Width(), 57);
    // The button's right edge sits the caption's Left in from the row's right edge, mirroring the
    // caption's left margin.
    EXPECT_EQ(button.Left() + button.Width(), row.Width() - caption.Left()) << "right inside the row's bevel";
    // The value panel starts where the caption ends and ends where the button starts, so the three
    // fill the row with no gap.
    EXPECT_EQ(value.Left(), caption.Left() + caption.Width());
    EXPECT_EQ(value.Left() + value.Width(), button.Left());
  }
}

TEST_F(WindowLayout, DriveButtonsFillTheRightColumnFromTheTop) {
  const struct {
    TBitBtn* button;
    const char* caption;
    int height;
  } buttons[] = {{ControlOf<TBitBtn>(f, "BitBtn_CloseSchalt"), "Schalt", 50},
                 {ControlOf<TBitBtn>(f, "BitBtn_Close"), "Schließen", 136},
                 {ControlOf<TBitBtn>(f, "BitBtn_Halt"), "Halt", 101},
                 {ControlOf<TBitBtn>(f, "BitBtn_Open"), "Öffnen", 136},
                 {ControlOf<TBitBtn>(f, "BitBtn_OpenSchalt"), "Schalt", 50}};
  // The button column must be exactly 79 wide.
  EXPECT_EQ(ControlOf<TPanel>(f, "Panel_Buttons")->Width(), 79);
  // The column's right margin in Panel_Control equals its Top, so it sits as far from the right
  // edge as from the top.
  EXPECT_EQ(ControlOf<TPanel>(f, "Panel_Buttons")->Left() + ControlOf<TPanel>(f, "Panel_Buttons")->Width() +
                ControlOf<TPanel>(f, "Panel_Buttons")->Top(),
            ControlOf<TPanel>(f, "Panel_Control")->Width())
      << "aligned to the right edge inside the bevel";
  // The first button's Left is the column's inset; it also serves as the first Top and, doubled,
  // as the horizontal margins.
  const int inset = ControlOf<TBitBtn>(f, "BitBtn_CloseSchalt")->Left();
  // Tops accumulate from the inset; with an inset of 1, for example, the buttons start at 1, 51,
  // 187, 288 and 424.
  int top = inset;
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->Top(), top) << b.caption;
    EXPECT_EQ(b.button->Height(), b.height);
    EXPECT_EQ(b.button->Width(), ControlOf<TPanel>(f, "Panel_Buttons")->Width() - 2 * inset);
    top += b.height;
  }
  EXPECT_EQ(ControlOf<TShape>(f, "Shape_Speed")->Parent(), ControlOf<TGroupBox>(f, "GroupBox_Speed"));
  // With the shape disabled, touches on the speed bar reach the group box behind it.
  EXPECT_FALSE(ControlOf<TShape>(f, "Shape_Speed")->Enabled()) << "touches reach the group box";
  EXPECT_EQ(ControlOf<TShape>(f, "Shape_Speed")->Brush().Color, clOlive);
}

// Item order is checked exactly, since an item's index is the value it stands for.
TEST_F(WindowLayout, ItemListsInTheOrderOfTheirValues) {
  const struct {
    TCustomItemGroup* group;
    std::vector<std::string> items;
    int columns;
  } groups[] = {
      {ControlOf<TRadioGroup>(f, "RadioGroup_F_Mul_Fak"), {"Aus", "1/2/3/4", "1.0/0.1/0.01"}, 2},
      {ControlOf<TRadioGroup>(f, "RadioGroup_RefPointMode"),
       {"Keine", "Oben", "Unten", "Oben u. unten auf getrennten Eingängen", "Oben u. unten auf einem Eingang"},
       1},
      {ControlOf<TRadioGroup>(f, "RadioGroup_SimulationEnabled"), {"keine Hardware", "immer"}, 2},
      {ControlOf<TRadioGroup>(f, "RadioGroup_Auswertung"), {"F/s", "R/A", "R,Rw/A"}, 1},
      {ControlOf<TRadioGroup>(f, "RadioGroup_StartDriveStatus"),
       {"Manuell->Regelung auf Kolbengeschw.", "Schließen", "Öffnen"},
       1},
      {ControlOf<TRadioGroup>(f, "RadioGroup_DriveBack"),
       {"Nicht zurückfahren", "Zurückfahren Startpos speichern", "Zurückfahren"},
       1},
      {ControlOf<TRadioGroup>(f, "RadioGroup_ControlMode"), {"Spannung/Dehnung", "Dehnung", "Kolbengeschw."}, 1},
      {ControlOf<TRadioGroup>(f, "RadioGroup_KameraMessFunktion"), {"Aus", "Kleinster Querschnitt", "Keilwinkel"}, 2},
      {ControlOf<TCheckGroup>(f, "CheckGroup_KAMSpeichern"),
       {"Kamerabild bei Versuchsstart", "Kamerabild bei Versuchsende", "Versuchsdaten Tab-Format",
        "Versuchsdaten Csv-Format", "Kamerafilm", "Kamerafilm mit Einblendungen", "Kamera- und Diagrammfilm"},
       1},
  };
  for (const auto& g : groups) {
    // Lines() is compared as a whole vector, so an extra, missing or swapped item fails.
    EXPECT_EQ(g.group->Items().Lines(), g.items) << g.group->Name();
    EXPECT_EQ(g.group->Columns(), g.columns) << g.group->Name();
  }
  EXPECT_EQ(ControlOf<TComboBox>(f, "ComboBox_ControlMode")->Items().Lines(),
            (std::vector<std::string>{"Aus", "Kraft[kN]", "Weg[mm]", "VR[Ns/mm]", "VA[mm/min]"}));
  EXPECT_EQ(ControlOf<TComboBox>(f, "ComboBox_ControlMode")->Style(), csSimple);
  EXPECT_EQ(ControlOf<TRadioGroup>(f, "RadioGroup_KameraMessFunktion")->ItemIndex(), 0);
  // All seven save options start unchecked.
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(ControlOf<TCheckGroup>(f, "CheckGroup_KAMSpeichern")->Checked(i));
  EXPECT_EQ(ControlOf<TMemo>(f, "Memo1")->Lines().Count(), 7);
  // Index 6 is the last of the seven memo lines.
  EXPECT_EQ(ControlOf<TMemo>(f, "Memo1")->Lines()[6], "4. Betätigen Sie die Taste <Übernehmen>");
  EXPECT_TRUE(ControlOf<TCheckBox>(f, "CheckBox_FuehlradActivate")->Checked());
  EXPECT_EQ(ControlOf<TTrackBar>(f, "TrackBar_Fuehlrad")->Max(), 255);
  EXPECT_EQ(ControlOf<TScrollBar>(f, "ScrollBar_borderx")->Max(), 40);
  EXPECT_EQ(ControlOf<TScrollBar>(f, "ScrollBar_bordery")->Kind(), sbVertical);
}

TEST_F(WindowLayout, NumericEditsShowTheirDecimals) {
  const struct {
    TFloatEdit* edit;
    int precision;
  } edits[] = {{ControlOf<TFloatEdit>(f, "Edit_F_Fac"), 4},
               {ControlOf<TFloatEdit>(f, "Edit_MaximumForce"), 0},
               {ControlOf<TFloatEdit>(f, "Edit_lengthPerImp"), 1},
               {ControlOf<TFloatEdit>(f, "Edit_RefPointBack"), 3},
               {ControlOf<TFloatEdit>(f, "Edit_PumpSpeedMax"), 3},
               {ControlOf<TFloatEdit>(f, "Edit_Ctrl_VK_ApFak"), 3},
               {ControlOf<TFloatEdit>(f, "Edit_L0"), 4},
               {ControlOf<TFloatEdit>(f, "Edit_FLimitSetup"), 1},
               {ControlOf<TFloatEdit>(f, "Edit_PositioningSpeed"), 0}};
  // Precision is the number of decimals each float edit shows, 0 meaning whole numbers.
  for (const auto& e : edits) EXPECT_EQ(e.edit->Precision, e.precision) << e.edit->Name();
  // Both password edits mask their input with '*'.
  EXPECT_EQ(ControlOf<TIntEdit>(f, "Edit_PasswortDef")->PasswordChar(), '*');
  EXPECT_EQ(ControlOf<TIntEdit>(f, "Edit_Passwort")->PasswordChar(), '*');
}

TEST_F(WindowLayout, RetFollowsTheTabOrderOfTheContainer) {
  const struct {
    TWinControl* container;
    std::vector<std::string> order;
  } orders[] = {
      {ControlOf<TGroupBox>(f, "GroupBox_Exit"),
       {"Edit_ExitF", "Edit_Exits", "CheckBox_ExitF", "CheckBox_Exits", "CheckBox_ExitBruch"}},
      {ControlOf<TTabSheet>(f, "TabSheet_Force"),
       {"Edit_FSetVal", "Edit_MaximumForce", "Edit_F_Mul", "RadioGroup_F_Mul_Fak", "Edit_F_Fac"}},
      {ControlOf<TTabSheet>(f, "TabSheet_System"), {"Button_Halt", "Edit_PasswortDef", "Button_Default"}},
      {ControlOf<TTabSheet>(f, "TabSheet_ConfigPassword"), {"Edit_Passwort"}},
  };
  for (const auto& o : orders) {
    std::vector<std::string> stops;
    // Walks the container's children in tab order and keeps only those that take a tab stop, so
    // the expected lists name tab stops only.
    for (TWinControl* c : o.container->TabOrderList()) {
      if (c->TabStop()) stops.push_back(c->Name());
    }
    EXPECT_EQ(stops, o.order) << o.container->Name();
  }
}

TEST_F(WindowLayout, EveryTimerOfTheDescriptionIsBuiltWithItsHandler) {
  for (const TTimerDesc& t : TFormMainLayout::Timers()) {
    // Field is a pointer to a TTimer* member of the form, and .* reads that member from this form.
    const TTimer* timer = f.*(t.Field);
    ASSERT_NE(timer, nullptr) << t.Name;
    EXPECT_EQ(timer->Interval(), t.Interval) << t.Name;
    // OnTimer must hold a callable; an empty function converts to false.
    EXPECT_TRUE(bool(timer->OnTimer)) << t.Name;
  }
}

TEST_F(WindowLayout, TimersTickAtTheirIntervals) {
  const struct {
    TTimer* timer;
    TMonotonicMs interval;
  } timers[] = {{ControlOf<TTimer>(f, "Timer_Sec"), 1000},
                {ControlOf<TTimer>(f, "Timer_100ms"), 100},
                {ControlOf<TTimer>(f, "Timer_10s"), 10000},
                {ControlOf<TTimer>(f, "Timer_Action"), 1},
                {ControlOf<TTimer>(f, "Timer_VersuchSpeichern"), 3000},
                {ControlOf<TTimer>(f, "Timer_StartFirst"), 1}};
  for (const auto& t : timers) EXPECT_EQ(t.timer->Interval(), t.interval);
  // The save timer is built disabled.
  EXPECT_FALSE(ControlOf<TTimer>(f, "Timer_VersuchSpeichern")->Enabled());
}

// Uses a window built with default options, unlike the fixture, to check which timers are enabled
// from the start.
TEST(WindowTimers, EnabledAsTheDesignSays) {
  TMainWindowUnderTest w;
  EXPECT_TRUE(ControlOf<TTimer>(w.F(), "Timer_Sec")->Enabled());
  EXPECT_TRUE(ControlOf<TTimer>(w.F(), "Timer_100ms")->Enabled());
  EXPECT_TRUE(ControlOf<TTimer>(w.F(), "Timer_StartFirst")->Enabled());
}

// Maps an event name to its handler slot. Events on TControl are read directly; others use a
// reference dynamic_cast, which throws std::bad_cast on a control of another class and so fails
// the test. OnChange tries each class that has one, and an unknown event or class yields false.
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
    // Each binding in the table must have set the handler on its named control.
    EXPECT_TRUE(EventSet(Control(e.Control), e.Event)) << e.Control << "." << e.Event;
  }
  // The form's own events are not in the binding table and are checked here.
  EXPECT_TRUE(bool(f.OnMouseMove));
  EXPECT_TRUE(bool(f.OnCreate));
}

// The window's event handlers as main.h declares them: every method whose
// first parameter is the sender.
std::vector<std::string> DeclaredHandlers() {
  std::ifstream in(std::string(KX_SOURCE_DIR) + "/app/window/main.h");
  if (!in) throw std::runtime_error("main.h not found");
  static const std::regex declaration(R"(^\s*(?:virtual\s+)?void\s+(\w+)\(TObject\*)");
  std::vector<std::string> handlers;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, declaration)) handlers.push_back(m[1]);
  }
  return handlers;
}

// A handler is named for its control and event ("Button_FzeroClick"); the
// few that are not, and those that no control event calls, are listed.
TEST_F(WindowLayout, EveryHandlerOfTheWindowIsBound) {
  // Handlers whose names do not follow control-plus-event, mapped to the control and event that
  // call them.
  const std::map<std::string, std::pair<const char*, const char*>> otherwiseNamed = {
      {"itBtn_CloseSchaltMouseDown", {"BitBtn_CloseSchalt", "OnMouseDown"}},
      {"CheckBox_FuehlradTestClick", {"CheckBox_FuehlradActivate", "OnClick"}},
      {"FileListBox_LadenSpeichernMouseDown", {"FileListBox_Laden", "OnMouseDown"}},
      {"FileListBox_LadenSpeichernMouseMove", {"FileListBox_Laden", "OnMouseMove"}},
      {"FileListBox_LadenSpeichernMouseUp", {"FileListBox_Laden", "OnMouseUp"}},
  };
  // Handlers reached by other means than a control event of the description; they are skipped.
  const std::set<std::string> reachedOtherwise = {
      "FormCreate", "FormMouseMove",                  // the window's own events, below
      "SerialAdvDataIn", "UDPAdvDataIn",              // the links' record events
      "FileListBox_SpeichernClick", "FileListBox_LadenClick",  // called by the lists' release
      "FileListBox_SpeichernLadenMouseDown", "FileListBox_SpeichernMouseMove",
      "FileListBox_SpeichernMouseUp",                 // published, assigned to no event
      "Timer_VersuchSpeichernStartTimer",             // the save timer's start, which does nothing
      "PasswordEntered",                              // the number pad's
  };
  std::set<std::pair<std::string, std::string>> bound;
  for (const TEventDesc& e : EventBindings()) bound.insert({e.Control, e.Event});
  std::set<std::string> controls, timers;
  for (const TControlDesc& row : MainWindowControls()) controls.insert(row.Name);
  for (const TTimerDesc& t : TFormMainLayout::Timers()) timers.insert(t.Name);
  // The first suffix whose remaining prefix is a described control wins; ItemClick is tried before
  // Click, so "CheckGroup_KAMSpeichernItemClick" maps to OnItemClick.
  const std::string events[] = {"ItemClick", "Click", "Changing", "Change", "Enter", "Show",
                                "MouseDown", "MouseMove", "MouseUp"};

  const std::vector<std::string> handlers = DeclaredHandlers();
  // Guards against a header that matched nothing, which would let the loop pass vacuously.
  ASSERT_GT(handlers.size(), 50u);
  for (const std::string& handler : handlers) {
    SCOPED_TRACE(handler);
    if (reachedOtherwise.count(handler)) continue;
    // A handler "<timer name>Timer", such as "Timer_SecTimer" for Timer_Sec, belongs to the timer
    // table; the size check keeps the prefix non-empty.
    if (handler.size() > 5 && handler.ends_with("Timer") && timers.count(handler.substr(0, handler.size() - 5))) {
      continue;  // the timer table binds it
    }
    std::string control, event;
    if (const auto named = otherwiseNamed.find(handler); named != otherwiseNamed.end()) {
      // Copies both parts of the mapped pair into control and event.
      std::tie(control, event) = named->second;
    } else {
      for (const std::string& suffix : events) {
        if (handler.ends_with(suffix) && controls.count(handler.substr(0, handler.size() - suffix.size()))) {
          control = handler.substr(0, handler.size() - suffix.size());
          event = "On" + suffix;
          break;
        }
      }
    }
    // ASSERT ends the whole test at the first handler that matches no control and event.
    ASSERT_FALSE(control.empty()) << "named for no control and event of the description";
    // The pair must be in the binding table and the handler must actually be set on the control.
    EXPECT_TRUE(bound.count({control, event})) << "no binding of " << control << "." << event;
    EXPECT_TRUE(EventSet(Control(control), event)) << control << "." << event;
  }
}

TEST_F(WindowLayout, ButtonsCallTheirHandlers) {
  // Both maxima and the PC-started flag are set first, so each click can be seen to reset only its
  // own value.
  MachineOf(f).Measurement.ForceMax = 12.0f;
  MachineOf(f).Measurement.PathMax = 3.0f;
  MachineOf(f).TestSequence.PCStartedTest = true;
  ControlOf<TButton>(f, "Button_Fmaxzero")->Click();
  EXPECT_EQ(MachineOf(f).Measurement.ForceMax, 0.0f);
  // Zeroing the force maximum leaves the path maximum untouched.
  EXPECT_EQ(MachineOf(f).Measurement.PathMax, 3.0f);
  ControlOf<TButton>(f, "Button_smaxzero")->Click();
  EXPECT_EQ(MachineOf(f).Measurement.PathMax, 0.0f);
  ControlOf<TBitBtn>(f, "BitBtn_Halt")->Click();
  EXPECT_FALSE(MachineOf(f).TestSequence.PCStartedTest);
  // The halt bit-button stops the test but does not end the program.
  EXPECT_FALSE(w.ExitCode.has_value());
  ControlOf<TButton>(f, "Button_Halt")->Click();
  // Button_Halt sets an exit code of 0.
  EXPECT_EQ(w.ExitCode, 0);
}

// The whole window after start-up, as the operator first sees it; the
// picture is kept in the test's build folder for a look.
TEST(WindowPicture, AfterStartUp) {
  // Written under KX_ARTEFACT_DIR so it stays with the build for inspection.
  const std::filesystem::path picture = std::filesystem::path(KX_ARTEFACT_DIR) / "kx_main_window.png";
  TMainWindowUnderTest w;
  // Advances the loop by one step so the start-up work has run before the window is painted.
  w.Loop().AdvanceBy(1);
  TForm_Main& f = w.F();
  // The bitmap covers exactly the form's client area, which is what PaintForm draws into.
  TBitmap bitmap(f.ClientWidth(), f.ClientHeight());
  f.PaintForm(bitmap.Canvas());
  bitmap.SaveToFile(picture.string());
  EXPECT_TRUE(std::filesystem::exists(picture));

  auto pixelIn = [&](TControl& c) {
    // Samples the horizontal middle, 2 pixels below the top edge, converted to form coordinates;
    // an 80-wide panel, for example, is sampled at its (40, 2).
    const TPoint p = c.ClientToForm({c.Width() / 2, 2});
    // ColorToRGB turns the pixel into a plain RGB value before it is compared with the colour
    // constants.
    return ColorToRGB(bitmap.Pixel(p.X, p.Y));
  };
  EXPECT_EQ(pixelIn(*ControlOf<TPanel>(f, "Panel_MsgMove")), clLime);
  EXPECT_EQ(pixelIn(*ControlOf<TPanel>(f, "Panel_MsgRefUp")), clYellow);
  EXPECT_EQ(pixelIn(*ControlOf<TPanel>(f, "Panel_FRAD")), clLime);
  // A hidden lamp paints nothing, so the sample shows the panel's own colour, not lime.
  EXPECT_NE(pixelIn(*ControlOf<TPanel>(f, "Panel_MsgInTest")), clLime) << "hidden lamps leave the panel's colour";
}

}  // namespace

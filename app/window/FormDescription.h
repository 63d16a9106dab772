#pragma once

// The main window's form description as data: one table of controls per
// region or page, a table of event bindings, the tab orders and the timers.
// The tables are applied once, when the window is created, with the
// controls loading, so that no value event fires while they are set up.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/window/EventBinders.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GraphicControls.h"
#include "platform/ui/Graphics.h"
#include "platform/Timer.h"

class TForm_Main;

// What a row sets besides name, parent, geometry and caption. Fields left at
// their defaults leave the control's own default alone.
struct TControlProps {
  TColor Color = clDefault;
  int FontHeight = 0;  // text height in pixels; 0 keeps the parent's font
  TColor FontColor = clDefault;
  bool Hidden = false;
  bool Disabled = false;
  TAlign Align = alNone;
  int TabStop = -1;  // -1 leaves the kind's default
  bool NoBevel = false;
  bool LeftJustify = false;
  std::string FitSample{};  // a value panel's widest value, for one text height
  std::vector<std::string> Items{};  // item lists, memo lines
  int Columns = 0;
  int Precision = -1;  // decimals of a float edit
  int ItemIndex = -2;  // -2 leaves the selection alone
  bool Checked = false;
  bool ReadOnly = false;
  bool HasRange = false;
  int Min = 0;
  int Max = 0;
  int Position = 0;
  bool Vertical = false;
  int ShapeType = -1;
  TColor BrushColor = clNone;
  bool TabsLeft = false;
  int MinTabHeight = 0;  // of side tabs
  bool TabHidden = false;
  bool ShownPage = false;  // the page its page control shows in the form
  bool Masked = false;
  bool InvisibleCursor = false;
  std::string Mask{};
  bool VerticalScrollBar = false;
  int ColCount = 0;
  int RowCount = 0;
  int RowHeight = 0;
  bool SimpleStyle = false;
  // Properties of one kind only (the gauge's scale, a button's glyph).
  std::function<void(TControl&)> Extra{};
};

struct TControlBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// A control of a kind that the window keeps no field for.
template <typename TKind>
struct TUnbound {};

struct TControlDesc {
  // A control kept in the field `field` of the window.
  template <typename TKind>
  TControlDesc(TKind* TForm_Main::*field, const char* name, const char* parent, TControlBox box,
               const char* caption = "", TControlProps props = {})
      : Create([field](TForm_Main& form) -> TControl* {
          auto* control = new TKind(FormAsOwner(form));
          form.*field = control;
          return control;
        }),
        Name(name), Parent(parent), Box(box), Caption(caption), Props(std::move(props)) {}

  // A control only the description names.
  template <typename TKind>
  TControlDesc(TUnbound<TKind>, const char* name, const char* parent, TControlBox box, const char* caption = "",
               TControlProps props = {})
      : Create([](TForm_Main& form) -> TControl* { return new TKind(FormAsOwner(form)); }),
        Name(name), Parent(parent), Box(box), Caption(caption), Props(std::move(props)) {}

  std::function<TControl*(TForm_Main&)> Create;
  std::string Name;
  std::string Parent;  // "" = the window
  TControlBox Box;
  std::string Caption;
  TControlProps Props;

 private:
  static TComponent* FormAsOwner(TForm_Main& form);
};

// Binds the field and its name in one go.
#define KX_FIELD(field) &TForm_Main::field, #field

// Tab order of one container: its children in order.
struct TTabOrderDesc {
  std::string Container;
  std::vector<std::string> Controls;
};

struct TTimerDesc {
  TTimer* TForm_Main::*Field;
  const char* Name;
  TMonotonicMs Interval;
  bool Enabled;
  void (TForm_Main::*Handler)(TObject*);
};

// The tables that name the window's control and timer fields, one function
// per region (main_Layout*.cpp). The fields are private to the window; the
// description is its friend.
struct TFormMainLayout {
  static std::vector<TControlDesc> WindowRegionControls();
  static std::vector<TControlDesc> DiagnosisPageControls();
  static std::vector<TControlDesc> PasswordPageControls();
  static std::vector<TControlDesc> TestPageControls();
  static std::vector<TControlDesc> SettingsPageControls();
  static std::vector<TControlDesc> TestDataPageControls();
  static std::vector<TTimerDesc> Timers();

 private:
  // The tabs of the settings page (main_LayoutSettings.cpp).
  static std::vector<TControlDesc> ForceTab();
  static std::vector<TControlDesc> DisplacementTab();
  static std::vector<TControlDesc> PressSetupTab();
  static std::vector<TControlDesc> DriveTab();
  static std::vector<TControlDesc> ControlTab();
  static std::vector<TControlDesc> NetworkTab();
  static std::vector<TControlDesc> SimulationTab();
  static std::vector<TControlDesc> SystemTab();
  // The tabs of the test-data page (main_LayoutTestData.cpp).
  static std::vector<TControlDesc> SpecimenTabs();
  static std::vector<TControlDesc> CameraTabs();
  static std::vector<TControlDesc> FileTabs();
};

// The tables that name only controls and methods.
std::vector<TEventDesc> EventBindings();
std::vector<TTabOrderDesc> TabOrders();

// Every control of the window, in creation (stacking) order.
std::vector<TControlDesc> MainWindowControls();

// Applies the description to the window; returns the controls by name.
std::map<std::string, TControl*> BuildMainWindow(TForm_Main& form);

/*
 * Turns the main window's description tables into live controls. BuildMainWindow walks the rows of
 * MainWindowControls in order: it creates each control, places it under a parent that an earlier
 * row made, applies its properties and files it by name. It then sets the tab orders, binds events
 * by control name and creates the timers. The form and each control are marked loading while this
 * runs. A name that refers to a control not yet made throws std::logic_error, so a parent's row
 * must come before its children's.
 */
#include "app/window/FormDescription.h"

#include <stdexcept>

#include "app/window/EventBinders.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

// Defined here rather than in the header because the header only forward-declares TForm_Main;
// converting to TComponent* needs the full class from main.h.
TComponent* TControlDesc::FormAsOwner(TForm_Main& form) { return &form; }

namespace {

// FontHeight is passed negated, so 16 becomes -16; zero or less keeps the font. Alignment reaches
// only panels and labels, and the fit sample and bevel reach only panels.
void ApplyTextProps(TControl& c, const TControlProps& p) {
  if (p.FontHeight > 0) c.Font().SetHeight(-p.FontHeight);
  if (p.FontColor != clDefault) c.Font().SetColor(p.FontColor);
  if (p.Color != clDefault) c.SetColor(p.Color);
  if (p.LeftJustify) {
    if (auto* panel = dynamic_cast<TPanel*>(&c)) panel->SetAlignment(taLeftJustify);
    if (auto* label = dynamic_cast<TLabel*>(&c)) label->SetAlignment(taLeftJustify);
  }
  if (!p.FitSample.empty()) {
    if (auto* panel = dynamic_cast<TPanel*>(&c)) panel->SetFitSample(p.FitSample);
  }
  if (p.NoBevel) {
    if (auto* panel = dynamic_cast<TPanel*>(&c)) panel->SetBevelOuter(bvNone);
  }
}

// Each block checks its own kind, so a control picks up every block its type matches. Items are
// appended to what the control already holds. An ItemIndex of -2 skips the selection, while -1 is
// passed on.
void ApplyListProps(TControl& c, const TControlProps& p) {
  if (auto* group = dynamic_cast<TCustomItemGroup*>(&c)) {
    for (const auto& item : p.Items) group->Items().Add(item);
    if (p.Columns > 0) group->SetColumns(p.Columns);
  }
  if (auto* combo = dynamic_cast<TComboBox*>(&c)) {
    for (const auto& item : p.Items) combo->Items().Add(item);
    if (p.SimpleStyle) combo->SetStyle(csSimple);
    if (p.ItemIndex >= -1) combo->SetItemIndex(p.ItemIndex);
  }
  if (auto* memo = dynamic_cast<TMemo*>(&c)) {
    for (const auto& line : p.Items) memo->Lines().Add(line);
    if (p.ReadOnly) memo->SetReadOnly(true);
    if (p.VerticalScrollBar) memo->SetScrollBars(ssAutoVertical);
  }
  if (auto* radio = dynamic_cast<TRadioGroup*>(&c)) {
    if (p.ItemIndex >= -1) radio->SetItemIndex(p.ItemIndex);
  }
  if (auto* files = dynamic_cast<TFileListBox*>(&c)) {
    if (!p.Mask.empty()) files->SetMask(p.Mask);
  }
  if (auto* grid = dynamic_cast<TStringGrid*>(&c)) {
    if (p.ColCount > 0) grid->SetColCount(p.ColCount);
    if (p.RowCount > 0) grid->SetRowCount(p.RowCount);
    // The counts are set first, so this loop covers the new RowCount as well as the default height
    // for later rows.
    if (p.RowHeight > 0) {
      grid->SetDefaultRowHeight(p.RowHeight);
      for (int row = 0; row < grid->RowCount(); ++row) grid->SetRowHeights(row, p.RowHeight);
    }
  }
}

// Checked is written for every check box, including false. A precision of 0 or more also resets
// the edit's value to 0.0.
void ApplyValueProps(TControl& c, const TControlProps& p) {
  if (auto* check = dynamic_cast<TCheckBox*>(&c)) check->SetChecked(p.Checked);
  if (auto* edit = dynamic_cast<TEdit*>(&c)) {
    if (p.ReadOnly) edit->SetReadOnly(true);
    if (p.Masked) edit->SetPasswordChar('*');
  }
  if (auto* edit = dynamic_cast<TFloatEdit*>(&c)) {
    if (p.Precision >= 0) {
      edit->Precision = p.Precision;
      edit->SetValue(0.0);
    }
  }
  // Min, Max and Position are written only when HasRange is set, in that order.
  if (auto* track = dynamic_cast<TTrackBar*>(&c); track && p.HasRange) {
    track->SetMin(p.Min);
    track->SetMax(p.Max);
    track->SetPosition(p.Position);
  }
  if (auto* bar = dynamic_cast<TScrollBar*>(&c)) {
    if (p.Vertical) bar->SetKind(sbVertical);
    if (p.HasRange) bar->SetParams(p.Position, p.Min, p.Max);
  }
  if (auto* shape = dynamic_cast<TShape*>(&c)) {
    if (p.ShapeType >= 0) shape->SetShape(static_cast<TShapeType>(p.ShapeType));
    if (p.BrushColor != clNone) shape->Brush().Color = p.BrushColor;
  }
  if (auto* pages = dynamic_cast<TPageControl*>(&c)) {
    if (p.TabsLeft) pages->SetTabPosition(tpLeft);
    if (p.MinTabHeight > 0) pages->SetMinTabHeight(p.MinTabHeight);
  }
  if (auto* sheet = dynamic_cast<TTabSheet*>(&c)) {
    if (p.TabHidden) sheet->SetTabVisible(false);
    // This works only because PlaceControl has already attached the sheet to its page control
    // before ApplyRow runs.
    if (p.ShownPage) sheet->PageControl()->SetActivePage(sheet);
  }
}

// An empty Parent means the form itself. A tab sheet under a page control joins it through
// SetPageControl instead of SetParent, and sheets never receive bounds. Empty captions leave the
// control's own caption.
void PlaceControl(TControl& c, const TControlDesc& d, TForm_Main& form, const std::map<std::string, TControl*>& made) {
  c.SetName(d.Name);
  TWinControl* parent = &form;
  if (!d.Parent.empty()) {
    const auto found = made.find(d.Parent);
    if (found == made.end()) throw std::logic_error("form description: parent " + d.Parent + " of " + d.Name);
    parent = dynamic_cast<TWinControl*>(found->second);
    if (parent == nullptr) throw std::logic_error("form description: " + d.Parent + " holds no controls");
  }
  auto* sheet = dynamic_cast<TTabSheet*>(&c);
  auto* pages = dynamic_cast<TPageControl*>(parent);
  if (sheet != nullptr && pages != nullptr) {
    sheet->SetPageControl(pages);
  } else {
    c.SetParent(parent);
  }
  if (sheet == nullptr) c.SetBounds(d.Box.Left, d.Box.Top, d.Box.Width, d.Box.Height);
  if (d.Props.Align != alNone) c.SetAlign(d.Props.Align);
  if (!d.Caption.empty()) c.SetCaption(d.Caption);
}

// Runs the text, list and value groups, then the shared flags. TabStop -1 keeps the default, 0
// clears it and any other value sets it. Extra runs last, so it can override anything set before.
void ApplyRow(TControl& c, const TControlDesc& d) {
  const TControlProps& p = d.Props;
  ApplyTextProps(c, p);
  ApplyListProps(c, p);
  ApplyValueProps(c, p);
  if (auto* win = dynamic_cast<TWinControl*>(&c); win && p.TabStop >= 0) win->SetTabStop(p.TabStop != 0);
  if (p.InvisibleCursor) c.SetCursor(crNone);
  if (p.Disabled) c.SetEnabled(false);
  if (p.Hidden) c.SetVisible(false);
  if (p.Extra) p.Extra(c);
}

}  // namespace

// The concatenation order is the creation and stacking order. A row moved to an earlier part can
// lose access to a parent defined in a later part.
std::vector<TControlDesc> MainWindowControls() {
  std::vector<TControlDesc> all;
  using L = TFormMainLayout;
  for (auto part : {L::WindowRegionControls, L::DiagnosisPageControls, L::PasswordPageControls,
                    L::SettingsPageControls, L::TestPageControls, L::TestDataPageControls}) {
    auto rows = part();
    all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  return all;
}

std::map<std::string, TControl*> BuildMainWindow(TForm_Main& form) {
  std::map<std::string, TControl*> made;
  form.SetLoading(true);
  for (const TControlDesc& row : MainWindowControls()) {
    TControl* control = row.Create(form);
    control->SetLoading(true);
    PlaceControl(*control, row, form, made);
    ApplyRow(*control, row);
    // A repeated name overwrites the earlier entry, so later lookups find the last control of that
    // name.
    made[row.Name] = control;
  }
  for (const TTabOrderDesc& order : TabOrders()) {
    // Positions restart at 0 for each order. The Container field is not read here.
    int position = 0;
    for (const std::string& name : order.Controls) {
      const auto found = made.find(name);
      if (found == made.end()) throw std::logic_error("form description: tab order names " + name);
      ControlAs<TWinControl>(*found->second, "tab order").SetTabOrder(position++);
    }
  }
  for (const TEventDesc& event : EventBindings()) {
    const auto found = made.find(event.Control);
    if (found == made.end()) throw std::logic_error("form description: event of " + event.Control);
    event.Bind(form, *found->second);
  }
  for (const TTimerDesc& t : TFormMainLayout::Timers()) {
    // The form owns each timer. It is created disabled, and its interval and handler are set
    // before it is enabled.
    auto* timer = new TTimer(&form);
    timer->SetEnabled(false);
    timer->SetInterval(t.Interval);
    timer->OnTimer = NotifyEventOf(form, t.Handler);
    // Timers tick only from the running main loop, after start-up.
    timer->SetEnabled(t.Enabled);
    // Stores the timer through the member pointer into the window's field, so the window's code
    // reaches it by that field.
    form.*(t.Field) = timer;
  }
  form.SetLoading(false);
  return made;
}

// The binders of the event table: each ties one event of one control to a
// window method, reached only while the window's handlers are live.
#include "app/window/EventBinders.h"

#include <stdexcept>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {

// Every control kind with a change event.
void SetChangeEvent(TControl& c, TNotifyEvent event) {
  // Each kind is tried in turn and the first cast that succeeds takes the event; a control of none
  // of these kinds ends the binding with a logic_error naming it.
  if (auto* x = dynamic_cast<TEdit*>(&c)) { x->OnChange = std::move(event); return; }
  if (auto* x = dynamic_cast<TCheckBox*>(&c)) { x->OnChange = std::move(event); return; }
  if (auto* x = dynamic_cast<TScrollBar*>(&c)) { x->OnChange = std::move(event); return; }
  if (auto* x = dynamic_cast<TTrackBar*>(&c)) { x->OnChange = std::move(event); return; }
  if (auto* x = dynamic_cast<TPageControl*>(&c)) { x->OnChange = std::move(event); return; }
  if (auto* x = dynamic_cast<TComboBox*>(&c)) { x->OnChange = std::move(event); return; }
  if (auto* x = dynamic_cast<TMemo*>(&c)) { x->OnChange = std::move(event); return; }
  throw std::logic_error("form description: " + c.Name() + " has no OnChange");
}

// The live flag is taken from HandlersLive() once, when the event is made, and read at every call:
// while it is false the event does nothing, though the window is still held by reference.
TMouseEvent MouseEventOf(TForm_Main& form, TMouseHandler handler) {
  return [&form, handler, live = form.HandlersLive()](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                                      int y) {
    if (*live) (form.*handler)(sender, button, shift, x, y);
  };
}

}  // namespace

TNotifyEvent NotifyEventOf(TForm_Main& form, TNotifyHandler handler) {
  // The same guard for the one-argument event that clicks and timers share.
  return [&form, handler, live = form.HandlersLive()](TObject* sender) {
    if (*live) (form.*handler)(sender);
  };
}

TEventDesc BindClick(const char* control, TNotifyHandler handler) {
  // Every control has OnClick, so no kind is checked; the window and the control come only when
  // Bind is called.
  return {control, "OnClick", [handler](TForm_Main& f, TControl& c) { c.OnClick = NotifyEventOf(f, handler); }};
}

TEventDesc BindChange(const char* control, TNotifyHandler handler) {
  return {control, "OnChange", [handler](TForm_Main& f, TControl& c) { SetChangeEvent(c, NotifyEventOf(f, handler)); }};
}

TEventDesc BindEnter(const char* control, TNotifyHandler handler) {
  // A control that is no TWinControl fails in ControlAs, with "OnEnter" in its message.
  return {control, "OnEnter",
          [handler](TForm_Main& f, TControl& c) { ControlAs<TWinControl>(c, "OnEnter").OnEnter = NotifyEventOf(f, handler); }};
}

TEventDesc BindShow(const char* control, TNotifyHandler handler) {
  // The control must be a TTabSheet, or ControlAs throws.
  return {control, "OnShow",
          [handler](TForm_Main& f, TControl& c) { ControlAs<TTabSheet>(c, "OnShow").OnShow = NotifyEventOf(f, handler); }};
}

TEventDesc BindMouseDown(const char* control, TMouseHandler handler) {
  // Down and up both go through MouseEventOf, one guarded call per event.
  return {control, "OnMouseDown", [handler](TForm_Main& f, TControl& c) { c.OnMouseDown = MouseEventOf(f, handler); }};
}

TEventDesc BindMouseUp(const char* control, TMouseHandler handler) {
  return {control, "OnMouseUp", [handler](TForm_Main& f, TControl& c) { c.OnMouseUp = MouseEventOf(f, handler); }};
}

TEventDesc BindMouseMove(const char* control, TMoveHandler handler) {
  return {control, "OnMouseMove", [handler](TForm_Main& f, TControl& c) {
            // The move signature has no helper, so the same live guard is written out here.
            c.OnMouseMove = [&f, handler, live = f.HandlersLive()](TObject* sender, TShiftState shift, int x, int y) {
              if (*live) (f.*handler)(sender, shift, x, y);
            };
          }};
}

TEventDesc BindChanging(const char* control, void (TForm_Main::*handler)(TObject*, bool&)) {
  return {control, "OnChanging", [handler](TForm_Main& f, TControl& c) {
            // allow is passed on by reference so the handler can refuse the page change; while
            // handlers are not live it keeps the value the page control gave it.
            ControlAs<TPageControl>(c, "OnChanging").OnChanging = [&f, handler, live = f.HandlersLive()](TObject* sender,
                                                                                                  bool& allow) {
              if (*live) (f.*handler)(sender, allow);
            };
          }};
}

TEventDesc BindItemClick(const char* control, void (TForm_Main::*handler)(TObject*, int)) {
  return {control, "OnItemClick", [handler](TForm_Main& f, TControl& c) {
            ControlAs<TCheckGroup>(c, "OnItemClick").OnItemClick = [&f, handler, live = f.HandlersLive()](TObject* sender,
                                                                                                    int index) {
              // The index of the clicked item goes to the handler unchanged.
              if (*live) (f.*handler)(sender, index);
            };
          }};
}

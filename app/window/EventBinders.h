#pragma once

// How a row of the form description's event table binds one event of one
// control to a method of the window: the control must have that event, and
// the method is reached only while the window's handlers are live.

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ui/Controls.h"

class TForm_Main;

// One event of one control, bound to a method of the window.
struct TEventDesc {
  std::string Control;
  std::string Event;  // "OnClick", "OnChange", ... as the description names it
  std::function<void(TForm_Main&, TControl&)> Bind;
};

using TNotifyHandler = void (TForm_Main::*)(TObject*);
using TMouseHandler = void (TForm_Main::*)(TObject*, TMouseButton, TShiftState, int, int);
using TMoveHandler = void (TForm_Main::*)(TObject*, TShiftState, int, int);

TEventDesc BindClick(const char* control, TNotifyHandler handler);
TEventDesc BindChange(const char* control, TNotifyHandler handler);
TEventDesc BindEnter(const char* control, TNotifyHandler handler);
TEventDesc BindShow(const char* control, TNotifyHandler handler);
TEventDesc BindMouseDown(const char* control, TMouseHandler handler);
TEventDesc BindMouseUp(const char* control, TMouseHandler handler);
TEventDesc BindMouseMove(const char* control, TMoveHandler handler);
TEventDesc BindChanging(const char* control, void (TForm_Main::*handler)(TObject*, bool&));
TEventDesc BindItemClick(const char* control, void (TForm_Main::*handler)(TObject*, int));

// The window's method as a notify event (a timer's, a click's).
TNotifyEvent NotifyEventOf(TForm_Main& form, TNotifyHandler handler);

// The control as the kind that a row needs of it; a description that asks
// the wrong kind fails as the window is built.
template <typename TTarget>
TTarget& ControlAs(TControl& c, const std::string& what) {
  auto* target = dynamic_cast<TTarget*>(&c);
  if (target == nullptr) throw std::logic_error("form description: " + c.Name() + " has no " + what);
  return *target;
}

// The window's controls and timers by their name in the form description,
// as the description made them.

#include "app/window/main.h"

TControl* TForm_Main::FindControl(const std::string& name) const {
  const auto found = ControlsByName.find(name);
  return found == ControlsByName.end() ? nullptr : found->second;
}

TComponent* TForm_Main::FindComponentByName(const std::string& name) const {
  if (TControl* control = FindControl(name)) return control;
  const auto timer = TimersByName.find(name);
  return timer == TimersByName.end() ? nullptr : timer->second;
}

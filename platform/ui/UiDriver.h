#pragma once

#include <string>

#include "platform/ui/Forms.h"

class TApplication;

// Drives forms the way the operator does, without a screen: presses,
// releases, clicks and typing go through the form's input routing and the
// application's exception boundary, exactly as the screen's events do.
// Coordinates are in the target control's own pixels (its outer top left
// is 0, 0); its handlers get them in client coordinates, as from the screen.
class TUiDriver {
 public:
  explicit TUiDriver(TApplication& application) : application_(application) {}

  void Press(TControl& control, int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
  void MoveTo(TControl& control, int x, int y, TShiftState shift = ssLeft);
  void Release(TControl& control, int x, int y, TMouseButton button = mbLeft, TShiftState shift = 0);
  // Press and release in the middle of the control.
  void Click(TControl& control);
  void ClickAt(TControl& control, int x, int y);
  // The screen lost the press (grab broken, a second touch): the pressed
  // control still gets its release.
  void LosePointer(TForm& form);

  // Typing on the form that holds the focus: characters, then named keys.
  void Type(TForm& form, const std::string& utf8);
  void PressKey(TForm& form, int key, TShiftState shift = 0);

 private:
  TPoint ToForm(TControl& control, int x, int y) const;

  TApplication& application_;
};

/*
 * Feeds synthetic pointer and key input to forms through the same form handlers the screen's
 * events reach. Each call is wrapped in the application's Guard, so an exception thrown in a
 * handler meets the same boundary as one raised from real input. Mouse calls first turn the
 * control-relative point into form coordinates with ToForm. ToForm throws std::logic_error for a
 * control that sits on no form, so the form sees nothing in that case.
 */
#include "platform/ui/UiDriver.h"

#include <stdexcept>

#include "platform/ui/Application.h"

TPoint TUiDriver::ToForm(TControl& control, int x, int y) const {
  if (control.ParentForm() == nullptr) throw std::logic_error("The control " + control.Name() + " is on no form");
  return control.ControlToForm({x, y});
}

void TUiDriver::Press(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
  const TPoint p = ToForm(control, x, y);
  TForm& form = *control.ParentForm();
  // As the screen does on a press, the pressed button joins the held state: mbRight with ssShift
  // gives ssShift | ssRight.
  const TShiftState held = shift | (button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle);
  application_.Guard([&] { form.HandleMouseDown(button, held, p.X, p.Y); });
}

void TUiDriver::MoveTo(TControl& control, int x, int y, TShiftState shift) {
  const TPoint p = ToForm(control, x, y);
  TForm& form = *control.ParentForm();
  application_.Guard([&] { form.HandleMouseMove(shift, p.X, p.Y); });
}

void TUiDriver::Release(TControl& control, int x, int y, TMouseButton button, TShiftState shift) {
  const TPoint p = ToForm(control, x, y);
  TForm& form = *control.ParentForm();
  application_.Guard([&] { form.HandleMouseUp(button, shift, p.X, p.Y); });
}

void TUiDriver::Click(TControl& control) { ClickAt(control, control.Width() / 2, control.Height() / 2); }

void TUiDriver::ClickAt(TControl& control, int x, int y) {
  Press(control, x, y);
  Release(control, x, y);
}

void TUiDriver::LosePointer(TForm& form) {
  application_.Guard([&] { form.ReleaseCapture(); });
}

void TUiDriver::Type(TForm& form, const std::string& utf8) {
  // One character (a whole UTF-8 sequence) per key, as the screen sends them.
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length: 0xC3 starts a two-byte character, and any byte
    // below 0xC0 counts as one.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    const std::string character = utf8.substr(i, length);
    application_.Guard([&] { form.HandleText(character); });
    i += length;
  }
}

void TUiDriver::PressKey(TForm& form, int key, TShiftState shift) {
  application_.Guard([&] { form.HandleKeyDown(key, shift); });
}

/*
 * Implements the top-level form. It mirrors its visibility, bounds and state to an optional
 * platform window, tracks the focused control, and routes pointer and key input to controls. A
 * press captures its target: moves and the release go to that control until the button comes up. A
 * click is reported only if the release lands on that same control while it is still visible and
 * enabled. Keys go to the active control, or to Tab navigation when there is none. ForgetControl
 * clears these pointers when a control goes away.
 */
#include "platform/ui/Forms.h"

#include <vector>

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  // Forms start hidden without running SetVisible's show and hide work.
  SetVisibleSilently(false);
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  activeControl_ = nullptr;
  capture_ = nullptr;
  window_.reset();
}

void TForm::SetVisibleSilently(bool value) { TControl::SetVisible(value); }

void TForm::SetVisible(bool value) {
  if (value == Visible()) return;
  TControl::SetVisible(value);
  if (value) {
    if (window_) {
      // The window gets the form's bounds and state before it is shown.
      window_->MoveWindow(Left(), Top(), Width(), Height());
      window_->SetWindowState(windowState_);
      window_->ShowWindow();
    }
    DoShow();
  } else {
    // Hiding ends any held press, giving its control a MouseUp, and the form stops being active
    // without firing anything.
    ReleaseCapture();
    if (window_) window_->HideWindow();
    active_ = false;
    DoHide();
  }
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::SetWindowState(TWindowState value) {
  windowState_ = value;
  // While hidden the state is only stored; SetVisible applies it when shown.
  if (window_ && Visible()) window_->SetWindowState(value);
}

namespace {
// The chain from a control up to (not including) the form, innermost first.
std::vector<TWinControl*> ChainOf(TWinControl* control, const TForm* form) {
  std::vector<TWinControl*> chain;
  for (TWinControl* c = control; c != nullptr && c != form; c = c->Parent()) chain.push_back(c);
  return chain;
}
}  // namespace

void TForm::SetActiveControl(TWinControl* control) {
  if (control == activeControl_) return;
  // Controls of another form are refused; nullptr is allowed and clears the focus.
  if (control != nullptr && control->ParentForm() != this)
    throw EInvalidOperation("The control lies on another form");
  // Both chains are built before activeControl_ changes.
  const std::vector<TWinControl*> leaving = ChainOf(activeControl_, this);
  const std::vector<TWinControl*> entering = ChainOf(control, this);
  // The control that lost the focus draws itself again without its frame.
  if (activeControl_ != nullptr) activeControl_->Invalidate();
  activeControl_ = control;
  auto contains = [](const std::vector<TWinControl*>& chain, TWinControl* c) {
    for (TWinControl* x : chain)
      if (x == c) return true;
    return false;
  };
  // Exits from the old control outward, then enters from outside inward, so
  // a container that holds both controls sees neither.
  for (TWinControl* c : leaving)
    if (!contains(entering, c)) c->DoExit();
  // Moving from A to B, both inside panel P: A exits and B enters; P gets neither call.
  for (auto it = entering.rbegin(); it != entering.rend(); ++it)
    if (!contains(leaving, *it)) (*it)->DoEnter();
  if (control != nullptr) control->Invalidate();
}

void TForm::SetFocus() {
  if (!Visible()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  // SetActive runs first, so OnActivate fires even without a window.
  SetActive(true);
  if (window_) window_->ActivateWindow();
}

void TForm::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  // OnActivate fires only on becoming active; deactivating fires nothing.
  if (value && OnActivate) OnActivate(this);
}

void TForm::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A second press while one is held (a second finger) ends the first.
  if (capture_ != nullptr) ReleaseCapture();
  lastPointer_ = {x, y};
  TControl* target = ControlAtPos(x, y);
  // A press outside every child targets the form itself.
  if (target == nullptr) target = this;
  if (auto* win = dynamic_cast<TWinControl*>(target);
      win != nullptr && win != this && !neverFocus_ && win->TakesFocusOnClick() && win->CanFocus()) {
    SetActiveControl(win);
  }
  // The target receives all moves and the release until its button comes up or the capture is
  // released.
  capture_ = target;
  clickCandidate_ = target;
  captureButton_ = button;
  const TPoint local = target->FormToClient({x, y});
  target->MouseDown(button, shift, local.X, local.Y);
}

void TForm::HandleMouseMove(TShiftState shift, int x, int y) {
  lastPointer_ = {x, y};
  TControl* target = capture_;
  if (target == nullptr) target = ControlAtPos(x, y);
  if (target == nullptr) target = this;
  const TPoint local = target->FormToClient({x, y});
  target->MouseMove(shift, local.X, local.Y);
}

void TForm::HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  lastPointer_ = {x, y};
  TControl* target = capture_;
  // Only the release of the button that started the capture ends it; another button's release
  // still goes to the captured control.
  const bool pressed = target != nullptr && button == captureButton_;
  if (pressed) capture_ = nullptr;
  if (target == nullptr) target = ControlAtPos(x, y);
  if (target == nullptr) target = this;
  const TPoint local = target->FormToClient({x, y});
  target->MouseUp(button, shift, local.X, local.Y);
  // The handler may have removed the control (ForgetControl clears it).
  if (pressed && clickCandidate_ == target) {
    const TPoint own = target->FormToControl({x, y});
    // HitTest takes control coordinates, while MouseClick gets client coordinates like the other
    // mouse events.
    if (target->HitTest(own.X, own.Y) && target->IsVisibleOnScreen() && target->IsEnabledOnScreen())
      target->MouseClick(local.X, local.Y);
  }
  // Cleared on every release so a later release can't click a control pressed earlier.
  clickCandidate_ = nullptr;
}

void TForm::ReleaseCapture() {
  TControl* target = capture_;
  if (target == nullptr) return;
  capture_ = nullptr;
  clickCandidate_ = nullptr;
  const TPoint local = target->FormToClient(lastPointer_);
  // The held control gets a MouseUp at the last pointer position with no shift state, and no
  // click.
  target->MouseUp(captureButton_, 0, local.X, local.Y);
}

bool TForm::HandleKeyDown(int key, TShiftState shift) {
  if (keyPreview_ && OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return true;
  TWinControl* target = activeControl_ != nullptr ? activeControl_ : this;
  if (target == this) {
    if (key == VK_TAB) {
      // With no active control, Tab selects the next control and Shift+Tab the previous one.
      SelectNext(nullptr, (shift & ssShift) == 0, true);
      return true;
    }
    return false;
  }
  target->KeyDown(key, shift);
  // True only when the control zeroed the key, meaning it consumed it.
  return key == 0;
}

void TForm::HandleKeyPress(char key) {
  if (keyPreview_ && OnKeyPress) OnKeyPress(this, key);
  if (key == 0) return;
  if (activeControl_ != nullptr) activeControl_->KeyPress(key);
}

void TForm::HandleText(const std::string& utf8) {
  if (utf8.size() == 1) {
    // A one-byte text goes through key-press handling, KeyPreview included.
    HandleKeyPress(utf8[0]);
    return;
  }
  if (activeControl_ != nullptr) activeControl_->TypeText(utf8);
}

void TForm::SetWindow(std::unique_ptr<TFormWindow> window) {
  window_ = std::move(window);
  // A window set while the form is visible is placed and shown at once; the window state is not
  // applied here.
  if (window_ && Visible()) {
    window_->MoveWindow(Left(), Top(), Width(), Height());
    window_->ShowWindow();
  }
}

void TForm::InvalidateFormRect(const TRect& r) {
  // Repaint requests are dropped while hidden or without a window.
  if (window_ && Visible()) window_->InvalidateRect(r);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  if (window_ && Visible()) window_->MoveWindow(Left(), Top(), Width(), Height());
}

void TForm::PaintControl(TCanvas& canvas) { canvas.FillRect(Rect(0, 0, Width(), Height())); }

namespace {
bool IsInside(const TControl* control, const TControl* container) {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == container) return true;
  return false;
}
}  // namespace

void TForm::ForgetControl(TControl* control) {
  // Each pointer is cleared if it is the control itself or lies inside it, since a container takes
  // its children with it.
  if (activeControl_ != nullptr && IsInside(activeControl_, control)) activeControl_ = nullptr;
  if (capture_ != nullptr && IsInside(capture_, control)) capture_ = nullptr;
  if (clickCandidate_ != nullptr && IsInside(clickCandidate_, control)) clickCandidate_ = nullptr;
}

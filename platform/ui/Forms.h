#pragma once

#include <memory>
#include <string>

#include "platform/ui/Controls.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow };
enum TFormStyle { fsNormal, fsStayOnTop, fsSystemStayOnTop };
enum TShowInTaskbar { stDefault, stAlways, stNever };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poScreenCenter };

class TForm;

// What a form needs from the screen: a top-level window. The GTK binding
// implements it; headless, a form has none and everything else still runs.
class TFormWindow {
 public:
  virtual ~TFormWindow() = default;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  virtual void MoveWindow(int left, int top, int width, int height) = 0;
  virtual void SetWindowState(TWindowState state) = 0;
  virtual void ActivateWindow() = 0;
  virtual void InvalidateRect(const TRect& formRect) = 0;
  virtual void CursorChanged() = 0;
};

// A top-level form: geometry in screen pixels, children in its client area.
// The form routes pointer and key input (from the screen or from a test
// driver) to its controls and keeps the focused control.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle value) { formStyle_ = value; }
  TShowInTaskbar ShowInTaskBar() const { return showInTaskBar_; }
  void SetShowInTaskBar(TShowInTaskbar value) { showInTaskBar_ = value; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState value);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition value) { position_ = value; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool value) { keyPreview_ = value; }
  // A form that never takes the keyboard focus when shown or touched (the
  // number pad).
  bool NeverFocus() const { return neverFocus_; }
  void SetNeverFocus(bool value) { neverFocus_ = value; }

  void SetClientWidth(int value) { SetWidth(value); }
  void SetClientHeight(int value) { SetHeight(value); }

  void SetVisible(bool value) override;
  // The form shows and hides through Visible (Show, Hide); DoShow runs on
  // every showing and fires OnShow.
  virtual void DoShow();
  virtual void DoHide();
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnCreate;
  TNotifyEvent OnActivate;

  // The focused control (it keeps it while another window is active).
  TWinControl* ActiveControl() const { return activeControl_; }
  // Moves the focus: OnExit of the old control and the containers it
  // leaves, then OnEnter of the containers entered and the new control.
  void SetActiveControl(TWinControl* control);
  // Activates the form's window (the focus operation on a form).
  void SetFocus() override;
  bool Active() const { return active_; }
  void SetActive(bool value);

  TForm* ParentForm() const override { return const_cast<TForm*>(this); }
  bool CanFocus() const override { return Visible(); }

  // Input in form client coordinates; each control gets it in the
  // coordinates of its own client area. A press captures the pointer for the
  // control hit, which gets the move and release events until the release,
  // wherever the pointer is; ReleaseCapture ends a press that the screen
  // lost (grab broken, window left) with a release at the last position.
  void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void HandleMouseMove(TShiftState shift, int x, int y);
  void HandleMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void ReleaseCapture();
  TControl* CaptureControl() const { return capture_; }
  bool HandleKeyDown(int key, TShiftState shift);
  void HandleKeyPress(char key);
  void HandleText(const std::string& utf8);

  // Renders the whole form (client area) with its top left at (x, y).
  void PaintForm(TCanvas& canvas, int x = 0, int y = 0) { PaintTo(canvas, x, y); }

  TFormWindow* Window() const { return window_.get(); }
  void SetWindow(std::unique_ptr<TFormWindow> window);
  void InvalidateFormRect(const TRect& r);

  void SetBounds(int left, int top, int width, int height) override;
  void PaintControl(TCanvas& canvas) override;

  // Called by the layer when a control goes away or is hidden, so that the
  // form holds no reference to it.
  void ForgetControl(TControl* control);

 private:
  void SetVisibleSilently(bool value);

  TFormBorderStyle borderStyle_ = bsSizeable;
  TFormStyle formStyle_ = fsNormal;
  TShowInTaskbar showInTaskBar_ = stDefault;
  TWindowState windowState_ = wsNormal;
  TPosition position_ = poDesigned;
  bool keyPreview_ = false;
  bool neverFocus_ = false;
  bool active_ = false;
  TWinControl* activeControl_ = nullptr;
  TControl* capture_ = nullptr;
  TControl* clickCandidate_ = nullptr;  // the pressed control, while it exists
  TMouseButton captureButton_ = mbLeft;
  TPoint lastPointer_;
  std::unique_ptr<TFormWindow> window_;
};

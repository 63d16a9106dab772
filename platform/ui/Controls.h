#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ListError.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Graphics.h"

class TWinControl;
class TForm;
class TApplication;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
  ssTouch = 128,
};
using TShiftState = unsigned;  // or-ed TShiftStateFlag bits
enum TCursor { crDefault, crNone, crArrow, crHandPoint, crIBeam };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Keys that are not characters, as the layer hands them to controls.
enum TVirtualKey : int {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_ESCAPE = 27,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_DELETE = 46,
};

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;

// A visible element of a form. Geometry is relative to the parent's client
// area. Every control paints itself through Paint; the layer composes the
// form from those paintings for the screen and for off-screen images alike.
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& value) { name_ = value; }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* value);

  // Caption and Text are the same string, as on every control of the layer.
  const std::string& Caption() const { return text_; }
  void SetCaption(const std::string& value) { SetText(value); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& value);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  // Visible and enabled, and so are all parents up to the form.
  bool IsVisibleOnScreen() const;
  bool IsEnabledOnScreen() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
  void SetTop(int value) { SetBounds(left_, value, width_, height_); }
  void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
  void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  // Area for children and content, in the control's own coordinates.
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign value);

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  // The colour the control paints with (its parent's while ParentColor).
  TColor EffectiveColor() const;

  // The font the control paints with. Changing it clears ParentFont; while
  // ParentFont is set the control follows its parent's font.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor value) { cursor_ = value; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value) { hint_ = value; }
  bool ShowHint = false;
  std::intptr_t Tag = 0;

  // Set while a form description is applied: events of value changes stay
  // silent.
  bool Loading() const { return loading_; }
  virtual void SetLoading(bool value) { loading_ = value; }

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnResize;

  // Fires OnClick (what a completed press and release does).
  virtual void Click();

  // Pointer input in the coordinates of the control's client area, as the
  // form routes it (a group box's caption row lies above y 0). The defaults
  // fire the events; kinds override to react, then call these.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // A press and release on the control, after MouseUp, when the release lay
  // inside the control.
  virtual void MouseClick(int x, int y);

  // Draws the control at the canvas origin; children are drawn by the form.
  virtual void PaintControl(TCanvas& canvas);
  // The texts the control draws fitted to its room (captions, items, tabs),
  // as its paint places them; kinds that fit no text give none.
  virtual std::vector<TShownText> ShownTexts() const { return {}; }

  // Asks for a repaint on the screen (nothing headless).
  void Invalidate();
  void Repaint() { Invalidate(); }

  // The form this control lies on (nullptr while not on one).
  virtual TForm* ParentForm() const;
  // The application that owns the control's form or its owner chain.
  TApplication* Application() const;

  // Converts between the control's client area and its form's client area.
  TPoint ClientToForm(TPoint p) const;
  TPoint FormToClient(TPoint p) const;
  // The same for the control's own coordinates (its outer top left is 0, 0).
  TPoint ControlToForm(TPoint p) const;
  TPoint FormToControl(TPoint p) const;
  // From client to own coordinates.
  TPoint ClientToControl(TPoint p) const;

  // Whether a pointer press at (x, y) in own coordinates hits this control.
  virtual bool HitTest(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

 protected:
  // Called after the text changed (only on a real change).
  virtual void TextChanged();
  virtual void FontChanged();
  virtual void BoundsChanged() {}
  // The colour of the kind when Color is clDefault.
  virtual TColor DefaultColor() const { return clBtnFace; }
  // The font as it is when the control paints.
  void PrepareCanvas(TCanvas& canvas) const;

 private:
  friend class TWinControl;
  void FollowParentLook();

  std::string name_;
  TWinControl* parent_ = nullptr;
  std::string text_;
  bool visible_ = true;
  bool enabled_ = true;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  TAlign align_ = alNone;
  TColor color_ = clDefault;
  bool parentColor_ = false;
  TFont font_;
  bool parentFont_ = true;
  bool adoptingFont_ = false;
  TCursor cursor_ = crDefault;
  std::string hint_;
  bool loading_ = false;
};

// A control that can hold children and receive the keyboard focus.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
  const std::vector<TControl*>& ControlList() const { return controls_; }
  // Moves a child to the top of the stacking order.
  void BringToFront(TControl* child);

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value) { tabStop_ = value; }
  int TabOrder() const;
  void SetTabOrder(int value);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyDown;

  // Focusable: a window control that is visible and enabled up to its form.
  virtual bool CanFocus() const;
  bool Focused() const;
  // Gives the focus to this control (the form's ActiveControl).
  virtual void SetFocus();

  // Moves the focus to the next (or previous) control after current in this
  // control's tab order, nested controls included, wrapping around; with
  // current == nullptr the search starts at the beginning. Only controls
  // with TabStop (when checkTabStop) that can take the focus qualify.
  void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
  // Focuses the first tab stop inside this control that can take the focus
  // (the way into a tab sheet); returns it, nullptr when none can.
  TWinControl* SelectFirst();
  // Children and their children, in tab order.
  std::vector<TWinControl*> TabOrderList() const;
  TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;

  // Keyboard input while this control holds the focus; Key 0 means handled.
  virtual void KeyPress(char& key);
  virtual void KeyDown(int& key, TShiftState shift);
  // Text typed at once (a UTF-8 sequence); the default passes single bytes
  // to KeyPress.
  virtual void TypeText(const std::string& utf8);

  // The deepest visible child at (x, y) in own coordinates, or nullptr.
  TControl* ControlAtPos(int x, int y) const;

  // Lays out the aligned children in AlignRect.
  void AlignControls();
  // The part of the client area that aligned children fill, in client
  // coordinates (a panel keeps its bevel free).
  virtual TRect AlignRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }

  void SetLoading(bool value) override;
  void SetBounds(int left, int top, int width, int height) override;

  // Draws this control and all visible children into the canvas, this
  // control's top left at (x, y).
  void PaintTo(TCanvas& canvas, int x, int y);

  // Focus notifications from the form.
  virtual void DoEnter();
  virtual void DoExit();
  // Whether a touch on the control gives it the focus (edits, buttons,
  // check boxes, lists), as opposed to containers.
  virtual bool TakesFocusOnClick() const { return false; }

 protected:
  virtual void ChildrenChanged() {}

 private:
  friend class TControl;
  void InsertControl(TControl* child);
  void RemoveControl(TControl* child);
  void AppendTabOrder(std::vector<TWinControl*>& list) const;

  std::vector<TControl*> controls_;  // stacking order, bottom first
  std::vector<TWinControl*> tabList_;
  bool tabStop_ = false;
};

// The canvas of a control that paints itself: during a paint, the canvas
// being painted on; outside one, a scratch canvas for measuring text.
class TSelfPaintCanvas {
 public:
  TCanvas& Current();
  // Runs paint with canvas as the current one; it is let go also when
  // paint throws.
  void PaintOn(TCanvas& canvas, const std::function<void()>& paint);

 private:
  TCanvas* paintCanvas_ = nullptr;
  std::unique_ptr<TBitmap> scratch_;
};

// The paint block that window and graphic controls share: Canvas() is the
// canvas of the paint in progress (outside a paint a scratch canvas), and
// Paint draws through it.
template <typename TBase>
class TSelfPainting : public TBase {
 public:
  explicit TSelfPainting(TComponent* AOwner) : TBase(AOwner) {}

  TCanvas& Canvas() { return canvas_.Current(); }
  TNotifyEvent OnPaint;

  void PaintControl(TCanvas& canvas) final {
    canvas_.PaintOn(canvas, [this] { Paint(); });
  }

 protected:
  // Draw here, through Canvas(). The default fires OnPaint.
  virtual void Paint() {
    if (OnPaint) OnPaint(this);
  }

 private:
  TSelfPaintCanvas canvas_;
};

// A window control that paints itself on a canvas (the base for custom
// drawn kinds such as the needle gauge).
class TCustomControl : public TSelfPainting<TWinControl> {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;

 protected:
  // The default fills with Color and fires OnPaint.
  void Paint() override;
};

// A control without a window of its own (labels, shapes, paint boxes).
class TGraphicControl : public TSelfPainting<TControl> {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
};

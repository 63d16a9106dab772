/*
 * Implements the control tree: each control keeps its geometry, text, colour and font relative to
 * a parent, and a window control keeps its children in two lists, controls_ in stacking order
 * (bottom first) and tabList_ for keyboard order. SetParent keeps parent_ and both lists in step
 * through InsertControl and RemoveControl, and the destructors unlink a control so no parent or
 * form keeps a pointer to it. Each visible change calls Invalidate, which turns the control's
 * bounds into form coordinates and asks the form to repaint that area. Layout (AlignControls),
 * painting (PaintTo), hit testing (ControlAtPos) and focus moves (FindNextControl) all walk these
 * lists. While a self-painting control paints, its Canvas() points at the canvas being painted on.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Every font change runs FontChanged, which clears ParentFont unless FollowParentLook is copying
  // the parent's font at that moment.
  font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  // A form is its own ParentForm, so a form being destroyed does not ask itself to forget itself;
  // unlinking from the parent afterwards keeps the parent's lists free of a pointer to this
  // control.
  if (TForm* form = ParentForm(); form != nullptr && form != this) form->ForgetControl(this);
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = nullptr;
}

void TControl::SetParent(TWinControl* value) {
  if (value == parent_) return;
  // Only the direct self-parent case is rejected here.
  if (value == this) throw EInvalidOperation("A control cannot have itself as parent");
  if (parent_ != nullptr) {
    // The old area is invalidated and the form asked to forget the control while the control still
    // reaches the old form through parent_; after RemoveControl that path is gone.
    Invalidate();
    if (TForm* form = ParentForm()) form->ForgetControl(this);
    parent_->RemoveControl(this);
  }
  parent_ = value;
  if (parent_ != nullptr) {
    // The new parent is linked first, so FollowParentLook can read its font and Invalidate can
    // find the new form.
    parent_->InsertControl(this);
    FollowParentLook();
    Invalidate();
  }
}

void TControl::SetText(const std::string& value) {
  if (value == text_) return;
  text_ = value;
  // The hook runs after text_ holds the new value, so an override reads the new text.
  TextChanged();
  Invalidate();
}

void TControl::TextChanged() {}

void TControl::SetVisible(bool value) {
  if (value == visible_) return;
  if (!value) Invalidate();
  visible_ = value;
  if (value) Invalidate();
  // Only aligned controls change their siblings' layout, and AlignControls leaves out hidden ones,
  // so showing or hiding an aligned control re-flows the others.
  if (parent_ != nullptr && align_ != alNone) parent_->AlignControls();
}

void TControl::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  Invalidate();
}

bool TControl::IsVisibleOnScreen() const {
  // Every control from this one up to the root must be visible, and the root must be a form; a
  // visible control that is not on any form counts as not on screen.
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->visible_) return false;
  return ParentForm() != nullptr;
}

bool TControl::IsEnabledOnScreen() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_)
    if (!c->enabled_) return false;
  return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes become 0: SetWidth(-5) stores width 0, and a second SetWidth(-5) then matches
  // the stored bounds and returns at the next check.
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  const bool resized = width != width_ || height != height_;
  // The control is invalidated at the old and at the new bounds, so a move repaints the area it
  // leaves as well as the one it enters.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  BoundsChanged();
  // OnResize fires only when the size changed, not on a pure move, and stays silent while a form
  // description is being applied.
  if (resized && OnResize && !loading_) OnResize(this);
  // AlignControls sets a child's align_ to alNone while it places that child, so this call does
  // not recurse from inside a layout pass.
  if (parent_ != nullptr && align_ != alNone) parent_->AlignControls();
}

void TControl::SetAlign(TAlign value) {
  if (value == align_) return;
  align_ = value;
  if (parent_ != nullptr) parent_->AlignControls();
}

void TControl::SetColor(TColor value) {
  // ParentColor is cleared even when the colour equals the current one.
  parentColor_ = false;
  if (value == color_) return;
  color_ = value;
  Invalidate();
}

void TControl::SetParentColor(bool value) {
  if (value == parentColor_) return;
  parentColor_ = value;
  Invalidate();
}

TColor TControl::EffectiveColor() const {
  // While ParentColor is set, the colour comes from the nearest ancestor whose ParentColor is off
  // (or from the root); clDefault stands for the kind's DefaultColor.
  if (parentColor_ && parent_ != nullptr) return parent_->EffectiveColor();
  return color_ == clDefault ? DefaultColor() : color_;
}

void TControl::SetParentFont(bool value) {
  if (value == parentFont_) return;
  parentFont_ = value;
  // Turning ParentFont on copies the parent's font at once; turning it off keeps the font as it
  // is.
  if (value) FollowParentLook();
}

void TControl::FollowParentLook() {
  if (!parentFont_ || parent_ == nullptr) return;
  // adoptingFont_ marks the copy as coming from the parent, so if Assign raises OnChange,
  // FontChanged keeps ParentFont set instead of clearing it.
  adoptingFont_ = true;
  font_.Assign(parent_->font_);
  adoptingFont_ = false;
}

void TControl::FontChanged() {
  if (!adoptingFont_) parentFont_ = false;
  // Children that follow this control's font take on the new one; each such child's own change
  // passes on to its children in the same way.
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (TControl* child : self->ControlList())
      if (child->parentFont_) child->FollowParentLook();
  }
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

// The position is ignored; a completed press and release is an ordinary Click.
void TControl::MouseClick(int, int) { Click(); }

void TControl::PaintControl(TCanvas&) {}

void TControl::PrepareCanvas(TCanvas& canvas) const {
  canvas.Font.Assign(font_);
  // The brush takes the effective colour and the pen is reset, so a pen one control changed does
  // not carry over to the next control painted on the same canvas.
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.Pen = TPen{};
}

void TControl::Invalidate() {
  // A control outside any tree has nothing to repaint, while a parentless form still invalidates
  // itself; without a window (headless) nothing is asked.
  if (parent_ == nullptr && dynamic_cast<const TForm*>(this) == nullptr) return;
  TForm* form = ParentForm();
  if (form == nullptr || form->Window() == nullptr) return;
  // Example: a child at 10,20 in a panel whose ClientRect starts at 2,2, with the panel at 100,50
  // on a form whose client offset is 0,0, has its origin at 112,72 in form coordinates.
  const TPoint origin = ControlToForm({0, 0});
  form->InvalidateFormRect(Bounds(origin.X, origin.Y, width_, height_));
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  // The root of the parent chain is the form only when it really is a TForm; otherwise the result
  // is nullptr.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

TApplication* TControl::Application() const {
  // This follows the owner chain, not the parent chain, so a control that is not on any form can
  // still find its application.
  for (TComponent* c = Owner(); c != nullptr; c = c->Owner())
    if (auto* application = dynamic_cast<TApplication*>(c)) return application;
  return nullptr;
}

TPoint TControl::ControlToForm(TPoint p) const {
  // Each step adds the control's position inside its parent plus the parent's client offset; the
  // root's own position is never added, so the result is in the root's coordinates.
  for (const TControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    const TRect client = c->parent_->ClientRect();
    p.X += c->left_ + client.Left;
    p.Y += c->top_ + client.Top;
  }
  return p;
}

TPoint TControl::FormToControl(TPoint p) const {
  const TPoint origin = ControlToForm({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

TPoint TControl::ClientToControl(TPoint p) const {
  // Client coordinates are shifted by the client area's top left, e.g. a group box whose client
  // area starts at 2,16 maps client 0,0 to own 2,16.
  const TRect client = ClientRect();
  return {p.X + client.Left, p.Y + client.Top};
}

TPoint TControl::ClientToForm(TPoint p) const { return ControlToForm(ClientToControl(p)); }

TPoint TControl::FormToClient(TPoint p) const {
  // This is the inverse of ClientToForm: the client origin in form coordinates is subtracted from
  // the point.
  const TPoint origin = ClientToForm({0, 0});
  return {p.X - origin.X, p.Y - origin.Y};
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // The form must not keep a focused or pressed control from inside us.
  if (TForm* form = ParentForm(); form != nullptr && static_cast<TControl*>(form) != this) form->ForgetControl(this);
  // The children are only unlinked here, not deleted, so their own destructors later find parent_
  // empty and skip RemoveControl.
  for (TControl* child : controls_) child->parent_ = nullptr;
  controls_.clear();
  tabList_.clear();
}

void TWinControl::InsertControl(TControl* child) {
  controls_.push_back(child);
  // A new window child is appended to the end of the tab order, and every child takes over the
  // parent's loading state.
  if (auto* win = dynamic_cast<TWinControl*>(child)) tabList_.push_back(win);
  child->SetLoading(Loading());
  if (child->Align() != alNone) AlignControls();
  ChildrenChanged();
}

void TWinControl::RemoveControl(TControl* child) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), child), controls_.end());
  // Removing a graphic control leaves tabList_ unchanged, since it only holds window controls.
  tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), child), tabList_.end());
  if (child->Align() != alNone) AlignControls();
  ChildrenChanged();
}

void TWinControl::BringToFront(TControl* child) {
  auto found = std::find(controls_.begin(), controls_.end(), child);
  if (found == controls_.end()) return;
  controls_.erase(found);
  // The end of controls_ is the top: PaintTo draws later entries over earlier ones, and
  // ControlAtPos scans from the end.
  controls_.push_back(child);
  child->Invalidate();
}

int TWinControl::TabOrder() const {
  if (Parent() == nullptr) return -1;
  const auto& list = Parent()->tabList_;
  const auto found = std::find(list.begin(), list.end(), this);
  // The result is the index in the parent's tabList_, or -1 when there is no parent or the control
  // is not in that list.
  return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void TWinControl::SetTabOrder(int value) {
  if (Parent() == nullptr) return;
  auto& list = Parent()->tabList_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The position is clamped into the list left after removing this control: with 3 others, 10
  // becomes 3 (the end) and -2 becomes 0.
  const int position = std::clamp(value, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + position, this);
}

bool TWinControl::CanFocus() const {
  const TForm* form = ParentForm();
  // The form itself must be visible, and the loop below also checks the form's Visible and Enabled
  // as the last link of the chain.
  if (form == nullptr || !form->Visible()) return false;
  for (const TControl* c = this; c != nullptr; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const {
  const TForm* form = ParentForm();
  return form != nullptr && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  TForm* form = ParentForm();
  // Asking for the focus when it cannot be taken throws EInvalidOperation instead of doing
  // nothing.
  if (form == nullptr || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form->SetActiveControl(this);
}

void TWinControl::AppendTabOrder(std::vector<TWinControl*>& list) const {
  // Depth first, each child before its own children: a panel P holding edits A and B, followed by
  // edit C, gives P, A, B, C.
  for (TWinControl* child : tabList_) {
    list.push_back(child);
    child->AppendTabOrder(list);
  }
}

std::vector<TWinControl*> TWinControl::TabOrderList() const {
  std::vector<TWinControl*> list;
  AppendTabOrder(list);
  return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const {
  const std::vector<TWinControl*> list = TabOrderList();
  const int count = static_cast<int>(list.size());
  if (count == 0) return nullptr;
  const auto found = std::find(list.begin(), list.end(), current);
  // When current is not in the list (for example nullptr), the start is placed so that the first
  // step lands on an end: with 4 entries going forward, start 3 gives index (3+1)%4 = 0; going
  // backward, start 0 gives 3.
  const int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  const bool startInList = found != list.end();
  for (int step = 1; step <= count; ++step) {
    // Adding count before the second modulo keeps backward steps non-negative: start 0, step 1
    // gives ((-1)%4+4)%4 = 3.
    const int i = ((goForward ? start + step : start - step) % count + count) % count;
    TWinControl* candidate = list[static_cast<std::size_t>(i)];
    // After a full lap the search is back at current, so current itself is never returned; when
    // current is not in the list, all count entries are tried.
    if (startInList && candidate == current) break;
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop())) return candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // When no control qualifies, the focus stays where it is.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop)) next->SetFocus();
}

TWinControl* TWinControl::SelectFirst() {
  // Starting from nullptr searches from the first entry, and only tab stops qualify.
  TWinControl* first = FindNextControl(nullptr, true, true);
  if (first != nullptr) first->SetFocus();
  return first;
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyDown(int& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
  // The handler runs first and can consume Tab by setting key to 0; otherwise Tab moves the focus
  // through the whole form's tab order (Shift goes backward) and is marked handled even when there
  // is no form.
  if (key == VK_TAB) {
    if (TForm* form = ParentForm()) form->SelectNext(this, (shift & ssShift) == 0, true);
    key = 0;
  }
}

void TWinControl::TypeText(const std::string& utf8) {
  // Each byte is passed on separately, so a character of several UTF-8 bytes arrives as several
  // KeyPress calls.
  for (char c : utf8) {
    char key = c;
    KeyPress(key);
  }
}

TControl* TWinControl::ControlAtPos(int x, int y) const {
  const TRect client = ClientRect();
  // The point is moved into client coordinates, and then into each child's own coordinates by
  // subtracting the child's offset.
  const int cx = x - client.Left, cy = y - client.Top;
  // Window controls lie above the graphic ones of the same parent.
  for (int pass = 0; pass < 2; ++pass) {
    // Scanning from the end checks the topmost child first; disabled and hidden children are
    // passed over, so a press falls through to whatever lies beneath them.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
      TControl* child = *it;
      auto* win = dynamic_cast<TWinControl*>(child);
      if ((pass == 0) != (win != nullptr)) continue;
      if (!child->Visible() || !child->Enabled()) continue;
      const int lx = cx - child->Left(), ly = cy - child->Top();
      if (!child->HitTest(lx, ly)) continue;
      if (win != nullptr) {
        // A window child returns its deepest hit descendant, or itself when no descendant is hit.
        if (TControl* inner = win->ControlAtPos(lx, ly)) return inner;
      }
      return child;
    }
  }
  return nullptr;
}

void TWinControl::AlignControls() {
  // Groups are placed in the order top, bottom, left, right, client, each shrinking space: in a
  // 200x100 client area, a top child of height 20 gets 0,0,200,20, a left child of width 50 then
  // gets 0,20,50,100, and a client child gets the remaining 50,20,200,100.
  TRect space = AlignRect();
  auto place = [&](TAlign align) {
    std::vector<TControl*> group;
    for (TControl* child : controls_)
      if (child->Align() == align && child->Visible()) group.push_back(child);
    // The stable sort keeps current positions: top-aligned children stack in order of their Top,
    // bottom-aligned ones start with the lowest bottom edge, and ties keep the list order.
    std::stable_sort(group.begin(), group.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    for (TControl* child : group) {
      // The child's own SetBounds must not realign us while we place it.
      const TAlign saved = child->align_;
      child->align_ = alNone;
      switch (align) {
        case alTop:
          child->SetBounds(space.Left, space.Top, space.Width(), child->Height());
          space.Top += child->Height();
          break;
        case alBottom:
          child->SetBounds(space.Left, space.Bottom - child->Height(), space.Width(), child->Height());
          space.Bottom -= child->Height();
          break;
        case alLeft:
          child->SetBounds(space.Left, space.Top, child->Width(), space.Height());
          space.Left += child->Width();
          break;
        case alRight:
          child->SetBounds(space.Right - child->Width(), space.Top, child->Width(), space.Height());
          space.Right -= child->Width();
          break;
        // Every alClient child gets the same remaining rectangle, and space does not shrink after
        // it.
        case alClient: child->SetBounds(space.Left, space.Top, space.Width(), space.Height()); break;
        default: break;
      }
      child->align_ = saved;
    }
  };
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

void TWinControl::SetLoading(bool value) {
  // Each child's SetLoading override passes the flag on, so it reaches the whole subtree.
  TControl::SetLoading(value);
  for (TControl* child : controls_) child->SetLoading(value);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  // The size is compared before the base call stores the new bounds.
  const bool resized = width != Width() || height != Height();
  TControl::SetBounds(left, top, width, height);
  // Children are placed relative to this control, so only a change of size needs a new layout; a
  // move does not.
  if (resized) AlignControls();
}

void TWinControl::PaintTo(TCanvas& canvas, int x, int y) {
  canvas.SaveState();
  // Each SaveState is matched by a RestoreState on every return path, so the parent's translation
  // and clip come back unchanged.
  canvas.TranslateAndClip(x, y, Width(), Height());
  // A repaint of part of the window skips the controls outside it.
  if (canvas.ClipIsEmpty()) {
    canvas.RestoreState();
    return;
  }
  // The control draws at its own origin with its font and effective colour, before its children
  // draw over it.
  PrepareCanvas(canvas);
  PaintControl(canvas);
  const TRect client = ClientRect();
  // Children are positioned in client coordinates, so the origin moves to the client area's top
  // left and the clip is narrowed to that area.
  canvas.TranslateAndClip(client.Left, client.Top, client.Width(), client.Height());
  for (int pass = 0; pass < 2; ++pass) {
    for (TControl* child : controls_) {
      auto* win = dynamic_cast<TWinControl*>(child);
      // Pass 0 draws the graphic controls and pass 1 the window controls, so window controls end
      // up on top, matching ControlAtPos; hidden children are skipped together with everything
      // inside them.
      if ((pass == 0) != (win == nullptr) || !child->Visible()) continue;
      if (win != nullptr) {
        // A window child saves, clips and restores the canvas on its own, then draws its own
        // children.
        win->PaintTo(canvas, child->Left(), child->Top());
        continue;
      }
      canvas.SaveState();
      canvas.TranslateAndClip(child->Left(), child->Top(), child->Width(), child->Height());
      if (!canvas.ClipIsEmpty()) {
        child->PrepareCanvas(canvas);
        child->PaintControl(canvas);
      }
      canvas.RestoreState();
    }
  }
  canvas.RestoreState();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

TCanvas& TSelfPaintCanvas::Current() {
  // During a paint this is the canvas being painted on; otherwise it is a 1x1 bitmap, created on
  // first use and kept for later measuring.
  if (paintCanvas_ != nullptr) return *paintCanvas_;
  if (!scratch_) scratch_ = std::make_unique<TBitmap>(1, 1);
  return scratch_->Canvas();
}

void TSelfPaintCanvas::PaintOn(TCanvas& canvas, const std::function<void()>& paint) {
  paintCanvas_ = &canvas;
  try {
    paint();
  } catch (...) {
    // The pointer is cleared before the exception goes on, so Canvas() never refers to a canvas
    // after its paint has ended.
    paintCanvas_ = nullptr;
    throw;
  }
  paintCanvas_ = nullptr;
}

TCustomControl::TCustomControl(TComponent* AOwner) : TSelfPainting<TWinControl>(AOwner) {}
TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
  // The fill uses the brush that PrepareCanvas set to the effective colour before PaintControl,
  // and then the base fires OnPaint.
  Canvas().FillRect(Rect(0, 0, Width(), Height()));
  TSelfPainting<TWinControl>::Paint();
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TSelfPainting<TControl>(AOwner) {}
TGraphicControl::~TGraphicControl() = default;

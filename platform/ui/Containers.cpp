/*
 * Implements panels, group boxes, and a page control with its tab sheets. Panels and group boxes
 * derive their inner areas and caption placement from frame sizes and the font. A sheet joins a
 * page control's list when given it as parent, and leaves on reparenting or destruction;
 * InsertPage, RemovePage and ShowPage keep the list and the shown index consistent. Tab geometry
 * comes from cached caption widths that TabsChanged and FontChanged discard.
 */
#include "platform/ui/Containers.h"

#include <algorithm>

#include "platform/ui/Drawing.h"
#include "platform/ui/Forms.h"

namespace {
// Every cut but bvNone takes the full bevel width, so raised and lowered bevels reserve the same
// room.
int BevelSize(TBevelCut cut, int width) { return cut == bvNone ? 0 : width; }
}  // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 170, 50); }
TPanel::~TPanel() = default;

void TPanel::SetBevelOuter(TBevelCut value) {
  bevelOuter_ = value;
  AlignControls();
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
  bevelInner_ = value;
  AlignControls();
  Invalidate();
}

void TPanel::SetBevelWidth(int value) {
  bevelWidth_ = std::max(1, value);
  AlignControls();
  Invalidate();
}

void TPanel::SetBorderWidth(int value) {
  borderWidth_ = std::max(0, value);
  AlignControls();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment value) {
  alignment_ = value;
  Invalidate();
}

void TPanel::SetFitSample(const std::string& value) {
  fitSample_ = value;
  Invalidate();
}

std::vector<TShownText> TPanel::ShownTexts() const {
  // The frame is outer bevel, border and inner bevel, and the text area is one pixel inside it.
  // Example: a 170x50 panel with a raised one-pixel outer bevel and nothing else has frame 1, area
  // (2,2)-(168,48) and fit height 48.
  const int frame = BevelSize(bevelOuter_, bevelWidth_) + borderWidth_ + BevelSize(bevelInner_, bevelWidth_);
  const int inset = frame + 1;
  const TRect area = Rect(inset, inset, Width() - inset, Height() - inset);
  return {FitText(Font(), Caption(), area, Height() - 2 * frame, alignment_, tlCenter, fitSample_)};
}

TRect TPanel::AlignRect() const {
  const int inset = BevelSize(bevelOuter_, bevelWidth_) + borderWidth_ + BevelSize(bevelInner_, bevelWidth_);
  // The max keeps Right and Bottom from falling below Left and Top when the frame is wider than
  // the panel.
  return Rect(inset, inset, std::max(inset, Width() - inset), std::max(inset, Height() - inset));
}

void TPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect r = Rect(0, 0, Width(), Height());
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(r);
  if (bevelOuter_ == bvRaised || bevelOuter_ == bvLowered) DrawBevel(canvas, r, bevelOuter_ == bvRaised, bevelWidth_);
  const int outer = BevelSize(bevelOuter_, bevelWidth_) + borderWidth_;
  // The inner bevel is drawn inside the outer bevel and the border, at the same inset that
  // AlignRect uses.
  r = Rect(outer, outer, Width() - outer, Height() - outer);
  if (bevelInner_ == bvRaised || bevelInner_ == bvLowered) DrawBevel(canvas, r, bevelInner_ == bvRaised, bevelWidth_);
  if (!IsEnabledOnScreen()) canvas.Font.SetColor(clGrayText);
  DrawShownText(canvas, ShownTexts().front());
  if (OnPaint) OnPaint(this);
}

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }
TGroupBox::~TGroupBox() = default;

TRect TGroupBox::ClientRect() const {
  // The client area starts below the caption line, one font height plus two pixels down; the sides
  // and bottom keep a two-pixel frame.
  const int top = Font().PixelHeight() + 2;
  return Rect(2, top, std::max(2, Width() - 2), std::max(top, Height() - 2));
}

std::vector<TShownText> TGroupBox::ShownTexts() const { return {GroupCaption(Font(), Caption(), Width())}; }

void TGroupBox::Paint() {
  TCanvas& canvas = Canvas();
  // The frame's top edge keeps in step with the client area below it.
  const int frameTop = std::min(canvas.TextHeight("Ag") / 2, Font().PixelHeight() / 2 + 1);
  DrawGroupFrame(canvas, {Width(), Height()}, frameTop, ShownTexts().front(), EffectiveColor());
  if (OnPaint) OnPaint(this);
}

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

TTabSheet::~TTabSheet() {
  // Leaving here keeps the page list free of destroyed sheets; the control's destructor clears
  // pageControl_ first.
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* value) { SetParent(value); }

void TTabSheet::SetParent(TWinControl* value) {
  // Setting the same parent again returns early; otherwise the page would be removed and appended
  // again, moving it to the end.
  if (value == Parent()) return;
  if (pageControl_ != nullptr) pageControl_->RemovePage(this);
  TWinControl::SetParent(value);
  // Any parent that is not a page control leaves the sheet outside all page lists.
  pageControl_ = dynamic_cast<TPageControl*>(value);
  if (pageControl_ != nullptr) pageControl_->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool value) {
  if (value == tabVisible_) return;
  tabVisible_ = value;
  if (pageControl_ == nullptr) return;
  pageControl_->TabsChanged();
  if (!value && pageControl_->ActivePage() == this) {
    // The shown page loses its tab: the next page with a tab is shown.
    const int count = pageControl_->PageCount();
    const int own = PageIndex();
    int next = -1;
    // The search wraps round and skips the sheet itself. Example: four pages, this one at 2, tabs
    // shown only on page 0: step 1 finds page 3 hidden, step 2 finds page 0. With no other visible
    // tab, the page stays shown.
    for (int step = 1; step < count && next < 0; ++step) {
      const int i = (own + step) % count;
      if (pageControl_->Pages(i)->TabVisible()) next = i;
    }
    if (next >= 0) pageControl_->ShowPage(next);
  }
  pageControl_->Invalidate();
}

int TTabSheet::PageIndex() const {
  if (pageControl_ == nullptr) return -1;
  for (int i = 0; i < pageControl_->PageCount(); ++i)
    if (pageControl_->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::TextChanged() {
  if (pageControl_ != nullptr) pageControl_->TabsChanged();
}

void TTabSheet::PaintControl(TCanvas& canvas) {
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(Rect(0, 0, Width(), Height()));
}

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
  SetBounds(0, 0, 200, 150);
}

TPageControl::~TPageControl() {
  // Clearing the sheets' back pointers first keeps a sheet destroyed later from calling RemovePage
  // on this control.
  for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) throw EListError("List index (" + std::to_string(index) + ") out of bounds");
  return pages_[static_cast<std::size_t>(index)];
}

TTabSheet* TPageControl::ActivePage() const {
  return activeIndex_ >= 0 ? pages_[static_cast<std::size_t>(activeIndex_)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page == nullptr) {
    ShowPage(-1);
    return;
  }
  const int index = page->PageIndex();
  if (page->PageControl() != this || index < 0) throw EInvalidOperation("The page belongs to another page control");
  ShowPage(index);
}

void TPageControl::SetActivePageIndex(int value) {
  if (value < -1 || value >= PageCount())
    throw EListError("List index (" + std::to_string(value) + ") out of bounds");
  ShowPage(value);
}

void TPageControl::SetTabPosition(TTabPosition value) {
  tabPosition_ = value;
  LayoutPages();
  Invalidate();
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  TabsChanged();
  LayoutPages();
  // The first page added, or one added while none is shown, becomes the shown page.
  if (activeIndex_ < 0) ShowPage(PageCount() - 1);
  Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
  const int index = page->PageIndex();
  if (index < 0) return;
  const bool wasActive = index == activeIndex_;
  pages_.erase(pages_.begin() + index);
  page->pageControl_ = nullptr;
  TabsChanged();
  if (wasActive) {
    // Resetting the index first makes ShowPage see no old page, so the removed sheet is neither
    // hidden nor given OnHide. Example: pages A, B, C with B shown; removing B shows min(1, 1) =
    // 1, which is now C.
    activeIndex_ = -1;
    if (!pages_.empty()) ShowPage(std::min(index, PageCount() - 1));
  } else if (index < activeIndex_) {
    // A removed page before the shown one shifts it down by one, so the same sheet stays shown.
    --activeIndex_;
  }
  Invalidate();
}

void TPageControl::ShowPage(int index) {
  if (index == activeIndex_) return;
  TTabSheet* old = ActivePage();
  if (old != nullptr) {
    if (TForm* form = ParentForm()) {
      // If the form's focused control is the old page or lies inside it, focus is dropped before
      // the page is hidden.
      for (TControl* c = form->ActiveControl(); c != nullptr; c = c->Parent())
        if (c == old) {
          form->SetActiveControl(nullptr);
          break;
        }
    }
    old->SetVisible(false);
  }
  // The index is set before OnHide fires, so the handler already sees the new page as active;
  // neither event fires while a sheet is loading.
  activeIndex_ = index;
  TTabSheet* page = ActivePage();
  if (old != nullptr && old->OnHide && !old->Loading()) old->OnHide(old);
  if (page != nullptr) {
    page->SetVisible(true);
    if (page->OnShow && !page->Loading()) page->OnShow(page);
  }
  Invalidate();
}

int TPageControl::TabHeight() const {
  const int own = Font().PixelHeight() + 12;
  // Row tabs are the font height plus 12; side tabs are also at least MinTabHeight high.
  return tabPosition_ == tpLeft || tabPosition_ == tpRight ? std::max(own, minTabHeight_) : own;
}

void TPageControl::SetMinTabHeight(int value) {
  minTabHeight_ = std::max(0, value);
  LayoutPages();
  Invalidate();
}

void TPageControl::TabsChanged() {
  captionWidths_.clear();
  // Side tabs set the client width through TabWidth, so the pages are resized; row tabs do not
  // change the client rect.
  if (tabPosition_ == tpLeft || tabPosition_ == tpRight) LayoutPages();
  Invalidate();
}

int TPageControl::CaptionWidth(int pageIndex) const {
  // The cache is rebuilt lazily, for all pages including hidden tabs, whenever it was cleared or
  // the page count changed.
  if (captionWidths_.size() != pages_.size()) {
    captionWidths_.clear();
    for (TTabSheet* page : pages_) captionWidths_.push_back(MeasureText(Font(), page->Caption()).X);
  }
  return captionWidths_[static_cast<std::size_t>(pageIndex)];
}

int TPageControl::TabWidth() const {
  // The side column is as wide as its widest caption needs: the glyphs'
  // own side bearings keep the text off the tab's frame.
  int widest = 0;
  for (int i = 0; i < PageCount(); ++i) widest = std::max(widest, CaptionWidth(i));
  return widest;
}

std::vector<int> TPageControl::RowTabWidths() const {
  std::vector<int> widths(pages_.size(), 0);
  int total = 0;
  for (int i = 0; i < PageCount(); ++i) {
    if (!pages_[static_cast<std::size_t>(i)]->TabVisible()) continue;
    widths[static_cast<std::size_t>(i)] = CaptionWidth(i) + 2 * TabTextInset;
    total += widths[static_cast<std::size_t>(i)];
  }
  // The row starts two pixels in from each edge. Example: room 100 and visible tabs of 20, 50 and
  // 60 give shares of 33 (20 kept, 80 left), 40 (50 cut to 40, 40 left) and 40 (60 cut to 40),
  // filling exactly 100.
  const int room = std::max(0, Width() - 4);
  if (total <= room) return widths;
  // Only the tabs wider than an even share of what is left are shortened,
  // each to that share; the narrower ones keep their whole caption.
  std::vector<int> order;
  for (int i = 0; i < PageCount(); ++i)
    if (widths[static_cast<std::size_t>(i)] > 0) order.push_back(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return widths[static_cast<std::size_t>(a)] < widths[static_cast<std::size_t>(b)];
  });
  int left = room;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int share = left / static_cast<int>(order.size() - k);
    int& width = widths[static_cast<std::size_t>(order[k])];
    if (width > share) width = share;
    left -= width;
  }
  return widths;
}

TRect TPageControl::TabRect(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= PageCount() || !pages_[static_cast<std::size_t>(pageIndex)]->TabVisible())
    return {};
  if (tabPosition_ == tpLeft || tabPosition_ == tpRight) {
    int position = 0;
    // Side tabs stack downward from y=2; only visible tabs before this one take a row.
    for (int i = 0; i < pageIndex; ++i)
      if (pages_[static_cast<std::size_t>(i)]->TabVisible()) position += TabHeight();
    const int left = tabPosition_ == tpLeft ? 0 : Width() - TabWidth();
    return Bounds(left, 2 + position, TabWidth(), TabHeight());
  }
  const std::vector<int> widths = RowTabWidths();
  int position = 0;
  for (int i = 0; i < pageIndex; ++i) position += widths[static_cast<std::size_t>(i)];
  const int top = tabPosition_ == tpTop ? 0 : Height() - TabHeight();
  return Bounds(2 + position, top, widths[static_cast<std::size_t>(pageIndex)], TabHeight());
}

int TPageControl::TabAtPos(int x, int y) const {
  for (int i = 0; i < PageCount(); ++i)
    if (TabRect(i).Contains(x, y)) return i;
  return -1;
}

TRect TPageControl::ClientRect() const {
  switch (tabPosition_) {
    // Each case leaves a two-pixel frame and the tab strip outside; the max stops the rect from
    // inverting.
    case tpTop: return Rect(2, TabHeight() + 2, std::max(2, Width() - 2), std::max(TabHeight() + 2, Height() - 2));
    case tpBottom: return Rect(2, 2, std::max(2, Width() - 2), std::max(2, Height() - TabHeight() - 2));
    case tpLeft: return Rect(TabWidth() + 2, 2, std::max(TabWidth() + 2, Width() - 2), std::max(2, Height() - 2));
    case tpRight: return Rect(2, 2, std::max(2, Width() - TabWidth() - 2), std::max(2, Height() - 2));
  }
  return TWinControl::ClientRect();
}

void TPageControl::LayoutPages() {
  const TRect client = ClientRect();
  for (TTabSheet* page : pages_) page->SetBounds(0, 0, client.Width(), client.Height());
}

void TPageControl::BoundsChanged() { LayoutPages(); }

void TPageControl::FontChanged() {
  TWinControl::FontChanged();
  captionWidths_.clear();
  LayoutPages();
}

void TPageControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The tabs lie outside the client area, where the pages are.
  const TPoint own = ClientToControl({x, y});
  const int index = TabAtPos(own.X, own.Y);
  // Only a left press on another visible tab changes the page, and OnChanging can set its flag to
  // false to keep the current one.
  if (button == mbLeft && index >= 0 && index != activeIndex_) {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    if (allow) {
      ShowPage(index);
      if (OnChange) OnChange(this);
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TPageControl::PaintControl(TCanvas& canvas) {
  canvas.Brush = TBrush{EffectiveColor(), bsSolid};
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  const TRect client = ClientRect();
  DrawBevel(canvas, Rect(client.Left - 2, client.Top - 2, client.Right + 2, client.Bottom + 2), true, 1);
  for (int i = 0; i < PageCount(); ++i) {
    const TRect tab = TabRect(i);
    if (tab.Width() <= 0) continue;
    const bool active = i == activeIndex_;
    canvas.Brush = TBrush{active ? EffectiveColor() : clBtnShadow, bsSolid};
    canvas.FillRect(tab);
    DrawBevel(canvas, tab, true, 1);
  }
  canvas.Font.Assign(Font());
  for (const TShownText& caption : ShownTexts()) DrawShownText(canvas, caption);
}

std::vector<TShownText> TPageControl::ShownTexts() const {
  std::vector<TShownText> captions;
  const bool row = tabPosition_ == tpTop || tabPosition_ == tpBottom;
  for (int i = 0; i < PageCount(); ++i) {
    const TRect tab = TabRect(i);
    if (tab.Width() <= 0) continue;
    // A shortened tab keeps its text off the frame as a whole one does.
    const TRect area = row ? Rect(tab.Left + TabTextInset, tab.Top, tab.Right - TabTextInset, tab.Bottom) : tab;
    // The caption is first fitted in height to the tab minus two pixels, then cut in the middle to
    // the area's width at that fitted size; side tabs use the whole tab as area.
    TShownText caption =
        FitText(Font(), pages_[static_cast<std::size_t>(i)]->Caption(), area, tab.Height() - 2, taCenter, tlCenter);
    caption.Text = EllipsizeMiddle(FontAtHeight(Font(), caption.Height), caption.Text, area.Width());
    captions.push_back(caption);
  }
  return captions;
}

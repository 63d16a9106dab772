#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Controls.h"

// Panel: a coloured area with a bevel and a caption, and a container.
class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* AOwner);
  ~TPanel() override;

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  // A panel that shows changing values fits one text height for all of
  // them: the height at which this sample fits (empty: the caption's own).
  const std::string& FitSample() const { return fitSample_; }
  void SetFitSample(const std::string& value);

  TRect AlignRect() const override;
  std::vector<TShownText> ShownTexts() const override;

 protected:
  void Paint() override;

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  TAlignment alignment_ = taCenter;
  std::string fitSample_;
};

// Framed container with a caption in its frame.
class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* AOwner);
  ~TGroupBox() override;

  TRect ClientRect() const override;
  std::vector<TShownText> ShownTexts() const override;

 protected:
  void Paint() override;
};

class TPageControl;

// One page of a page control. Its tab can be hidden (TabVisible) while the
// page keeps its index. OnShow and OnHide fire when it becomes or stops
// being the shown page.
class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;

  TPageControl* PageControl() const { return pageControl_; }
  void SetPageControl(TPageControl* value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool value);
  int PageIndex() const;
  // A page control as parent makes the sheet one of its pages.
  void SetParent(TWinControl* value) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

  void PaintControl(TCanvas& canvas) override;

 protected:
  void TextChanged() override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Page control. ActivePageIndex counts all pages, hidden tabs included. A
// touch on a tab asks OnChanging, shows the page and fires OnChange; the
// program's choice of the page fires neither.
class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return activeIndex_; }
  void SetActivePageIndex(int value);  // -1 shows none; index error beyond
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition value);
  int TabHeight() const;  // height (tabs at top/bottom) of a tab
  int TabWidth() const;   // width of the tab column (tabs at the side)

  // The tab under (x, y) in own coordinates: its page index, or -1.
  int TabAtPos(int x, int y) const;
  // Empty for a hidden tab. A row of tabs keeps within the control: where
  // the captions need more, the tabs that do not fit are shortened and draw
  // their caption smaller and then with "…" in the middle; Caption keeps
  // the whole text.
  TRect TabRect(int pageIndex) const;

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

  // The side tabs' rows are at least this high (0: as high as the font needs).
  int MinTabHeight() const { return minTabHeight_; }
  void SetMinTabHeight(int value);

  TRect ClientRect() const override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void PaintControl(TCanvas& canvas) override;
  std::vector<TShownText> ShownTexts() const override;

 protected:
  void BoundsChanged() override;
  void FontChanged() override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ShowPage(int index);
  void LayoutPages();
  // The tabs' sizes depend on captions and font; measured once per change.
  void TabsChanged();
  int CaptionWidth(int pageIndex) const;
  // The widths of the tabs at the top or bottom, by page (0 for a hidden tab).
  std::vector<int> RowTabWidths() const;
  // Room on either side of a caption in a tab of the row.
  static constexpr int TabTextInset = 8;

  std::vector<TTabSheet*> pages_;
  mutable std::vector<int> captionWidths_;
  int activeIndex_ = -1;
  TTabPosition tabPosition_ = tpTop;
  int minTabHeight_ = 0;
};

#pragma once

#include <functional>

#include "platform/ui/Controls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// The range both bars move in: Position stays within Min..Max.
struct TBarRange {
  int Min = 0;
  int Max = 100;
  int Position = 0;

  // Takes all three (Max no lower than Min, Position clamped); answers
  // whether Position changed.
  bool Set(int position, int min, int max);
  // The position that a point `along` pixels into a travel of `travel`
  // pixels stands for, to the nearest.
  int PositionAlong(int along, int travel) const;
  // How far into a travel of `travel` pixels Position lies.
  int OffsetIn(int travel) const;
};

// Scroll bar. Position stays within Min..Max; a real change, by the
// operator or the program, fires OnChange. The operator's move first passes
// through OnScroll, which may change the position asked for.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(TComponent* AOwner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind value);
  int Min() const { return range_.Min; }
  void SetMin(int value);
  int Max() const { return range_.Max; }
  void SetMax(int value);
  int Position() const { return range_.Position; }
  void SetPosition(int value);
  void SetParams(int position, int min, int max);
  int SmallChange = 1;
  int LargeChange = 1;
  int PageSize() const { return pageSize_; }
  void SetPageSize(int value);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

  // The position that the point (x, y) on the track stands for.
  int PositionAtPos(int x, int y) const;
  TRect ThumbRect() const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;
  void PaintControl(TCanvas& canvas) override;

 private:
  void Scroll(TScrollCode code, int position);
  int ArrowLength() const;

  TScrollBarKind kind_ = sbHorizontal;
  TBarRange range_{};
  int pageSize_ = 0;
  bool dragging_ = false;
};

enum TTrackBarOrientation { trHorizontal, trVertical };

// Track bar: a slider over Min..Max; a real change of Position, by the
// operator or the program, fires OnChange.
class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  ~TTrackBar() override;

  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation value);
  int Min() const { return range_.Min; }
  void SetMin(int value);
  int Max() const { return range_.Max; }
  void SetMax(int value);
  int Position() const { return range_.Position; }
  void SetPosition(int value);
  int Frequency = 1;

  TNotifyEvent OnChange;

  int PositionAtPos(int x, int y) const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;
  bool TakesFocusOnClick() const override;
  void PaintControl(TCanvas& canvas) override;

 private:
  void SetRange(int position, int min, int max);

  TTrackBarOrientation orientation_ = trHorizontal;
  TBarRange range_{.Min = 0, .Max = 10, .Position = 0};
  bool dragging_ = false;
};

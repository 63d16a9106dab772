#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/VirtualEventLoop.h"
#include "platform/ui/Forms.h"
#include "widgets/AnalogMeter.h"

// Stands in for the screen: counts the repaints that controls ask for.
class TRecordingWindow : public TFormWindow {
 public:
  explicit TRecordingWindow(int& invalidations) : invalidations_(invalidations) {}
  void ShowWindow() override {}
  void HideWindow() override {}
  void MoveWindow(int, int, int, int) override {}
  void SetWindowState(TWindowState) override {}
  void ActivateWindow() override {}
  void InvalidateRect(const TRect&) override { ++invalidations_; }
  void CursorChanged() override {}

 private:
  int& invalidations_;
};

// A gauge on a shown form, so that every repaint it asks for is counted.
struct TAnalogMeterFixture {
  TAnalogMeterFixture() {
    form->SetWindow(std::make_unique<TRecordingWindow>(invalidations));
    form->SetVisible(true);
    meter->SetParent(form);
    invalidations = 0;
  }

  TVirtualEventLoop loop;
  TComponent root{loop};
  TForm* form = new TForm(&root);
  TAnalogMeter* meter = new TAnalogMeter(form);
  int invalidations = 0;
};

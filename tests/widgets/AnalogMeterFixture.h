#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/VirtualEventLoop.h"
#include "platform/ui/Forms.h"
#include "widgets/AnalogMeter.h"
#include "widgets/AnalogMeterGeometry.h"

// The dial of the main window's gauge (248 x 224, 210 degrees) and of a
// gauge as it is constructed (121 x 117, 270 degrees).
inline constexpr TAnalogMeterLayout kMainWindowGaugeLayout{
    .Margin = 11, .CenterX = 124, .CenterY = 173, .RadiusX = 113, .RadiusY = 162, .InnerRadiusX = 95, .InnerRadiusY = 144};
inline constexpr TAnalogMeterLayout kConstructedGaugeLayout{
    .Margin = 5, .CenterX = 60, .CenterY = 62, .RadiusX = 55, .RadiusY = 57, .InnerRadiusX = 46, .InnerRadiusY = 48};

// Every field of a dial's layout, each named when it differs.
inline void ExpectLayout(const TAnalogMeterLayout& actual, const TAnalogMeterLayout& expected) {
  EXPECT_EQ(actual.Margin, expected.Margin);
  EXPECT_EQ(actual.RadiusY, expected.RadiusY);
  EXPECT_EQ(actual.CenterX, expected.CenterX);
  EXPECT_EQ(actual.CenterY, expected.CenterY);
  EXPECT_EQ(actual.RadiusX, expected.RadiusX);
  EXPECT_EQ(actual.InnerRadiusX, expected.InnerRadiusX);
  EXPECT_EQ(actual.InnerRadiusY, expected.InnerRadiusY);
}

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

/*
 * Checks the analog meter gauge through its public setters and getters. It covers how values,
 * scale ends, zone percentages, angles and tick counts are clamped and kept consistent with each
 * other, and which notify events fire and in what order. It also covers when a setter asks for a
 * repaint. The fixture supplies the meter, an invalidation counter that tests reset and read, and
 * the check against the layout expected after construction. Zone events are recorded as names in
 * the fired vector, so a case can compare a whole event sequence at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/widgets/AnalogMeterFixture.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// gtest builds a new fixture for each test, so every test starts from the constructed state
// checked in the first test.
class AnalogMeterTest : public ::testing::Test, protected TAnalogMeterFixture {
 protected:
  // Assigns the four zone events, recording their names.
  void RecordZoneEvents(bool riseHigh = true, bool fallHigh = true, bool riseLow = true, bool fallLow = true) {
    // Each handler pushes its own name. Passing false assigns an empty TNotifyEvent instead, which
    // the crossing tests use to see which event fires in place of an unassigned one.
    auto record = [this](const char* name) { return [this, name](TObject*) { fired.push_back(name); }; };
    meter->onRiseAboveHigh = riseHigh ? record("RiseAboveHigh") : TNotifyEvent();
    meter->onFallBelowHigh = fallHigh ? record("FallBelowHigh") : TNotifyEvent();
    meter->onRiseAboveLow = riseLow ? record("RiseAboveLow") : TNotifyEvent();
    meter->onFallBelowLow = fallLow ? record("FallBelowLow") : TNotifyEvent();
  }

  // Names of the fired zone events in firing order; tests clear it just before the step under
  // test.
  std::vector<std::string> fired;
};

TEST_F(AnalogMeterTest, StartsWithTheConstructionValuesAndDrawsNothing) {
  EXPECT_EQ(meter->Width(), 121);
  EXPECT_EQ(meter->Height(), 117);
  EXPECT_EQ(meter->Caption(), "mV");
  EXPECT_EQ(meter->Min(), 0.0f);
  EXPECT_EQ(meter->Max(), 100.0f);
  EXPECT_EQ(meter->Value(), 0.0f);
  EXPECT_EQ(meter->PreviousValue(), 0.0f);
  EXPECT_EQ(meter->AngularRange(), 270);
  EXPECT_EQ(meter->StartAngleDegrees(), 45.0f);
  EXPECT_EQ(meter->TickCount(), 11);
  EXPECT_EQ(meter->LowZone(), 10);
  EXPECT_EQ(meter->HighZone(), 90);
  EXPECT_EQ(meter->LowValue(), 10.0f);
  EXPECT_EQ(meter->HighValue(), 90.0f);
  EXPECT_EQ(meter->Precision(), 7);
  EXPECT_EQ(meter->Digits(), 1);
  EXPECT_EQ(meter->KnobSize(), 10);
  EXPECT_EQ(meter->NeedleWidth(), 2);
  EXPECT_EQ(meter->TextLineHeight(), 8);
  EXPECT_EQ(meter->Color(), clBtnFace);
  EXPECT_EQ(meter->HighZoneColor(), clRed);
  EXPECT_EQ(meter->LowZoneColor(), clYellow);
  EXPECT_EQ(meter->OKZoneColor(), cl3DLight);
  EXPECT_EQ(meter->TickColor(), clBlack);
  EXPECT_TRUE(meter->ShowRegions() && meter->ShowTicks() && meter->ShowFrame() && meter->ShowValue());
  EXPECT_TRUE(meter->EnableZoneEvents());
  EXPECT_FALSE(meter->ShowTicksScale() || meter->AllowNegative());
  EXPECT_TRUE(meter->Picture().Empty());

  // Compares the computed drawing layout with the one expected straight after construction, before
  // any resize.
  ExpectLayout(meter->Layout(), kConstructedGaugeLayout);
}

TEST_F(AnalogMeterTest, ValueIsClampedToTheScaleUnlessNegativeValuesAreAllowed) {
  struct Case {
    bool allowNegative;
    float value;
    float stored;
  };
  // Without negatives, values outside 0..100 and both infinities go to the nearest end while 42.5
  // is kept. With negatives allowed, -40, 140 and +Inf are stored as given.
  const Case cases[] = {
      {false, 150, 100},     {false, -5, 0},     {false, 42.5f, 42.5f}, {false, kInf, 100},
      {false, -kInf, 0},     {true, -40, -40},   {true, -140, 100},     {true, 140, 140},
      {true, kInf, kInf},    {true, -kInf, 100},
  };
  for (const Case& c : cases) {
    // All cases share one meter, so the trace names the mode and input of a failing case.
    SCOPED_TRACE(testing::Message() << c.allowNegative << " " << c.value);
    meter->SetAllowNegative(c.allowNegative);
    meter->SetValue(c.value);
    EXPECT_EQ(meter->Value(), c.stored);
  }
}

TEST_F(AnalogMeterTest, NoNumberAtAllIsStoredAndDrawnWithoutHarm) {
  meter->SetBounds(0, 0, 248, 224);
  for (bool allowNegative : {false, true}) {
    meter->SetAllowNegative(allowNegative);
    // NaN is stored as is in both modes. The following 30 shows that a stored NaN does not stop
    // later assignments.
    meter->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(meter->Value()));
    meter->SetValue(30);
    EXPECT_EQ(meter->Value(), 30.0f);
  }
  // With a NaN maximum, a labelled tick scale and an infinite value, the test passes as long as
  // Redraw returns.
  meter->SetMax(std::numeric_limits<float>::quiet_NaN());
  meter->SetShowTicksScale(true);
  meter->SetValue(kInf);
  meter->Redraw();
}

TEST_F(AnalogMeterTest, AChangeFiresOnChangeAndRepaintsTheSameValueNeither) {
  int changes = 0;
  meter->onChange = [&](TObject* sender) {
    // The sender passed to onChange must be the meter itself.
    EXPECT_EQ(sender, meter);
    ++changes;
  };
  meter->SetValue(50);
  EXPECT_EQ(changes, 1);
  // PreviousValue holds the value before the last real change, here the constructed 0.
  EXPECT_EQ(meter->PreviousValue(), 0.0f);
  EXPECT_GT(invalidations, 0);

  invalidations = 0;
  meter->SetValue(50);
  meter->SetValue(120);  // clamped to 100, a change
  meter->SetValue(130);  // clamped to 100 again: none
  EXPECT_EQ(changes, 2);
  // PreviousValue is 50, not 100, because the calls that changed nothing leave it alone.
  EXPECT_EQ(meter->PreviousValue(), 50.0f);
}

TEST_F(AnalogMeterTest, ACrossingOfTheZoneThresholdsFiresAtMostOneEvent) {
  struct Case {
    float from, to;
    bool riseHigh, fallLow;  // whether the outer events are assigned
    std::vector<std::string> fired;
  };
  // Each case moves to from with no events assigned, then assigns recorders and moves to to. A
  // jump across both zones fires only the outermost assigned event: 5 to 95 gives RiseAboveHigh,
  // or RiseAboveLow when that one is unassigned. Reaching 90 counts as above the high threshold,
  // while reaching 10 is not below the low one.
  const Case cases[] = {
      {50, 95, true, true, {"RiseAboveHigh"}},
      {95, 50, true, true, {"FallBelowHigh"}},
      {5, 95, true, true, {"RiseAboveHigh"}},
      {5, 95, false, true, {"RiseAboveLow"}},
      {95, 5, true, true, {"FallBelowLow"}},
      {95, 5, true, false, {"FallBelowHigh"}},
      {5, 50, true, true, {"RiseAboveLow"}},
      {50, 10, true, true, {}},  // 10 is not below 10
      {10, 9.9f, true, true, {"FallBelowLow"}},
      {89, 90, true, true, {"RiseAboveHigh"}},
      {20, 80, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    RecordZoneEvents(false, false, false, false);
    meter->SetValue(c.from);
    RecordZoneEvents(c.riseHigh, true, true, c.fallLow);
    fired.clear();
    meter->SetValue(c.to);
    EXPECT_EQ(fired, c.fired);
  }
}

TEST_F(AnalogMeterTest, ZoneEventsCanBeSwitchedOff) {
  meter->SetValue(50);
  RecordZoneEvents();
  // With zone events off, neither a value crossing the high zone nor thresholds moved past the
  // value fire anything.
  meter->SetEnableZoneEvents(false);
  meter->SetValue(95);
  meter->SetHighZone(99);
  meter->SetLowZone(0);
  EXPECT_TRUE(fired.empty());
}

TEST_F(AnalogMeterTest, MovingAThresholdPastTheValueFiresItsEvent) {
  struct Case {
    std::uint8_t low, high;
    float value;
    bool moveHigh;
    std::uint8_t percent;
    std::vector<std::string> fired;
  };
  // Moving high from 90 to 40 under a value of 50 fires RiseAboveHigh, while 55 leaves 50 below
  // it. Moving low from 60 to 20 fires RiseAboveLow, and raising high from 40 to 60 fires
  // FallBelowHigh.
  const Case cases[] = {
      {10, 90, 50, true, 40, {"RiseAboveHigh"}},
      {10, 90, 50, true, 55, {}},
      {10, 50, 55, false, 60, {"FallBelowHigh", "FallBelowLow"}},  // pushes the high zone first
      {60, 90, 50, false, 20, {"RiseAboveLow"}},
      {10, 40, 50, true, 60, {"FallBelowHigh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.low) << "/" << int(c.high) << " -> " << int(c.percent));
    RecordZoneEvents(false, false, false, false);
    // Zeroing the low zone first lets SetHighZone take the case's high value without dragging a
    // leftover low zone along.
    meter->SetLowZone(0);
    meter->SetHighZone(c.high);
    meter->SetLowZone(c.low);
    meter->SetValue(c.value);
    RecordZoneEvents();
    fired.clear();
    if (c.moveHigh) meter->SetHighZone(c.percent);
    else meter->SetLowZone(c.percent);
    EXPECT_EQ(fired, c.fired);
  }
}

TEST_F(AnalogMeterTest, ZonesKeepTheirOrderAndStayWithinTheScale) {
  // Setting one zone past the other moves the other to the same percentage, and percentages above
  // 100 are cut to 100. On the constructed 0..100 scale the zone values then equal the
  // percentages.
  meter->SetHighZone(50);
  meter->SetLowZone(60);  // moves the high zone up first
  EXPECT_EQ(meter->LowZone(), 60);
  EXPECT_EQ(meter->HighZone(), 60);

  meter->SetLowZone(10);
  meter->SetHighZone(5);  // moves the low zone down first
  EXPECT_EQ(meter->LowZone(), 5);
  EXPECT_EQ(meter->HighZone(), 5);

  meter->SetHighZone(90);
  meter->SetLowZone(250);  // more than 100
  EXPECT_EQ(meter->LowZone(), 100);
  EXPECT_EQ(meter->HighZone(), 100);
  EXPECT_EQ(meter->LowValue(), 100.0f);
  EXPECT_EQ(meter->HighValue(), 100.0f);
}

TEST_F(AnalogMeterTest, ARangeChangeKeepsTheZonesAtTheirPercentages) {
  meter->SetMax(130);
  // Zone values are percentages of the span: 10% and 90% of 130 give 13 and 117.
  EXPECT_FLOAT_EQ(meter->LowValue(), 13.0f);
  EXPECT_FLOAT_EQ(meter->HighValue(), 117.0f);
  EXPECT_EQ(meter->LowZone(), 10);
  EXPECT_EQ(meter->HighZone(), 90);

  // A change whose rounded percentages stay the same keeps the zone values.
  meter->SetMax(130.5f);
  // 13 / 130.5 is about 9.96%, which still rounds to 10, so 13 is kept rather than recomputed as
  // 13.05.
  EXPECT_FLOAT_EQ(meter->LowValue(), 13.0f);
  EXPECT_FLOAT_EQ(meter->HighValue(), 117.0f);

  meter->SetMin(20);
  // With the start at 20 the span is 110.5, so the low zone is 20 + 11.05 = 31.05.
  EXPECT_FLOAT_EQ(meter->LowValue(), 20.0f + 110.5f * 0.1f);
  EXPECT_EQ(meter->Value(), 20.0f);  // pulled up with the scale start

  meter->SetMax(meter->Min());
  // An empty span, with min equal to max, gives both zones 0%.
  EXPECT_EQ(meter->LowZone(), 0);
  EXPECT_EQ(meter->HighZone(), 0);
}

TEST_F(AnalogMeterTest, MinAndMaxClampAgainstEachOther) {
  // Each end is clamped by the other: min 150 stops at the max 100, max -10 stops at the min 0,
  // and the value follows into the narrowed range.
  meter->SetMin(150);
  EXPECT_EQ(meter->Min(), 100.0f);
  meter->SetMin(0);
  meter->SetMax(-10);
  EXPECT_EQ(meter->Max(), 0.0f);
  EXPECT_EQ(meter->Value(), 0.0f);
}

TEST_F(AnalogMeterTest, AScaleStartJustBelowTheHighZoneEndsWithBothZonesInside) {
  // Here the low zone lies below the new start, where its percentage wraps
  // as a byte; placing the zones again must end.
  meter->SetMin(89.5f);
  EXPECT_EQ(meter->LowZone(), 10);
  EXPECT_EQ(meter->HighZone(), 90);
  // The span is 100 - 89.5 = 10.5, so the zones end at 89.5 + 1.05 and 89.5 + 9.45.
  EXPECT_FLOAT_EQ(meter->LowValue(), 89.5f + 10.5f * 10 * 0.01f);
  EXPECT_FLOAT_EQ(meter->HighValue(), 89.5f + 10.5f * 90 * 0.01f);
}

TEST_F(AnalogMeterTest, RangeAndTickCountAreClamped) {
  struct Case {
    int range, storedRange;
    float startAngle;
  };
  // The range is clamped to 10..360 and the start angle is (360 - range) / 2: 10 gives 175, 210
  // gives 75, and the constructed 270 gives 45.
  for (const Case& c : {Case{5, 10, 175}, Case{400, 360, 0}, Case{210, 210, 75}, Case{180, 180, 90}}) {
    meter->SetAngularRange(c.range);
    EXPECT_EQ(meter->AngularRange(), c.storedRange);
    EXPECT_EQ(meter->StartAngleDegrees(), c.startAngle);
  }
  // Tick counts are clamped to 0..100.
  for (auto [count, stored] : {std::pair{-1, 0}, {500, 100}, {13, 13}}) {
    meter->SetTickCount(count);
    EXPECT_EQ(meter->TickCount(), stored);
  }
}

TEST_F(AnalogMeterTest, CaptionIsTrimmedAndAnUnchangedTextRedrawsNothing) {
  // Leading and trailing spaces, tabs and line ends are trimmed, so "  kN " trims to the current
  // caption and counts as no change.
  meter->SetCaption(" \t kN \r\n");
  EXPECT_EQ(meter->Caption(), "kN");
  invalidations = 0;
  meter->SetCaption("  kN ");
  EXPECT_EQ(invalidations, 0);
  meter->SetCaption("");
  EXPECT_EQ(meter->Caption(), "");
}

TEST_F(AnalogMeterTest, SettersThatChangeNothingRedrawNothing) {
  // Every later call passes the value the meter already holds, so any invalidation would come from
  // a setter that changed nothing.
  meter->SetBounds(0, 0, 248, 224);
  invalidations = 0;
  meter->SetAllowNegative(false);
  meter->SetMin(0);
  meter->SetMax(100);
  meter->SetValue(0);
  meter->SetPrecision(7);
  meter->SetDigits(1);
  meter->SetAngularRange(270);
  meter->SetTickCount(11);
  meter->SetLowZone(10);
  meter->SetHighZone(90);
  meter->SetHighZoneColor(clRed);
  meter->SetLowZoneColor(clYellow);
  meter->SetOKZoneColor(cl3DLight);
  meter->SetKnobSize(10);
  meter->SetNeedleWidth(2);
  meter->SetTickColor(clBlack);
  meter->SetShowTicks(true);
  meter->SetShowTicksScale(false);
  meter->SetShowRegions(true);
  meter->SetShowFrame(true);
  meter->SetShowValue(true);
  meter->SetColor(clBtnFace);
  meter->SetEnableZoneEvents(false);
  meter->SetBackGroundFilename("nowhere.png");
  EXPECT_EQ(invalidations, 0);

  // A real change, by contrast, does invalidate.
  meter->SetTickColor(clNavy);
  EXPECT_GT(invalidations, 0);
}

TEST_F(AnalogMeterTest, ASmallSizeIsRaisedBeforeOnResizeFires) {
  int width = 0, height = 0, resizes = 0;
  meter->onResize = [&](TObject*) {
    width = meter->Width();
    height = meter->Height();
    ++resizes;
  };
  // 40 x 30 is raised to 52 x 37 before onResize runs, so the handler and the background picture
  // both see the raised size.
  meter->SetBounds(0, 0, 40, 30);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(width, 52);
  EXPECT_EQ(height, 37);
  EXPECT_EQ(meter->Picture().Width(), 52);
  EXPECT_EQ(meter->Picture().Height(), 37);

  meter->SetBounds(10, 10, 52, 37);  // moved, not resized
  EXPECT_EQ(resizes, 1);
}

TEST_F(AnalogMeterTest, ANewFontSetsTheLineHeightOnlyThroughSetFont) {
  TFont font;
  font.SetHeight(-20);
  meter->Font().SetHeight(-30);  // in place: the line height stays
  EXPECT_EQ(meter->TextLineHeight(), 8);
  meter->SetFont(font);
  // SetFont recomputes the line height from the new font; this larger font gives more than the
  // constructed 8.
  EXPECT_GT(meter->TextLineHeight(), 8);
  EXPECT_EQ(meter->Font().Height(), -20);
}

TEST_F(AnalogMeterTest, ANewFontRedrawsOnlyWhenTheGaugeShowsText) {
  struct Case {
    bool showValue, showScale;
    const char* caption;
    bool redrawn;
  };
  const Case cases[] = {{false, false, "", false}, {true, false, "", true}, {false, true, "", true},
                        {false, false, "kN", true}};
  int height = -14;
  for (const Case& c : cases) {
    meter->SetShowValue(c.showValue);
    meter->SetShowTicksScale(c.showScale);
    meter->SetCaption(c.caption);
    TFont font;
    // Lowering the height on every pass makes each font differ from the current one, so only the
    // shown text decides whether a redraw happens.
    font.SetHeight(--height);
    invalidations = 0;
    meter->SetFont(font);
    EXPECT_EQ(invalidations > 0, c.redrawn) << c.showValue << c.showScale << c.caption;
  }
  invalidations = 0;
  meter->SetFont(meter->Font());  // its own font object: nothing at all
  EXPECT_EQ(invalidations, 0);
}

}  // namespace

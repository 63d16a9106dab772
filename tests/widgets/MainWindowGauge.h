#pragma once

#include "widgets/AnalogMeter.h"

// Shapes a gauge as the main window's force gauge: 248 x 224, 0 to 130 kN
// over 210 degrees with labelled ticks and no value text.
inline void ShapeAsMainWindowGauge(TAnalogMeter& meter) {
  meter.SetBounds(0, 0, 248, 224);
  meter.SetCaption("kN");
  meter.SetMax(130);
  meter.SetDigits(0);
  meter.SetAngularRange(210);
  meter.SetTickCount(13);
  meter.SetLowZone(2);
  meter.SetHighZone(100);
  meter.SetShowTicksScale(true);
  meter.SetShowValue(false);
}

#include "app/machine/TestParameters.h"

#include <cmath>

namespace {

float Single(double value) { return static_cast<float>(value); }

}  // namespace

void TestParamsFromPageValues(const TTestDataPageValues& pages, TTestParameter& p, float& FLimitSetup) {
  p.L0 = Single(pages.L0);
  p.S0 = Single(pages.S0);
  p.VRSetpoint = Single(pages.VRSetpoint);
  p.VKSetpoint = Single(pages.VKSetpoint);
  p.TestMode = static_cast<TTestMode>(pages.ControlModeItem);
  p.SetF0 = pages.SetF0;
  p.Sets0 = pages.Sets0;
  p.SetS0Range = Single(pages.Sets0Value);
  FLimitSetup = Single(pages.FLimitSetup);
  p.ExitBruch = pages.ExitBruch;
  p.ExitF = pages.ExitFChecked ? Single(pages.ExitF) : 0.0f;
  p.Exits = pages.ExitsChecked ? Single(pages.Exits) : 0.0f;
  p.DriveBack = static_cast<TDriveBackState>(DriveEnumerationAsRead(pages.DriveBackItem));
  p.StartDriveMode = static_cast<TTestDriveMode>(DriveEnumerationAsRead(pages.StartDriveItem));
  p.HasCrossHead = pages.HasCrossHead ? chsHasCrossHead : chsNoCrossHead;
  p.RecordDriveBack = pages.RecordDriveBack;
  p.DriveBackSpeed = Single(pages.DriveBackSpeed);
}

TTestDataPageValues PageValuesFromTestParams(const TTestParameter& p, float FLimitSetup) {
  TTestDataPageValues pages;
  pages.ControlModeItem = TestModeItem(p.TestMode);
  pages.VRSetpoint = p.VRSetpoint;
  pages.VKSetpoint = p.VKSetpoint;
  pages.VRLabelEnabled = p.TestMode == tmControlVRVA;
  pages.ExitFChecked = std::fabs(p.ExitF) != 0.0f;
  pages.ExitF = p.ExitF;
  pages.ExitsChecked = std::fabs(p.Exits) != 0.0f;
  pages.Exits = p.Exits;
  pages.ExitBruch = p.ExitBruch;
  pages.SetF0 = p.SetF0;
  pages.Sets0 = p.Sets0;
  pages.FLimitSetup = FLimitSetup;
  pages.Sets0Value = p.SetS0Range;
  pages.StartDriveItem = DriveEnumerationAsRead(p.StartDriveMode);
  pages.DriveBackItem = DriveEnumerationAsRead(p.DriveBack);
  pages.DriveBackSpeed = p.DriveBackSpeed;
  pages.DriveBackSpeedLabelEnabled = pages.DriveBackItem != dbsNo;
  pages.RecordDriveBack = p.RecordDriveBack;
  pages.L0 = p.L0;
  pages.S0 = p.S0;
  pages.HasCrossHead = CrossHeadInUse(p.HasCrossHead);
  return pages;
}

int TestModeItem(std::int32_t TestMode) {
  const std::int32_t item = TestMode % TestModeItems;  // the remainder takes the sign of the value
  return item < -1 ? -1 : item;
}

std::int32_t DriveEnumerationAsRead(std::int32_t stored) { return (stored < 0 || stored > 2) ? 0 : stored; }

bool CrossHeadInUse(std::uint16_t HasCrossHead) { return (HasCrossHead & 0xFF) != 0; }

TTestDataPadTarget PadTargetForTab(const std::string& caption) {
  if (caption == "Fahren") return ptDriveBackSpeed;
  if (caption == "Regelung") return ptVRSetpoint;
  if (caption == "Ende") return ptExitF;
  if (caption == "Nullsetzen") return ptSets0;
  if (caption == "Probe") return ptL0;
  return ptNone;
}

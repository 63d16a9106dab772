/*
 * Copies values between the test-data pages' controls and the packed TTestParameter record plus
 * the set-up force limit. Page doubles are narrowed to singles through FiniteOr. When the narrowed
 * value is not finite, it keeps the record's last value and flags the field in TRefusedPageValues.
 * Radio items pass through TestModeItem and DriveEnumerationAsRead.
 */
#include "app/machine/TestParameters.h"

#include <cmath>

namespace {

float Single(double value) { return static_cast<float>(value); }

// The value as a single, or the last one when it is no finite single, which
// `refused` then notes. By value: most of the record's fields are packed.
float FiniteOr(double value, float last, bool& refused) {
  // 1e39 rounds to infinity, so the field keeps last and refused is set; 1e38 is taken.
  refused = !FitsSingle(value);
  return refused ? last : Single(value);
}

}  // namespace

std::string ValuesNotSavedText(const std::vector<std::string>& keys) {
  std::string text = std::string(kValueOutOfRangeText) + ", nicht gespeichert:";
  // Each key is appended quoted, after a blank.
  for (const std::string& key : keys) text += " \"" + key + "\"";
  return text;
}

bool FitsSingle(double value) { return std::isfinite(Single(value)); }

bool TRefusedPageValues::Any() const {
  return L0 || S0 || VRSetpoint || VKSetpoint || ExitF || Exits || Sets0Value || FLimitSetup || DriveBackSpeed;
}

TRefusedPageValues TestParamsFromPageValues(const TTestDataPageValues& pages, TTestParameter& p, float& FLimitSetup) {
  TRefusedPageValues refused;
  p.L0 = FiniteOr(pages.L0, p.L0, refused.L0);
  p.S0 = FiniteOr(pages.S0, p.S0, refused.S0);
  p.VRSetpoint = FiniteOr(pages.VRSetpoint, p.VRSetpoint, refused.VRSetpoint);
  p.VKSetpoint = FiniteOr(pages.VKSetpoint, p.VKSetpoint, refused.VKSetpoint);
  // The item goes in unchecked: -1 (no item) is stored as -1.
  p.TestMode = static_cast<TTestMode>(pages.ControlModeItem);
  p.SetF0 = pages.SetF0;
  p.Sets0 = pages.Sets0;
  p.SetS0Range = FiniteOr(pages.Sets0Value, p.SetS0Range, refused.Sets0Value);
  FLimitSetup = FiniteOr(pages.FLimitSetup, FLimitSetup, refused.FLimitSetup);
  p.ExitBruch = pages.ExitBruch;
  // An end limit whose box is not ticked is 0 whatever its edit holds.
  p.ExitF = FiniteOr(pages.ExitFChecked ? pages.ExitF : 0.0, p.ExitF, refused.ExitF);
  p.Exits = FiniteOr(pages.ExitsChecked ? pages.Exits : 0.0, p.Exits, refused.Exits);
  // A group with no item (-1) stores 0.
  p.DriveBack = static_cast<TDriveBackState>(DriveEnumerationAsRead(pages.DriveBackItem));
  p.StartDriveMode = static_cast<TTestDriveMode>(DriveEnumerationAsRead(pages.StartDriveItem));
  p.HasCrossHead = pages.HasCrossHead ? chsHasCrossHead : chsNoCrossHead;
  p.RecordDriveBack = pages.RecordDriveBack;
  p.DriveBackSpeed = FiniteOr(pages.DriveBackSpeed, p.DriveBackSpeed, refused.DriveBackSpeed);
  return refused;
}

bool TakeL0FromEdit(TTestParameter& p, double value) {
  bool refused = false;
  p.L0 = FiniteOr(value, p.L0, refused);
  return !refused;
}

bool TakeS0FromEdit(TTestParameter& p, double value) {
  bool refused = false;
  p.S0 = FiniteOr(value, p.S0, refused);
  return !refused;
}

TTestDataPageValues PageValuesFromTestParams(const TTestParameter& p, float FLimitSetup) {
  TTestDataPageValues pages;
  pages.ControlModeItem = TestModeItem(p.TestMode);
  pages.VRSetpoint = p.VRSetpoint;
  pages.VKSetpoint = p.VKSetpoint;
  pages.VRLabelEnabled = p.TestMode == tmControlVRVA;
  // Paired with the writing side, an unticked limit is stored as 0 and shows unticked again.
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
  // Compares the normalized item, so an out-of-range stored value is judged as 0.
  pages.DriveBackSpeedLabelEnabled = pages.DriveBackItem != dbsNo;
  pages.RecordDriveBack = p.RecordDriveBack;
  pages.L0 = p.L0;
  pages.S0 = p.S0;
  pages.HasCrossHead = CrossHeadInUse(p.HasCrossHead);
  return pages;
}

int TestModeItem(std::int32_t TestMode) {
  // 4 gives 1 and 5 gives 2, -1 stays -1, -4 gives -1, and -2 or -5 give -2, raised to -1.
  const std::int32_t item = TestMode % TestModeItems;  // the remainder takes the sign of the value
  return item < -1 ? -1 : item;
}

// -1 and 3 both become 0.
std::int32_t DriveEnumerationAsRead(std::int32_t stored) { return (stored < 0 || stored > 2) ? 0 : stored; }

// 0x0100 counts as no cross-head, 0x0001 as one.
bool CrossHeadInUse(std::uint16_t HasCrossHead) { return (HasCrossHead & 0xFF) != 0; }

TTestDataPadTarget PadTargetForTab(const std::string& caption) {
  if (caption == "Fahren") return ptDriveBackSpeed;
  if (caption == "Regelung") return ptVRSetpoint;
  if (caption == "Ende") return ptExitF;
  if (caption == "Nullsetzen") return ptSets0;
  if (caption == "Probe") return ptL0;
  // Any other caption, including another spelling, gives ptNone.
  return ptNone;
}

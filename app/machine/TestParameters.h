#pragma once

// The test parameters and their pages: what the controls of the test-data
// pages hold, and how the record and the set-up force limit are copied to
// and from them.

#include <cstdint>
#include <string>
#include <vector>

#include "app/machine/MachineTypes.h"

struct TTestParameterState {
  // The effective copy that the test and the main loop read. Aligned, so
  // that at least its first seven fields can be bound to references; the
  // packed layout leaves the later ones unaligned.
  alignas(4) TTestParameter TestParam{};
  // Set by loading a file.
  bool TestParamsValid = false;
  bool TestParamsFromPC = false;

  // The PC's test parameters replace the effective copy.
  void TakeFromPC(const TTestParameter& p) {
    TestParam = p;
    TestParamsFromPC = true;
    TestParamsValid = true;
  }
};

// Items of the test mode's radio group.
inline constexpr std::int32_t TestModeItems = 3;

// The values of the test-data pages' controls that the record maps to.
struct TTestDataPageValues {
  double L0 = 0.0;  // Edit_L0
  double S0 = 0.0;  // Edit_S0
  double VRSetpoint = 0.0;
  double VKSetpoint = 0.0;
  int ControlModeItem = -1;  // RadioGroup_ControlMode, -1 = none
  bool VRLabelEnabled = false;
  bool ExitFChecked = false;
  double ExitF = 0.0;
  bool ExitsChecked = false;
  double Exits = 0.0;
  bool ExitBruch = false;
  bool SetF0 = false;
  bool Sets0 = false;
  double FLimitSetup = 0.0;
  double Sets0Value = 0.0;  // Edit_Sets0
  int StartDriveItem = -1;  // RadioGroup_StartDriveStatus
  int DriveBackItem = -1;   // RadioGroup_DriveBack
  double DriveBackSpeed = 0.0;
  bool DriveBackSpeedLabelEnabled = false;
  bool RecordDriveBack = false;
  bool HasCrossHead = false;
};

// What the operator is told when a page value cannot go into the record.
inline constexpr const char* kValueOutOfRangeText = "Wert au\xC3\x9F" "erhalb des zul\xC3\xA4ssigen Bereichs";
// What a writer reports of the keys it left unwritten for that reason.
std::string ValuesNotSavedText(const std::vector<std::string>& keys);

// Whether the value, rounded to a single, is a finite number: the record,
// the register table and the files hold nothing else.
bool FitsSingle(double value);

// The page values kept out of the record because they are no finite single;
// record and set-up force limit keep their last value there.
struct TRefusedPageValues {
  bool L0 = false;
  bool S0 = false;
  bool VRSetpoint = false;
  bool VKSetpoint = false;
  bool ExitF = false;
  bool Exits = false;
  bool Sets0Value = false;
  bool FLimitSetup = false;
  bool DriveBackSpeed = false;
  bool Any() const;
};

// The pages into the record and the set-up force limit. A value is taken as
// the pages hold it, except one that is no finite single, which is refused.
TRefusedPageValues TestParamsFromPageValues(const TTestDataPageValues& pages, TTestParameter& p, float& FLimitSetup);

// The specimen's edits reach the record on every change: a value that is no
// finite single is refused (false) and the record keeps its last value.
bool TakeL0FromEdit(TTestParameter& p, double value);
bool TakeS0FromEdit(TTestParameter& p, double value);
// The record and the set-up force limit as the pages show them.
TTestDataPageValues PageValuesFromTestParams(const TTestParameter& p, float FLimitSetup);

// The test mode's item: the stored value modulo 3 (sign of the value); a
// remainder the radio group has no item for selects none.
int TestModeItem(std::int32_t TestMode);
// A drive-back or start-drive value as the record takes it from the PC, a
// file or the pages: one outside the enumeration (-1, no item, included) is
// taken as 0, so what the pages show is what the test does.
std::int32_t DriveEnumerationAsRead(std::int32_t stored);
// The test's cross-head flag counts by its low byte only, as the page's box
// and the linkage panel show it.
bool CrossHeadInUse(std::uint16_t HasCrossHead);

// The edit that gets the number pad's input when a tab of the test-data
// pages is shown; by the tab's caption.
enum TTestDataPadTarget { ptNone, ptDriveBackSpeed, ptVRSetpoint, ptExitF, ptSets0, ptL0 };
TTestDataPadTarget PadTargetForTab(const std::string& caption);

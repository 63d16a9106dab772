#pragma once

#include <cstddef>
#include <cstdint>

// The enumerations of the machine state; each is stored in 32 bits, its
// values are the positions from 0.

enum TControlMode : std::int32_t { cmNoControl, cmForce, cmDistance, cmVR, cmVA };
enum TTestMode : std::int32_t { tmControlVRVA, tmControlVK, tmManual };
enum TDrivePointState : std::int32_t { dpsOff, dpsDrive, dpsFall, dpsStop };
enum TRefPointMode : std::int32_t { rpOff, rpUp, rpDn, rpBoth1, rpBoth2 };
enum THasCrossHead : std::int32_t { chNoCrossHead, chCrossHead };
enum TToolDirection : std::int32_t { tdCloseUp, tdCloseDown };
enum TCrossHeadState : std::int32_t { chsNoCrossHead, chsHasCrossHead };
enum TTestDriveMode : std::int32_t { tdmManual, tdmClose, tdmOpen };
enum TDriveStatus : std::int32_t { dsStop, dsUp, dsDown };
enum TDriveBackState : std::int32_t { dbsNo, dbsSaveStartpos, dbsYes };

// One test. The layout is fixed (packed, 50 bytes): the test-parameter
// files and the PC's test-parameter message carry these fields.
#pragma pack(push, 1)
struct TTestParameter {
  float L0 = 0.0f;          // initial gauge length [mm]
  float S0 = 0.0f;          // initial cross-section [mm²]
  float VRSetpoint = 0.0f;  // stress-rate set point [N/mm² per s]
  float VKSetpoint = 0.0f;  // strain-rate set point [%/min]
  float ExitF = 0.0f;       // force end limit [kN], 0 = off
  float Exits = 0.0f;       // path end limit [mm], 0 = off
  TTestMode TestMode = tmControlVRVA;
  bool SetF0 = false;       // zero the force at the start
  bool Sets0 = false;       // zero the path while the force is below SetS0Range
  float SetS0Range = 0.0f;  // [kN]
  bool ExitBruch = false;   // end on fracture
  TDriveBackState DriveBack = dbsNo;
  TTestDriveMode StartDriveMode = tdmManual;
  bool RecordDriveBack = false;
  float DriveBackSpeed = 0.0f;        // [% of the maximum pump speed]
  std::uint16_t HasCrossHead = 0;     // TCrossHeadState as a 16-bit number
};
#pragma pack(pop)

static_assert(sizeof(TTestParameter) == 50, "the test record layout is fixed");
static_assert(offsetof(TTestParameter, TestMode) == 24 && offsetof(TTestParameter, SetF0) == 28 &&
              offsetof(TTestParameter, SetS0Range) == 30 && offsetof(TTestParameter, DriveBack) == 35 &&
              offsetof(TTestParameter, StartDriveMode) == 39 && offsetof(TTestParameter, DriveBackSpeed) == 44 &&
              offsetof(TTestParameter, HasCrossHead) == 48);

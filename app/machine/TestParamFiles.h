#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/machine/FolderFiles.h"
#include "app/machine/MachineTypes.h"

class TIniFile;

// A test-parameter file ("*.tst" in the folder "test" beside the program):
// one test record, the set-up force limit and the camera and evaluation
// settings, as 28 keys of the section "TestParam".

inline constexpr const char* kTestParamSection = "TestParam";
inline constexpr const char* kTestParamFolder = "test";
inline constexpr const char* kTestParamMask = "*.tst";
inline constexpr int kCamSaveItems = 7;       // items of "Aufzeichnen"
inline constexpr int kFileRadioItems = 3;     // camera function and evaluation

// Everything a file carries; the defaults are what a missing key reads as.
struct TTestParamFileContents {
  TTestParameter TestParam{100.0f, 10.0f, 9.0f, 19.0f, 50.0f, 0.0f, tmControlVRVA, false, false, 0.0f,
                           false, dbsNo, tdmManual, false, 20.0f, 0};
  std::int32_t CamMeasFunc = 0;         // item of the camera measuring function
  std::int32_t PlotterEvaluation = 0;   // item of the evaluation
  float FLimitSetup = 5.0f;             // [kN]
  std::array<bool, kCamSaveItems> CamSave{true, true, true, true, true, true, true};
  std::int32_t BorderX = 20;
  std::int32_t BorderY = 16;
};

// A value the file cannot hold (no finite number) was left unwritten.
class ETestParamValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the 28 keys in their order; other sections and keys stay. A single
// that is not finite is not written: returns the keys so skipped.
std::vector<std::string> WriteTestParamKeys(TIniFile& ini, const TTestParamFileContents& contents);
// Reads the 28 keys. An enumeration outside what its control takes (-1 up
// to its last item; the drive enumerations 0 up to 2) reads as its default,
// and so does a single beyond the single range, so one bad value never stops
// a load; TestMode is taken as stored.
TTestParamFileContents ReadTestParamKeys(const TIniFile& ini);

// The file as a whole: written at once through a temporary file beside it
// (whose name the lists' mask does not match) and a rename. Both throw the
// INI class's error when the file cannot be read or written; the save throws
// ETestParamValueError, after writing every other key, for a skipped one.
void SaveTestParamFile(const std::string& fileName, const TTestParamFileContents& contents);
TTestParamFileContents LoadTestParamFile(const std::string& fileName);

// A factory file: its name (without folder) begins with "_" or "$".
bool IsFactoryFileName(const std::string& fileName);
// Overwriting a factory file needs the password while one is set and the
// settings are still locked.
bool FactoryFileLocked(const std::string& fileName, bool passwordSet, bool settingsUnlocked);

// What a tap on an entry of "Speichern" offers: the file to overwrite and
// the one button for it, or, for a file refused or gone since the list was
// read, nothing at all, so no earlier offer stays armed.
struct TSaveOffer {
  std::string Target;          // empty: nothing chosen
  bool ConfirmButton = false;  // "Speichern bestätigen"
  bool FactoryButton = false;  // a factory file while the settings are locked
};
TSaveOffer SaveOfferForTap(const TFolderFileVerdict& file, bool passwordSet, bool settingsUnlocked);

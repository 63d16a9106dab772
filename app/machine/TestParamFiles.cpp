/*
 * Maps a test-parameter file's keys to and from TTestParamFileContents through TIniFile, and
 * decides whether a listed file may be overwritten. Writing goes key by key, skipping a single
 * that is not finite and collecting its key. SaveTestParamFile caches all writes, flushes them in
 * one UpdateFile, and only then throws for the skipped keys. Reading falls back on the matching
 * member of a default-constructed contents and replaces out-of-range values with that default. The
 * factory-file checks combine the name's first character with the password state for
 * SaveOfferForTap.
 */
#include "app/machine/TestParamFiles.h"

#include <cmath>
#include <vector>

#include "app/machine/TestParameters.h"
#include "platform/IniFile.h"

namespace {

std::string CamSaveKey(int item) { return "CamSave" + std::to_string(item); }

// Singles are written widened, so 0.1 reads back as the same single. One
// that is not finite would be written as a text the reading refuses: it is
// not written, and the key is noted as skipped.
void WriteSingle(TIniFile& ini, const char* key, float value, std::vector<std::string>& skipped) {
  if (!std::isfinite(value)) {
    skipped.push_back(key);
    return;
  }
  ini.WriteFloat(kTestParamSection, key, static_cast<double>(value));
}

// A number beyond the single range is as unreadable as any other bad value.
float ReadSingle(const TIniFile& ini, const char* key, float def) {
  // ReadFloat yields a double. One like 1e39 narrows to infinity and falls back to def.
  const float value = static_cast<float>(ini.ReadFloat(kTestParamSection, key, def));
  return std::isfinite(value) ? value : def;
}

// What a radio group takes: -1 (no item) up to its last item.
std::int32_t ReadItem(const TIniFile& ini, const char* key, std::int32_t items, std::int32_t def) {
  const std::int32_t value = ini.ReadInteger(kTestParamSection, key, def);
  // With 3 items, -1, 0, 1 and 2 are kept, while 3 or -2 give def.
  return (value < -1 || value >= items) ? def : value;
}

std::int32_t ReadDriveEnumeration(const TIniFile& ini, const char* key, std::int32_t def) {
  // A missing key reads as def, passed through the same check. A stored 5 reads as 0, not as def.
  return DriveEnumerationAsRead(ini.ReadInteger(kTestParamSection, key, def));
}

bool ReadFlag(const TIniFile& ini, const std::string& key, bool def) {
  return ini.ReadBool(kTestParamSection, key, def);
}

}  // namespace

std::vector<std::string> WriteTestParamKeys(TIniFile& ini, const TTestParamFileContents& c) {
  // Every write is attempted even after a skip, so the file holds each finite value and the caller
  // gets the full list of skipped keys.
  std::vector<std::string> skipped;
  const TTestParameter& p = c.TestParam;
  WriteSingle(ini, "L0", p.L0, skipped);
  WriteSingle(ini, "S0", p.S0, skipped);
  WriteSingle(ini, "VR-Set", p.VRSetpoint, skipped);
  WriteSingle(ini, "VK-Set", p.VKSetpoint, skipped);
  WriteSingle(ini, "ExitFBegr", p.ExitF, skipped);
  WriteSingle(ini, "ExitSBegr", p.Exits, skipped);
  ini.WriteInteger(kTestParamSection, "TestMode", p.TestMode);
  ini.WriteBool(kTestParamSection, "SetF0", p.SetF0);
  ini.WriteBool(kTestParamSection, "Sets0", p.Sets0);
  WriteSingle(ini, "SetS0Range", p.SetS0Range, skipped);
  ini.WriteBool(kTestParamSection, "ExitBruch", p.ExitBruch);
  ini.WriteInteger(kTestParamSection, "DriveBack", p.DriveBack);
  ini.WriteInteger(kTestParamSection, "StartDriveMode", p.StartDriveMode);
  ini.WriteBool(kTestParamSection, "RecordDriveBack", p.RecordDriveBack);
  WriteSingle(ini, "DriveBackSpeed", p.DriveBackSpeed, skipped);
  ini.WriteInteger(kTestParamSection, "CamMeasFunc", c.CamMeasFunc);
  ini.WriteInteger(kTestParamSection, "Plotter Evaluation", c.PlotterEvaluation);
  WriteSingle(ini, "FLimitSetup", c.FLimitSetup, skipped);
  // One key per item, "CamSave0" to "CamSave6".
  for (int item = 0; item < kCamSaveItems; ++item) ini.WriteBool(kTestParamSection, CamSaveKey(item), c.CamSave[item]);
  ini.WriteInteger(kTestParamSection, "BorderX", c.BorderX);
  ini.WriteInteger(kTestParamSection, "BorderY", c.BorderY);
  ini.WriteInteger(kTestParamSection, "CrossHeadOnPress", p.HasCrossHead);
  return skipped;
}

TTestParamFileContents ReadTestParamKeys(const TIniFile& ini) {
  // Each read below falls back on the matching member of this object.
  const TTestParamFileContents d;  // the read defaults
  TTestParamFileContents c;
  TTestParameter& p = c.TestParam;
  p.L0 = ReadSingle(ini, "L0", d.TestParam.L0);
  p.S0 = ReadSingle(ini, "S0", d.TestParam.S0);
  p.VRSetpoint = ReadSingle(ini, "VR-Set", d.TestParam.VRSetpoint);
  p.VKSetpoint = ReadSingle(ini, "VK-Set", d.TestParam.VKSetpoint);
  p.ExitF = ReadSingle(ini, "ExitFBegr", d.TestParam.ExitF);
  p.Exits = ReadSingle(ini, "ExitSBegr", d.TestParam.Exits);
  // No range check: any stored integer becomes the enumeration as it stands.
  p.TestMode = static_cast<TTestMode>(ini.ReadInteger(kTestParamSection, "TestMode", d.TestParam.TestMode));
  p.SetF0 = ReadFlag(ini, "SetF0", d.TestParam.SetF0);
  p.Sets0 = ReadFlag(ini, "Sets0", d.TestParam.Sets0);
  p.SetS0Range = ReadSingle(ini, "SetS0Range", d.TestParam.SetS0Range);
  p.ExitBruch = ReadFlag(ini, "ExitBruch", d.TestParam.ExitBruch);
  p.DriveBack = static_cast<TDriveBackState>(ReadDriveEnumeration(ini, "DriveBack", d.TestParam.DriveBack));
  p.StartDriveMode = static_cast<TTestDriveMode>(ReadDriveEnumeration(ini, "StartDriveMode", d.TestParam.StartDriveMode));
  p.RecordDriveBack = ReadFlag(ini, "RecordDriveBack", d.TestParam.RecordDriveBack);
  p.DriveBackSpeed = ReadSingle(ini, "DriveBackSpeed", d.TestParam.DriveBackSpeed);
  c.CamMeasFunc = ReadItem(ini, "CamMeasFunc", kFileRadioItems, d.CamMeasFunc);
  c.PlotterEvaluation = ReadItem(ini, "Plotter Evaluation", kFileRadioItems, d.PlotterEvaluation);
  c.FLimitSetup = ReadSingle(ini, "FLimitSetup", d.FLimitSetup);
  for (int item = 0; item < kCamSaveItems; ++item) c.CamSave[item] = ReadFlag(ini, CamSaveKey(item), d.CamSave[item]);
  c.BorderX = ini.ReadInteger(kTestParamSection, "BorderX", d.BorderX);
  c.BorderY = ini.ReadInteger(kTestParamSection, "BorderY", d.BorderY);
  // Narrowed to 16 bits, so a larger stored value keeps only its low 16 bits.
  p.HasCrossHead = static_cast<std::uint16_t>(ini.ReadInteger(kTestParamSection, "CrossHeadOnPress", 0));
  return c;
}

void SaveTestParamFile(const std::string& fileName, const TTestParamFileContents& contents) {
  TIniFile ini(fileName);
  ini.SetCacheUpdates(true);  // one complete file replaces the old one
  const std::vector<std::string> skipped = WriteTestParamKeys(ini, contents);
  ini.UpdateFile();
  // The error text names every skipped key in quotes, after the out-of-range message.
  if (!skipped.empty()) throw ETestParamValueError(ValuesNotSavedText(skipped));
}

TTestParamFileContents LoadTestParamFile(const std::string& fileName) {
  const TIniFile ini(fileName);
  return ReadTestParamKeys(ini);
}

bool IsFactoryFileName(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // Only a slash separates the folder. An empty name, as for "test/", gets a first character that
  // is no factory mark. "test/_std.tst" is a factory file.
  const char first = name.empty() ? 'A' : name.front();
  return first == '_' || first == '$';
}

bool FactoryFileLocked(const std::string& fileName, bool passwordSet, bool settingsUnlocked) {
  // Locked only when all three hold: settings still locked, a password set and a factory name.
  return !settingsUnlocked && passwordSet && IsFactoryFileName(fileName);
}

TSaveOffer SaveOfferForTap(const TFolderFileVerdict& file, bool passwordSet, bool settingsUnlocked) {
  // The window overwrites listed files and creates none.
  if (file.Check != TFolderFileCheck::Usable) return {};
  const bool locked = FactoryFileLocked(file.Path, passwordSet, settingsUnlocked);
  // Exactly one of the two buttons is armed: Confirm for an unlocked file, Factory for a locked
  // one.
  return {file.Path, !locked, locked};
}

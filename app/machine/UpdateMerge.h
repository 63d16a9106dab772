#pragma once

#include <string>
#include <vector>

// The update merge: "update_kx.ini" carries new values for keys of the
// settings file; at start-up it is merged key by key into "kx.ini", kept as
// "last_update_kx.ini" so it is applied once, and the factory copy
// "default.ini" is retired to "last_default.ini" so the self test makes it
// afresh from the merged settings.

inline constexpr const char* kSettingsFileName = "kx.ini";
inline constexpr const char* kUpdateSettingsFile = "update_kx.ini";
inline constexpr const char* kFactorySettingsFile = "default.ini";
inline constexpr const char* kRetiredFactoryFile = "last_default.ini";
inline constexpr const char* kKeptNamePrefix = "last_";

struct TUpdateMergeResult {
  // Both files existed and the merge was carried out (also when it failed
  // part-way: what was merged stays merged and the log is to be shown).
  bool Merged = false;
  // Every block was merged and the closing lines logged (an empty update
  // file too); only then is the factory copy retired.
  bool Completed = false;
  // The update file now carries its "last_" name.
  bool Renamed = false;
  // The merge log, one line per step; a failure adds its own line.
  std::vector<std::string> Log;
  // What went wrong, in order; empty after a clean merge.
  std::vector<std::string> Errors;
};

// What start-up's merge left for the window to report.
struct TUpdateMergeState {
  std::vector<std::string> UpdateMergeErrors;
  // Every key was merged: the errors came from the steps after the merge.
  bool MergeCompleted = false;
  // The factory copy is retired after a merge that ended without error.
  bool RetireFactoryCopy = false;
};
// What start-up reports of a merge and whether the factory copy retires.
void TakeMergeResult(TUpdateMergeState& s, const TUpdateMergeResult& result);

// The first line of start-up's report of the merge's errors: that the merge
// failed part-way, or that it completed and a step after it (keeping the
// update file, retiring the factory copy) failed.
std::string UpdateMergeErrorsHeadline(const TUpdateMergeState& s);

// "last_" in front of the file's name, in the same folder.
std::string KeptUpdateFileName(const std::string& updateFile);

// Merges updateFile into iniFile as the start-up does. Nothing happens
// when either file is missing. A plain password under Security/Password is
// written in its stored form and never shown in the log. A key whose line
// would read back as a section header is skipped with a log line. The kept
// update file is written afresh (mode 0644) without a plain password and the
// update file deleted; if that write fails the update file is renamed, and
// the log says that the kept file holds the password in clear.
TUpdateMergeResult MergeUpdateFile(const std::string& iniFile, const std::string& updateFile);

// Replaces every plain (non-zero integer) Security/Password value of the
// file by its stored form, each in place: comments, order and repeated keys
// stay. Returns an error text, empty when the file is clean or was cleaned
// (a missing file is clean).
std::string HidePasswordsInClear(const std::string& fileName);

// Whether the start-up retires the factory copy after this merge: only after
// one that completed, and whose update file will not be merged again.
bool FactorySettingsRetire(const TUpdateMergeResult& result);

// Retires the factory copy after a merge: only when it exists, the older
// retired copy is replaced by it, written afresh without a plain password
// (or, when that write fails, renamed, and the error says so).
// Returns an error text, empty on success or when there was nothing to retire.
std::string RetireFactorySettings(const std::string& factoryFile, const std::string& retiredFile);

// Makes the factory copy from the settings file when it is missing: true when
// it exists afterwards. Byte for byte but for a plain password, which the
// copy holds in its stored form. The copy is written under a temporary name
// and renamed, so a failed copy leaves no half factory file behind.
bool EnsureFactoryCopy(const std::string& settingsFile, const std::string& factoryFile);

// Update merge and the factory copy: "update_kx.ini" merged into "kx.ini"
// at start-up with its log over the whole window, "default.ini" retired to
// "last_default.ini" and made afresh by the self test.
#include <stdexcept>

#include "app/machine/UpdateMerge.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"

namespace {
constexpr const char* kSettingsFile = "kx.ini";
}  // namespace

bool TForm_Main::UpdateIniFile(const std::string& iniFile, const std::string& updateFile) {
  const TUpdateMergeResult result = MergeUpdateFile(iniFile, updateFile);
  TStringList& log = Memo_Log->Lines();
  log.BeginUpdate();
  for (const std::string& line : result.Log) log.Add(line);
  log.EndUpdate();
  TakeMergeResult(Machine.UpdateMerge, result);
  return result.Merged;
}

void TForm_Main::RetireFactorySettingsAfterMerge() {
  // Not after a merge that failed, nor before one that runs again at the
  // next start: the self test would copy unmerged settings over the real
  // factory copy.
  if (!Machine.UpdateMerge.RetireFactoryCopy) return;
  const std::string error = RetireFactorySettings(kFactorySettingsFile, kRetiredFactoryFile);
  if (error.empty()) return;
  Memo_Log->Lines().Add("Error: " + error);
  Machine.UpdateMerge.UpdateMergeErrors.push_back(error);
}

void TForm_Main::ReportUpdateMergeErrors() {
  if (Machine.UpdateMerge.UpdateMergeErrors.empty()) return;
  std::string message = UpdateMergeErrorsHeadline(Machine.UpdateMerge);
  for (const std::string& error : Machine.UpdateMerge.UpdateMergeErrors) message += "\n" + error;
  Machine.UpdateMerge.UpdateMergeErrors.clear();
  ReportFailure(std::make_exception_ptr(std::runtime_error(message)));
}

bool TForm_Main::EnsureDefaultIni() { return EnsureFactoryCopy(kSettingsFile, kFactorySettingsFile); }

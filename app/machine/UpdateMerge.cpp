#include "app/machine/UpdateMerge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/LineEnds.h"
#include "app/machine/SettingsPassword.h"

namespace {

constexpr const char* kPasswordSection = "Security";
constexpr const char* kPasswordKey = "Password";

using IniText::SameName;

bool IsPasswordKey(std::string_view section, std::string_view key) {
  return SameName(section, kPasswordSection) && SameName(key, kPasswordKey);
}

std::string_view Trim(std::string_view text) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

std::string SystemError(std::string_view what, const std::string& name) {
  return std::string(what) + " " + Quoted(name) + ": " + std::strerror(errno);
}

// The whole content under a temporary name beside the target, then renamed
// over it: a reader sees the old file or the new one, never a part.
std::string ReplaceFileContent(const std::string& fileName, const std::string& content) {
  return ReplaceFileAtomically(fileName, content);
}

bool ReadFileContent(const std::string& fileName, std::string& content) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  content = all.str();
  return true;
}

std::string ErrorLine(const std::string& error) { return "Error: " + error; }

struct THiddenText {
  std::string Text;
  bool Changed = false;  // a plain password was replaced
};

// The text with every plain Security/Password value replaced by its stored
// form, in place; every other byte, each line's own end included, stays.
// The same line rules as the INI class: a bracketed name opens a section,
// a key line holds a "=" and does not begin with ";".
THiddenText WithPasswordsHidden(std::string_view content) {
  THiddenText out;
  out.Text.reserve(content.size());
  std::string section;
  bool inSection = false;
  bool first = true;
  for (const TTextLine& textLine : SplitTextLines(content)) {
    const std::string_view raw = textLine.Text;
    std::string_view body = raw;
    if (first && body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    first = false;

    std::string line(raw);
    const std::string_view trimmed = Trim(body);
    const std::size_t equals = trimmed.find('=');
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      section = std::string(Trim(trimmed.substr(1, trimmed.size() - 2)));
      inSection = true;
    } else if (inSection && !trimmed.empty() && trimmed.front() != ';' && equals != std::string::npos &&
               IsPasswordKey(section, Trim(trimmed.substr(0, equals)))) {
      const PasswordHashing::TStoredPassword password =
          PasswordHashing::FromSettingsText(Unquoted(Trim(trimmed.substr(equals + 1))));
      if (password.foundInClear) {
        const std::size_t equalsInRaw = raw.find('=');
        line = std::string(raw.substr(0, equalsInRaw + 1)) + PasswordHashing::ToSettingsText(password.stored);
        out.Changed = true;
      }
    }
    out.Text += line;
    out.Text += textLine.End;
  }
  return out;
}

struct TKeptFile {
  bool Kept = false;  // the original is gone and lives on under the kept name
  std::string Error;  // empty when nothing went wrong
};

// The original under the kept name without a password in clear: the kept
// file is written afresh (a new file, mode 0644) and the original deleted,
// so a read-only original is no obstacle. When that write fails the
// original is still renamed, so that it is not taken up again, and the
// error names the file that keeps a password in clear.
TKeptFile KeepWithoutPasswordInClear(const std::string& original, const std::string& keptName) {
  TKeptFile kept;
  std::string content;
  const bool read = ReadFileContent(original, content);
  const std::string readError = read ? std::string() : SystemError("Cannot read", original);
  if (NameExists(keptName)) DeleteFileName(keptName);
  const THiddenText hidden = read ? WithPasswordsHidden(content) : THiddenText{};
  const std::string writeError = read ? ReplaceFileContent(keptName, hidden.Text) : readError;
  if (writeError.empty()) {
    if (std::remove(original.c_str()) == 0) {
      kept.Kept = true;
      return kept;
    }
    kept.Error = SystemError("Cannot remove", original);
    DeleteFileName(keptName);  // the original stays the only copy
    return kept;
  }
  if (std::rename(original.c_str(), keptName.c_str()) != 0) {
    // The name it was to take goes in the text: the fault may lie there.
    kept.Error = "Cannot rename " + Quoted(original) + " to " + Quoted(keptName) + ": " + std::strerror(errno);
    return kept;
  }
  kept.Kept = true;
  if (!read) {
    kept.Error = writeError + "; " + Quoted(keptName) + " may keep a password in clear";
  } else if (hidden.Changed) {
    kept.Error = writeError + "; " + Quoted(keptName) + " keeps the password in clear";
  }
  return kept;
}

}  // namespace

std::string KeptUpdateFileName(const std::string& updateFile) {
  const std::size_t slash = updateFile.rfind('/');
  if (slash == std::string::npos) return kKeptNamePrefix + updateFile;
  return updateFile.substr(0, slash + 1) + kKeptNamePrefix + updateFile.substr(slash + 1);
}

TUpdateMergeResult MergeUpdateFile(const std::string& iniFile, const std::string& updateFile) {
  TUpdateMergeResult result;
  if (!FileExists(iniFile) || !FileExists(updateFile)) return result;

  try {
    result.Log.push_back("Open " + updateFile);
    const TIniFile update(updateFile);
    result.Log.push_back("Open " + iniFile);
    TIniFile settings(iniFile);  // every write reaches the disk at once
    for (const auto& [section, keys] : update.ReadSectionBlocks()) {
      result.Log.push_back("Process section " + Quoted(section));
      for (const std::string& key : keys) {
        // A key given twice is applied twice, both times with its first value
        // in the file, also when a later block of the section gives it.
        const std::string value = update.ReadString(section, key, "");
        if (IniText::KeyLineReadsAsSection(key, value)) {
          // Its line would open a section in the settings file: the key would be lost.
          result.Log.push_back("Skip " + Quoted(key) + ": cannot be written back");
          continue;
        }
        if (IsPasswordKey(section, key)) {
          result.Log.push_back("Update " + Quoted(key));
          const PasswordHashing::TStoredPassword password = PasswordHashing::FromSettingsText(value);
          settings.WriteString(section, key, password.foundInClear ? PasswordHashing::ToSettingsText(password.stored) : value);
        } else {
          result.Log.push_back("Update " + Quoted(key + "=" + value));
          settings.WriteString(section, key, value);
        }
      }
    }
    result.Log.push_back("Update successfull, save changes ");
    result.Log.push_back("Don\xC2\xB4t turn engine off!!! ");
    result.Completed = true;
  } catch (const std::exception& error) {
    result.Errors.push_back(error.what());
    result.Log.push_back(ErrorLine(error.what()));
  }

  // Also after a failure: the merge is not to be repeated at every start.
  result.Merged = true;
  const TKeptFile kept = KeepWithoutPasswordInClear(updateFile, KeptUpdateFileName(updateFile));
  result.Renamed = kept.Kept;
  const std::string error =
      kept.Kept ? kept.Error
                : kept.Error + "; remove " + Quoted(updateFile) + " by hand, or it is merged again at the next start";
  if (!error.empty()) {
    result.Errors.push_back(error);
    result.Log.push_back(ErrorLine(error));
  }
  return result;
}

std::string HidePasswordsInClear(const std::string& fileName) {
  if (!NameExists(fileName)) return {};
  std::string content;
  if (!ReadFileContent(fileName, content)) return SystemError("Cannot read", fileName);
  const THiddenText hidden = WithPasswordsHidden(content);
  if (!hidden.Changed) return {};
  return ReplaceFileContent(fileName, hidden.Text);
}

bool FactorySettingsRetire(const TUpdateMergeResult& result) { return result.Completed && result.Renamed; }

std::string RetireFactorySettings(const std::string& factoryFile, const std::string& retiredFile) {
  // Without a factory copy the retired one is the only one left: keep it.
  if (!FileExists(factoryFile)) return {};
  return KeepWithoutPasswordInClear(factoryFile, retiredFile).Error;
}

bool EnsureFactoryCopy(const std::string& settingsFile, const std::string& factoryFile) {
  if (!FileExists(settingsFile)) return false;
  if (FileExists(factoryFile)) return true;
  std::string content;
  if (!ReadFileContent(settingsFile, content)) return false;
  // A settings file that could not take the stored form still holds the
  // password in clear: the copy holds its stored form, every other byte as is.
  return ReplaceFileContent(factoryFile, WithPasswordsHidden(content).Text).empty();
}

void TakeMergeResult(TUpdateMergeState& s, const TUpdateMergeResult& result) {
  s.UpdateMergeErrors = result.Errors;
  s.MergeCompleted = result.Completed;
  s.RetireFactoryCopy = FactorySettingsRetire(result);
}

std::string UpdateMergeErrorsHeadline(const TUpdateMergeState& s) {
  const std::string files = Quoted(kSettingsFileName) + " from " + Quoted(kUpdateSettingsFile);
  if (s.MergeCompleted) {
    return "The update of " + files + " is complete: every key was merged. What failed after it:";
  }
  return "The update of " + files + " failed; the keys merged before the failure stay merged.";
}

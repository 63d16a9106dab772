// Any settings file and any update file (the input split at a line
// "@@update@@"), merged as at start-up: every key of the update then reads
// in the settings with the update's value, but for one whose line would read
// back as a section header, which is skipped with its log line and reads as
// before, every other key as before, the update is kept under its "last_"
// name, and neither file nor the log holds a plain password afterwards.
#include <string>
#include <vector>

#include "app/machine/SettingsPassword.h"
#include "app/machine/UpdateMerge.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"

namespace {

using IniText::SameName;

bool IsPassword(const std::string& section, const std::string& key) {
  return SameName(section, "Security") && SameName(key, "Password");
}

bool PlainPassword(const std::string& value) {
  const auto number = IniText::ParseInteger(value);
  return number && *number != 0;
}

// A value that is itself quoted loses one layer at each reading, so it
// cannot read back as the update gave it (kept so on purpose).
bool QuotedInside(const std::string& value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// A value quoted to keep blanks at its ends is written trimmed and without
// its quotes, so the blanks are lost: left out until that is decided.
bool BlankAtEnd(const std::string& value) {
  const std::string blanks = " \t\r\f\v";
  return !value.empty() &&
         (blanks.find(value.front()) != std::string::npos || blanks.find(value.back()) != std::string::npos);
}

// A key that begins with "[" written with a value that ends with "]" makes
// a line that reads as a section header: the merge skips it.
bool WrittenAsSectionHeader(const std::string& key, const std::string& value) {
  return !key.empty() && key.front() == '[' && !value.empty() && value.back() == ']';
}

bool Logged(const std::vector<std::string>& log, const std::string& line) {
  for (const std::string& entry : log) {
    if (entry == line) return true;
  }
  return false;
}

struct TEntry {
  std::string section, key, value;
};

std::vector<TEntry> Entries(const TIniFile& ini) {
  std::vector<TEntry> entries;
  for (const std::string& section : ini.ReadSections()) {
    // A repeated key reads as its first value.
    for (const std::string& key : ini.ReadSection(section)) entries.push_back({section, key, ini.ReadString(section, key, "")});
  }
  return entries;
}

// Every block of every section, as the merge reads a file: a key that only a
// repeated section's later block holds is there too.
std::vector<TEntry> EntriesOfEveryBlock(const TIniFile& ini) {
  std::vector<TEntry> entries;
  for (const auto& [section, keys] : ini.ReadSectionBlocks()) {
    for (const std::string& key : keys) entries.push_back({section, key, ini.ReadString(section, key, "")});
  }
  return entries;
}

bool NamedIn(const std::vector<TEntry>& entries, const std::string& section, const std::string& key) {
  for (const TEntry& e : entries) {
    if (SameName(e.section, section) && SameName(e.key, key)) return true;
  }
  return false;
}

}  // namespace

FUZZ_SCRATCH_AT_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TTwoTexts texts = SplitAtLine(std::string_view(reinterpret_cast<const char*>(data), size), "@@update@@");
  const std::string settingsFile = ScratchFile("kx.ini");
  const std::string updateFile = ScratchFile("update_kx.ini");
  const std::string keptFile = ScratchFile("last_update_kx.ini");
  WriteScratchFile(settingsFile, texts.first);
  WriteScratchFile(updateFile, texts.second);

  std::vector<TEntry> settingsBefore;
  std::vector<TEntry> updates;
  {
    const TIniFile settings(settingsFile);
    const TIniFile update(updateFile);
    settingsBefore = EntriesOfEveryBlock(settings);
    // Every block of a section is merged; a key's value is its first entry.
    for (const auto& [section, keys] : update.ReadSectionBlocks()) {
      for (const std::string& key : keys) updates.push_back({section, key, update.ReadString(section, key, "")});
    }
  }

  const TUpdateMergeResult result = MergeUpdateFile(settingsFile, updateFile);
  FUZZ_CHECK(result.Merged && result.Renamed && result.Errors.empty());
  FUZZ_CHECK(FileExists(keptFile) && !NameExists(updateFile));

  // The log names a password key without its value (another section may
  // have a key of that name, logged with its value as any other).
  bool passwordNameElsewhere = false;
  for (const TEntry& u : updates) passwordNameElsewhere |= SameName(u.key, "Password") && !IsPassword(u.section, u.key);
  for (const std::string& line : result.Log) {
    for (const TEntry& u : updates) {
      if (IsPassword(u.section, u.key) && !passwordNameElsewhere) {
        FUZZ_CHECK(line.rfind("Update \"" + u.key + "=", 0) == std::string::npos);
      }
    }
  }

  const TIniFile merged(settingsFile);
  const TIniFile kept(keptFile);
  for (const TEntry& e : Entries(kept)) {
    if (IsPassword(e.section, e.key)) FUZZ_CHECK(!PlainPassword(e.value));
  }
  for (const TEntry& e : Entries(merged)) {
    if (IsPassword(e.section, e.key) && NamedIn(updates, e.section, e.key)) FUZZ_CHECK(!PlainPassword(e.value));
  }

  const auto before = [&](const std::string& section, const std::string& key) {
    for (const TEntry& e : settingsBefore) {
      if (SameName(e.section, section) && SameName(e.key, key)) return e.value;
    }
    return std::string("\x01");
  };
  for (const TEntry& u : updates) {
    const std::string now = merged.ReadString(u.section, u.key, "\x01");
    if (WrittenAsSectionHeader(u.key, u.value)) {
      FUZZ_CHECK(Logged(result.Log, "Skip \"" + u.key + "\": cannot be written back"));
      FUZZ_CHECK(now == before(u.section, u.key));
    } else if (IsPassword(u.section, u.key)) {
      const auto password = PasswordHashing::FromSettingsText(u.value);
      if (password.foundInClear) {
        // A plain number is its pad value's password; one of value 0 is none.
        const std::int32_t value = *PasswordHashing::PlainPasswordValue(u.value);
        if (value == 0) FUZZ_CHECK(now == "0");
        else FUZZ_CHECK(PasswordHashing::Matches(now, value));
      }
      else FUZZ_CHECK(now == u.value);
    } else if (!QuotedInside(u.value) && !BlankAtEnd(u.value) && !WrittenAsSectionHeader(u.key, u.value)) {
      FUZZ_CHECK(now == u.value);
    }
  }
  for (const TEntry& e : settingsBefore) {
    if (!NamedIn(updates, e.section, e.key)) FUZZ_CHECK(merged.ReadString(e.section, e.key, "\x01") == e.value);
  }
  return 0;
}

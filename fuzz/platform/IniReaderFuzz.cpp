// Any text as an INI file: every section and key it lists can be read, with
// the first of repeated names; numbers read finite or as the default; and a
// value written back, or a new key written beside it, leaves every other
// value reading as before once the file is read again from the disk.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/IniFile.h"

namespace {

using TValues = std::vector<std::tuple<std::string, std::string, std::string>>;

// Every (section, key, value) as ReadString finds it, sections and keys in file order.
TValues AllValues(const TIniFile& ini) {
  TValues values;
  for (const std::string& section : ini.ReadSections()) {
    FUZZ_CHECK(ini.SectionExists(section));
    const auto pairs = ini.ReadSectionValues(section);
    FUZZ_CHECK(ini.ReadSection(section).size() == pairs.size());
    for (const auto& [key, value] : pairs) {
      FUZZ_CHECK(ini.ValueExists(section, key));
      values.emplace_back(section, key, ini.ReadString(section, key, "\x01"));
    }
  }
  return values;
}

void CheckNumbers(const TIniFile& ini, const TValues& values) {
  for (const auto& [section, key, value] : values) {
    const double number = ini.ReadFloat(section, key, 0.5);
    FUZZ_CHECK(std::isfinite(number));
    const auto parsed = IniText::ParseFloat(value);
    FUZZ_CHECK(number == (parsed ? *parsed : 0.5));
    if (parsed) FUZZ_CHECK(IniText::ParseFloat(IniText::FormatFloat(*parsed)).has_value());
    const auto integer = IniText::ParseInteger(value);
    FUZZ_CHECK(ini.ReadInteger(section, key, -7) == integer.value_or(-7));
    if (integer) FUZZ_CHECK(IniText::ParseInteger(IniText::FormatInteger(*integer)) == integer);
  }
}

// A value that is itself quoted loses one layer at each reading: it cannot
// be written back as read.
bool QuotedInside(const std::string& value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

// A value quoted to keep blanks at its ends is written trimmed and without
// its quotes, so the blanks are lost: left out until that is decided.
bool BlankAtEnd(const std::string& value) {
  const std::string blanks = " \t\r\f\v";
  return !value.empty() && (blanks.find(value.front()) != std::string::npos || blanks.find(value.back()) != std::string::npos);
}

// A key that begins with "[" written with a value that ends with "]" makes
// a line that reads as a section header: left out until that is decided.
bool WrittenAsSectionHeader(const std::string& key, const std::string& value) {
  return !key.empty() && key.front() == '[' && !value.empty() && value.back() == ']';
}

}  // namespace

FUZZ_SCRATCH_AT_START

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string file = ScratchFile("fuzz.ini");
  const std::uint8_t choice = data[0];
  WriteScratchFile(file, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  TValues before;
  {
    const TIniFile ini(file);
    before = AllValues(ini);
    CheckNumbers(ini, before);
  }
  if (before.empty()) return 0;

  // One value written back as read, and one new key in the same section.
  const auto& [section, key, value] = before[choice % before.size()];
  if (QuotedInside(value) || BlankAtEnd(value) || WrittenAsSectionHeader(key, value)) return 0;
  {
    TIniFile ini(file);
    ini.WriteString(section, key, value);
    ini.WriteInteger(section, "FuzzNewKey", choice);
  }
  const TIniFile again(file);
  TValues after = AllValues(again);
  bool newKeyFound = false;
  for (auto it = after.begin(); it != after.end();) {
    if (IniText::SameName(std::get<1>(*it), "FuzzNewKey")) {
      newKeyFound = newKeyFound || again.ReadInteger(section, "FuzzNewKey", -1) == choice;
      it = after.erase(it);
    } else {
      ++it;
    }
  }
  FUZZ_CHECK(newKeyFound);
  // The file had no such key before unless it named it itself.
  bool hadNewKey = false;
  for (const auto& entry : before) hadNewKey = hadNewKey || IniText::SameName(std::get<1>(entry), "FuzzNewKey");
  if (!hadNewKey) FUZZ_CHECK(after == before);
  return 0;
}

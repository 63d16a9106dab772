#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An INI file or its save failed at the file level (cannot read, cannot write).
class EIniFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// INI text held as its lines, so that a save changes only the keys written:
// comments, foreign sections, the order of keys, a byte-order mark and the
// end of every line stay as they were. Lines end at "\r\n", "\n" or a lone
// "\r" (platform/LineEnds.h); an added line takes the first line's end.
//
// Section and key names match without regard to (ASCII) case. Numbers are
// read and written without the locale: floats in general format with up to
// 15 significant digits and a point, integers in decimal, Booleans as "1"/"0".
// A missing or unreadable value gives the default the call names. Where a
// section name or a key repeats, the first one counts.
//
// Every write reaches the disk at once unless CacheUpdates is on; then
// UpdateFile (or the destructor, which swallows errors) writes the file.
// A save writes a temporary file in the same folder and renames it over the
// old one, so no reader ever sees a half-written file.
class TIniFile {
 public:
  // A missing file reads as empty; an existing one that cannot be read
  // throws EIniFileError.
  explicit TIniFile(std::string fileName);
  ~TIniFile();

  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  bool CacheUpdates() const { return cacheUpdates_; }
  void SetCacheUpdates(bool cache);

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteFloat(std::string_view section, std::string_view key, double value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Section names in file order, each once, as the file writes them.
  std::vector<std::string> ReadSections() const;
  // Every block a section line opens, in file order, also a second block of
  // the same name: the name as written and the keys of that block in order.
  std::vector<std::pair<std::string, std::vector<std::string>>> ReadSectionBlocks() const;
  // Key names of a section in file order (a repeated key appears each time).
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Key and value pairs of a section in file order, values as ReadString gives them.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);

  // Writes the file when something changed since it was read or last written.
  void UpdateFile();

 private:
  struct TLine {
    enum class TKind { Other, Section, Key };
    TKind kind = TKind::Other;
    std::string text;   // the line as read, for Other
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed, quotes kept
    std::string end;    // the line's own end as read; empty for an added line
  };

  void Parse(std::string_view content);
  std::string Render() const;
  void Changed();

  // Index of the header of the first section of that name, or npos.
  std::size_t FindSection(std::string_view section) const;
  // End (one past) of the section whose header is at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  // The first entry of the key in any block of the section, or npos.
  std::size_t FindKey(std::string_view section, std::string_view key) const;
  std::optional<std::string> RawValue(std::string_view section, std::string_view key) const;

  std::string fileName_;
  std::vector<TLine> lines_;
  bool hasByteOrderMark_ = false;
  std::string addedLineEnd_ = "\n";  // the first line's end; LF for an empty file
  bool noFinalLineEnd_ = false;  // the last line as read had no line end: it keeps none
  bool dirty_ = false;
  bool cacheUpdates_ = false;
};

// The locale-free number texts of the INI class, for anyone who must read or
// write a setting the same way.
namespace IniText {
std::optional<std::int32_t> ParseInteger(std::string_view text);
std::optional<double> ParseFloat(std::string_view text);
std::string FormatFloat(double value);
std::string FormatInteger(std::int32_t value);
// Section and key names match without regard to case (ASCII letters only).
bool SameName(std::string_view a, std::string_view b);
// Whether the key's line, written with this value, would read back as a
// section header (a key beginning with "[", a value ending with "]"), so
// that the key would be lost.
bool KeyLineReadsAsSection(std::string_view key, std::string_view value);
}  // namespace IniText

/*
 * Keeps an INI file in memory as its list of lines, so a write touches only the lines concerned.
 * Every other line, comment and line end goes back to disk as it was read. The constructor reads
 * and parses the file, and a missing file gives an empty list. Readers look keys up in that list,
 * and writers edit it and call Changed. Changed writes the whole rendered text through a temporary
 * file unless updates are cached; then UpdateFile or the destructor writes it. Section and key
 * names compare trimmed and ASCII case-blind.
 */
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/LineEnds.h"

namespace {

// The UTF-8 byte order mark, kept at the front on writing if the file had it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t npos = std::string::npos;

std::string_view Trim(std::string_view text) {
  // Newline is not among the blanks trimmed here.
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII only, so names compare case-blind for A to Z alone; other bytes, UTF-8 included, must
// match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

using IniText::SameName;

// Strips one pair of matching quotes around the whole value: 'x' gives x, while "x' and a lone
// quote stay as they are.
std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string ErrnoText(std::string_view what, const std::string& fileName) {
  return std::string(what) + " \"" + fileName + "\": " + std::strerror(errno);
}

// A missing file is not an error: it gives empty content and exists false, so a new INI starts
// empty. Any other open or read failure throws with the system message, and an interrupted read is
// retried.
std::string ReadWholeFile(const std::string& fileName, bool& exists) {
  exists = false;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    throw EIniFileError(ErrnoText("Cannot open", fileName));
  }
  exists = true;
  std::string content;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string message = ErrnoText("Cannot read", fileName);
      ::close(fd);
      throw EIniFileError(message);
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

// Temporary file beside the target, renamed over it once complete.
void ReplaceFile(const std::string& fileName, std::string_view content) {
  // ReplaceFileAtomically reports failure through a non-empty message.
  const std::string error = ReplaceFileAtomically(fileName, content);
  if (!error.empty()) throw EIniFileError(error);
}

}  // namespace

namespace IniText {

bool SameName(std::string_view a, std::string_view b) {
  // Different lengths can never match, since the case folding keeps lengths.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// True when a line "key=value" would read back as a section header, because its trimmed text would
// begin with "[" and end with "]".
bool KeyLineReadsAsSection(std::string_view key, std::string_view value) {
  key = Trim(key);
  value = Trim(value);
  return !key.empty() && key.front() == '[' && !value.empty() && value.back() == ']';
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign must be followed directly by a digit, so "+-5" and " 5" fail. Example: "-2147483648"
  // reads magnitude 2147483648 into 64 bits, is negated and fits, while "2147483648" is out of
  // range and fails.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::int64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<double> ParseFloat(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only digits and a point start a number: no second sign, no "inf" or "nan".
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The whole text must be a number: "1.5x" fails, while "1e3" gives 1000 and ".5" gives 0.5.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string FormatFloat(double value) {
  char buffer[64];
  // Shortest general form with at most 15 significant digits: 0.1 gives "0.1" and 1e20 gives
  // "1e+20".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

std::string FormatInteger(std::int32_t value) {
  // Sixteen bytes hold the longest value, "-2147483648".
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace IniText

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  bool exists = false;
  // Errors other than a missing file surface from here as EIniFileError.
  const std::string content = ReadWholeFile(fileName_, exists);
  Parse(content);
}

TIniFile::~TIniFile() {
  try {
    // UpdateFile does nothing when no change is pending.
    UpdateFile();
  } catch (const EIniFileError&) {
    // A destructor cannot report; callers that care call UpdateFile first.
  }
}

void TIniFile::SetCacheUpdates(bool cache) {
  cacheUpdates_ = cache;
  // Turning caching off writes out any change that was held.
  if (!cache) UpdateFile();
}

void TIniFile::Parse(std::string_view content) {
  // The byte order mark is removed before splitting, so it is not part of the first line's text;
  // Render puts it back.
  if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    hasByteOrderMark_ = true;
    content.remove_prefix(kByteOrderMark.size());
  }
  const std::vector<TTextLine> textLines = SplitTextLines(content);
  // New lines end the way the file's first line does.
  if (!textLines.empty() && !textLines.front().End.empty()) addedLineEnd_ = std::string(textLines.front().End);
  // An empty end on the last line means the file stopped without a line end, and Render keeps it
  // that way.
  noFinalLineEnd_ = !textLines.empty() && textLines.back().End.empty();

  // Becomes true at the first header and stays true, so key lines are recognised only after some
  // header. A "k=v" above every header stays a plain line that lookups never see.
  bool inSection = false;
  for (const TTextLine& textLine : textLines) {
    const std::string_view raw = textLine.Text;
    TLine line;
    line.text = std::string(raw);
    line.end = std::string(textLine.End);
    const std::string_view trimmed = Trim(raw);
    const std::size_t equals = trimmed.find('=');
    // The header test comes first, so "[a]=b]" is a header; "[]" gives a header with an empty
    // name.
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      line.kind = TLine::TKind::Section;
      line.name = std::string(Trim(trimmed.substr(1, trimmed.size() - 2)));
      inSection = true;
    } else if (inSection && !trimmed.empty() && trimmed.front() != ';' && equals != npos &&
               !Trim(trimmed.substr(0, equals)).empty()) {
      line.kind = TLine::TKind::Key;
      line.name = std::string(Trim(trimmed.substr(0, equals)));
      line.value = std::string(Trim(trimmed.substr(equals + 1)));
    }
    // Every line is kept, whatever its kind, so Render reproduces comments and blank lines.
    lines_.push_back(std::move(line));
  }
}

// Each line read keeps its own end; an added line, and a last line without
// an end that is no longer last, take the end of the file's first line.
std::string TIniFile::Render() const {
  std::string out;
  if (hasByteOrderMark_) out += kByteOrderMark;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    const bool last = i + 1 == lines_.size();
    // Example: a file "a\n" "b" with no final end, after a key is appended: "b" takes the first
    // line's end, and the new last line goes without one.
    if (last && noFinalLineEnd_) break;
    out += lines_[i].end.empty() ? addedLineEnd_ : lines_[i].end;
  }
  return out;
}

void TIniFile::Changed() {
  // Without caching, every edit writes the whole file at once.
  dirty_ = true;
  if (!cacheUpdates_) UpdateFile();
}

void TIniFile::UpdateFile() {
  if (!dirty_) return;
  // dirty_ is cleared only after the write succeeds, so after a throw a later call tries again.
  ReplaceFile(fileName_, Render());
  dirty_ = false;
}

// Names are looked up trimmed, the way they are parsed and written.
std::size_t TIniFile::FindSection(std::string_view section) const {
  // Returns the first header only; a repeated section's later blocks are not reached through it.
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == TLine::TKind::Section && SameName(lines_[i].name, section)) return i;
  }
  return npos;
}

std::size_t TIniFile::SectionEnd(std::size_t header) const {
  // Index of the next header, or the line count when the section runs to the end of the file.
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != TLine::TKind::Section) ++i;
  return i;
}

std::size_t TIniFile::FindKey(std::string_view section, std::string_view key) const {
  section = Trim(section);
  key = Trim(key);
  bool inSection = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Each header resets inSection, so every block of a repeated section is searched, and the
    // first key found wins.
    if (lines_[i].kind == TLine::TKind::Section) inSection = SameName(lines_[i].name, section);
    if (inSection && lines_[i].kind == TLine::TKind::Key && SameName(lines_[i].name, key)) return i;
  }
  return npos;
}

std::optional<std::string> TIniFile::RawValue(std::string_view section, std::string_view key) const {
  const std::size_t at = FindKey(section, key);
  if (at == npos) return std::nullopt;
  // Surrounding quotes come off here, on every read path.
  return Unquoted(lines_[at].value);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
  const auto value = RawValue(section, key);
  return value ? *value : std::string(def);
}

std::int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const {
  const auto value = RawValue(section, key);
  if (!value) return def;
  return IniText::ParseInteger(*value).value_or(def);
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double def) const {
  const auto value = RawValue(section, key);
  if (!value) return def;
  return IniText::ParseFloat(*value).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  const auto value = RawValue(section, key);
  if (!value || value->empty()) return def;
  // Only a first character of "1" is true: "true" and "yes" read as false, and an empty value
  // gives def.
  return value->front() == '1';
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Key and value are trimmed, so leading and trailing spaces of a value cannot be stored.
  const std::string cleanKey(Trim(key));
  const std::string cleanValue(Trim(value));
  const std::size_t at = FindKey(section, cleanKey);
  if (at != npos) {
    TLine& line = lines_[at];
    // The rewritten line keeps the file's spelling of the key and drops its spacing. Example:
    // "Width = 5" written with 5 becomes "Width=5", which differs, so the file is written.
    std::string text = line.name + "=" + cleanValue;
    if (text == line.text) return;
    line.text = std::move(text);
    line.value = cleanValue;
    Changed();
    return;
  }

  TLine line;
  line.kind = TLine::TKind::Key;
  line.name = cleanKey;
  line.value = cleanValue;
  line.text = cleanKey + "=" + cleanValue;

  // A new key goes into the first block of the section.
  const std::size_t header = FindSection(section);
  if (header != npos) {
    // After the last key of the section, before the blank lines that part it from the next.
    std::size_t insertAt = header + 1;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
      if (lines_[i].kind == TLine::TKind::Key) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
  } else {
    // A blank line separates the new section from non-blank text above it.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(TLine{});
    TLine head;
    head.kind = TLine::TKind::Section;
    head.name = std::string(Trim(section));
    head.text = "[" + head.name + "]";
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
  }
  Changed();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, IniText::FormatInteger(value));
}

void TIniFile::WriteFloat(std::string_view section, std::string_view key, double value) {
  WriteString(section, key, IniText::FormatFloat(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Repeated sections appear once, under the spelling of their first header.
std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const TLine& line : lines_) {
    if (line.kind != TLine::TKind::Section) continue;
    bool known = false;
    for (const std::string& name : names) known = known || SameName(name, line.name);
    if (!known) names.push_back(line.name);
  }
  return names;
}

// Unlike ReadSections, each header gives its own block, repeats included, with its keys in file
// order.
std::vector<std::pair<std::string, std::vector<std::string>>> TIniFile::ReadSectionBlocks() const {
  std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
  for (const TLine& line : lines_) {
    if (line.kind == TLine::TKind::Section) blocks.emplace_back(line.name, std::vector<std::string>{});
    if (line.kind == TLine::TKind::Key && !blocks.empty()) blocks.back().second.push_back(line.name);
  }
  return blocks;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& [key, value] : ReadSectionValues(section)) keys.push_back(std::move(key));
  return keys;
}

// Only the first block of a repeated section is read; values come back unquoted.
std::vector<std::pair<std::string, std::string>> TIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::size_t header = FindSection(section);
  if (header == npos) return pairs;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == TLine::TKind::Key) pairs.emplace_back(lines_[i].name, Unquoted(lines_[i].value));
  }
  return pairs;
}

bool TIniFile::SectionExists(std::string_view section) const { return FindSection(section) != npos; }

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != npos;
}

void TIniFile::EraseSection(std::string_view section) {
  const std::size_t header = FindSection(section);
  if (header == npos) return;
  const std::size_t end = SectionEnd(header);
  // Removes the header and everything up to the next header, comments and blank lines included;
  // later blocks with the same name stay.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header), lines_.begin() + static_cast<std::ptrdiff_t>(end));
  Changed();
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  const std::size_t at = FindKey(section, key);
  if (at == npos) return;
  // Only the first matching key line goes; a duplicate further down then becomes the one found.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  Changed();
}

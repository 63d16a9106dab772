/*
 * Keeps the lines in a vector and reports every change through Changed. Changed either calls
 * OnChange at once or, between BeginUpdate and EndUpdate, only records that a change happened, so
 * the outermost EndUpdate fires OnChange once. Text and SetText convert to and from one string,
 * and the file methods go through them in binary mode.
 */
#include "platform/StringList.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/LineEnds.h"
#include "platform/ListError.h"

const std::string& TStringList::Strings(int index) const {
  CheckIndex(index, Count());
  return lines_[static_cast<std::size_t>(index)];
}

void TStringList::SetStrings(int index, const std::string& value) {
  CheckIndex(index, Count());
  lines_[static_cast<std::size_t>(index)] = value;
  Changed();
}

int TStringList::Add(const std::string& line) {
  lines_.push_back(line);
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int index, const std::string& line) {
  // The limit is Count() + 1 so that index Count() appends.
  CheckIndex(index, Count() + 1);
  lines_.insert(lines_.begin() + index, line);
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  lines_.erase(lines_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list is no change and fires nothing.
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

void TStringList::Assign(const TStringList& other) {
  // Self-assignment is skipped and fires nothing.
  if (&other == this) return;
  lines_ = other.lines_;
  Changed();
}

int TStringList::IndexOf(const std::string& line) const {
  const auto found = std::find(lines_.begin(), lines_.end(), line);
  return found == lines_.end() ? -1 : static_cast<int>(found - lines_.begin());
}

// Every line gets a '\n', so {"a","b"} gives "a\nb\n" and an empty list gives "".
std::string TStringList::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    text += '\n';
  }
  return text;
}

void TStringList::SetText(const std::string& text) {
  // The new lines are built in full before they replace the old ones, and OnChange fires once for
  // the whole text.
  std::vector<std::string> lines;
  for (const TTextLine& line : SplitTextLines(text)) lines.emplace_back(line.Text);
  lines_ = std::move(lines);
  Changed();
}

void TStringList::LoadFromFile(const std::string& fileName) {
  // Binary mode keeps "\r\n" intact for SetText to split.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("Unable to open file \"" + fileName + "\"");
  std::ostringstream content;
  content << in.rdbuf();
  SetText(content.str());
}

void TStringList::SaveToFile(const std::string& fileName) const {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Unable to create file \"" + fileName + "\"");
  out << Text();
  // The stream is flushed before the check so that a failed write is reported here rather than
  // lost in the destructor.
  out.flush();
  if (!out) throw std::runtime_error("Unable to write file \"" + fileName + "\"");
}

void TStringList::EndUpdate() {
  // An unmatched EndUpdate leaves the depth at 0. The flag is cleared before OnChange runs, so a
  // change made by the handler calls OnChange directly.
  if (updateDepth_ > 0) --updateDepth_;
  if (updateDepth_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    if (OnChange) OnChange();
  }
}

void TStringList::Changed() {
  if (updateDepth_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  if (OnChange) OnChange();
}

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw EListError("List index (" + std::to_string(index) + ") out of bounds");
}

/*
 * Keeps message lines, each stamped with a rising counter, and trims the list to MaxLines after
 * every addition. Trim removes the earliest-added lines but spares the newest converter-fault
 * line.
 */
#include "app/machine/MessageList.h"

#include <algorithm>

void TMessageList::Insert(const std::string& text) {
  // Insert puts a line first in position, but Trim goes by Added, not by position.
  lines_.insert(lines_.begin(), TLine{text, nextAdded_++});
  Trim();
}

void TMessageList::Append(const std::string& text) {
  lines_.push_back(TLine{text, nextAdded_++});
  Trim();
}

void TMessageList::Clear() { lines_.clear(); }

std::vector<std::string> TMessageList::Lines() const {
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const TLine& line : lines_) texts.push_back(line.Text);
  return texts;
}

void TMessageList::Trim() {
  if (lines_.size() <= MaxLines) return;
  const auto isFault = [](const TLine& line) { return line.Text.starts_with(ConverterFaultPrefix); };
  // Looks for the highest Added value among lines that start with ConverterFaultPrefix.
  std::uint64_t newestFault = 0;
  bool anyFault = false;
  for (const TLine& line : lines_) {
    if (isFault(line) && (!anyFault || line.Added > newestFault)) {
      newestFault = line.Added;
      anyFault = true;
    }
  }
  while (lines_.size() > MaxLines) {
    auto oldest = lines_.end();
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
      // Only that one fault line is skipped; older fault lines are dropped like any other line.
      if (anyFault && isFault(*it) && it->Added == newestFault) continue;
      if (oldest == lines_.end() || it->Added < oldest->Added) oldest = it;
    }
    lines_.erase(oldest);
  }
}

#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The one rule for where a line of text ends, for every text the program
// reads (settings, update, factory and test-parameter files, simulation
// files, string lists): "\r\n", "\n" and a lone "\r" each end a line. A last
// line break is followed by no further, empty line.

struct TLineBreak {
  std::size_t At = 0;      // where the break begins: the end of the line before it
  std::size_t Length = 0;  // 2 for "\r\n", 1 for "\n" or "\r", 0 at the end of the text
};

// The first line break at or after `from`; At is the text's size when none follows.
inline TLineBreak NextLineBreak(std::string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '\n') return {i, 1};
    if (text[i] == '\r') return {i, i + 1 < text.size() && text[i + 1] == '\n' ? std::size_t{2} : std::size_t{1}};
  }
  return {text.size(), 0};
}

struct TTextLine {
  std::string_view Text;  // without its end
  std::string_view End;   // "\r\n", "\n", "\r", or empty for a last line without one
};

// The lines of the text, each with its own end; views into `text`.
std::vector<TTextLine> SplitTextLines(std::string_view text);

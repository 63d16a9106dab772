/*
 * Cuts text into lines by walking NextLineBreak from each line's start.
 */
#include "platform/LineEnds.h"

std::vector<TTextLine> SplitTextLines(std::string_view text) {
  std::vector<TTextLine> lines;
  std::size_t begin = 0;
  // Stopping at the size leaves no empty line after a last break.
  while (begin < text.size()) {
    const TLineBreak lineBreak = NextLineBreak(text, begin);
    lines.push_back({text.substr(begin, lineBreak.At - begin), text.substr(lineBreak.At, lineBreak.Length)});
    begin = lineBreak.At + lineBreak.Length;
  }
  return lines;
}

/*
 * Splits a text into lines kept as begin and end offsets into one owned string. Whole texts go
 * through Index, which counts the lines first and then records them through ForEachLine.
 * AppendPiece indexes the text piece by piece and carries openLine_ and endsInCR_ across calls,
 * and FinishPieces closes the last line. Add appends a line followed by '\n'.
 */
#include "platform/TextLines.h"

#include "platform/LineEnds.h"
#include "platform/ListError.h"

namespace {

// A piece may end between the two characters of "\r\n", so the pieces are
// scanned by character rather than through NextLineBreak.
bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// Calls line(begin, end) for every line of text, until it returns false.
template <typename TLine>
void ForEachLine(const std::string& text, TLine line) {
  std::size_t begin = 0;
  // The loop stops when begin reaches the end, so a trailing break adds no empty line and an empty
  // text has no lines.
  while (begin < text.size()) {
    const TLineBreak lineBreak = NextLineBreak(text, begin);
    if (!line(begin, lineBreak.At)) return;
    begin = lineBreak.At + lineBreak.Length;
  }
}

}  // namespace

TTextLines::TTextLines(std::string&& text) : text_(std::move(text)) { Index(); }

std::int64_t TTextLines::CountLines(const std::string& text, std::int64_t limit) {
  std::int64_t lines = 0;
  // Counting stops at the first line beyond limit, so the result is at most limit + 1.
  ForEachLine(text, [&](std::size_t, std::size_t) { return ++lines <= limit; });
  return lines;
}

std::string TTextLines::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index (" + std::to_string(index) + ") out of bounds");
  const TSpan span = spans_[static_cast<std::size_t>(index)];
  return text_.substr(span.Begin, span.End - span.Begin);
}

std::vector<std::string> TTextLines::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(spans_.size());
  for (int i = 0; i < Count(); ++i) lines.push_back((*this)[i]);
  return lines;
}

void TTextLines::ReservePieces(std::size_t bytes, std::size_t mostLines) {
  text_.reserve(bytes);
  spans_.reserve(mostLines);
}

void TTextLines::AppendPiece(const std::string& piece) {
  if (piece.empty()) return;
  std::size_t i = text_.size();
  text_ += piece;
  // A CR that ended the previous piece and a LF that starts this one form one "\r\n", so the LF is
  // skipped and the open line begins after it. With "ab\r" and then "\ncd", the first piece gives
  // the line "ab". The second piece skips the LF and opens "cd" at offset 4, and FinishPieces
  // closes it.
  if (endsInCR_ && text_[i] == '\n') openLine_ = ++i;
  endsInCR_ = false;
  while (i < text_.size()) {
    if (!IsBreak(text_[i])) {
      ++i;
      continue;
    }
    spans_.push_back({static_cast<std::uint32_t>(openLine_), static_cast<std::uint32_t>(i)});
    if (text_[i] == '\r' && i + 1 == text_.size()) endsInCR_ = true;
    // A "\r\n" inside the text is stepped over as one break of two bytes.
    i += text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n' ? 2 : 1;
    openLine_ = i;
  }
}

void TTextLines::FinishPieces() {
  // A last line without a break is recorded only here. If nothing followed the last break, no
  // empty line is added.
  if (openLine_ < text_.size()) {
    spans_.push_back({static_cast<std::uint32_t>(openLine_), static_cast<std::uint32_t>(text_.size())});
  }
  openLine_ = text_.size();
  endsInCR_ = false;
}

int TTextLines::Add(const std::string& line) {
  const auto begin = static_cast<std::uint32_t>(text_.size());
  text_ += line;
  // The span leaves out the '\n' written after it, and openLine_ moves past that '\n' so that
  // later pieces begin a new line.
  spans_.push_back({begin, static_cast<std::uint32_t>(text_.size())});
  text_ += '\n';
  openLine_ = text_.size();
  return Count() - 1;
}

void TTextLines::Clear() {
  text_.clear();
  // shrink_to_fit also releases the memory that a large text held.
  text_.shrink_to_fit();
  spans_.clear();
  spans_.shrink_to_fit();
  openLine_ = 0;
  endsInCR_ = false;
}

void TTextLines::SetText(const std::string& text) {
  text_ = text;
  Index();
}

void TTextLines::Index() {
  spans_.clear();
  // Counted first, so that the index is allocated once and no larger than needed.
  spans_.reserve(static_cast<std::size_t>(CountLines(text_, INT32_MAX)));
  ForEachLine(text_, [&](std::size_t begin, std::size_t end) {
    spans_.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)});
    return true;
  });
  openLine_ = text_.size();
  endsInCR_ = false;
}

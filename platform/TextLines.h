#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The lines of a text without a string per line: the text is kept whole,
// beside it where each line begins and ends (eight bytes a line). Lines
// split as TStringList splits them: at "\n", "\r\n" or "\r", with no empty
// line after a last line break. Texts up to 4 GiB.
class TTextLines {
 public:
  TTextLines() = default;
  // Takes the text over without copying it.
  explicit TTextLines(std::string&& text);

  // The lines SetText would make of text, counted no further than limit + 1.
  static std::int64_t CountLines(const std::string& text, std::int64_t limit);

  int Count() const { return static_cast<int>(spans_.size()); }
  // A copy of the line; an index out of range throws the layer's index error.
  std::string operator[](int index) const;
  std::vector<std::string> Lines() const;  // all of them, copied

  // The text as it arrives in pieces (a file read a part at a time): each
  // piece is indexed as it comes, so no step goes over the whole text.
  // Lines split as for the whole text once FinishPieces has taken the last
  // line without a break. Reserve first when the size is known (and the
  // most lines it may have: then the index never moves).
  void ReservePieces(std::size_t bytes, std::size_t mostLines);
  void AppendPiece(const std::string& piece);
  void FinishPieces();

  int Add(const std::string& line);
  void Clear();
  void SetText(const std::string& text);

 private:
  struct TSpan {
    std::uint32_t Begin;
    std::uint32_t End;
  };
  void Index();

  std::string text_;
  std::vector<TSpan> spans_;
  // Where the piecewise text's open line begins, and whether its last byte
  // was a CR, which a LF at the start of the next piece belongs to.
  std::size_t openLine_ = 0;
  bool endsInCR_ = false;
};

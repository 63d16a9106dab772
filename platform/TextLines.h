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
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The lines of the diagnosis page's message list, top first. A converter
// fault goes in at the top, the self test and the camera append; past the
// cap, the line added longest ago goes, but never the newest converter
// line, so the latest fault stays in view.
class TMessageList {
 public:
  static constexpr std::size_t MaxLines = 1000;

  void Insert(const std::string& text);  // as the first line
  void Append(const std::string& text);  // as the last line
  void Clear();

  std::vector<std::string> Lines() const;
  std::size_t Count() const { return lines_.size(); }

 private:
  struct TLine {
    std::string Text;
    std::uint64_t Added = 0;
  };
  void Trim();

  std::vector<TLine> lines_;
  std::uint64_t nextAdded_ = 0;
};

// The prefix of a converter fault line.
inline constexpr const char* ConverterFaultPrefix = "F/U:";

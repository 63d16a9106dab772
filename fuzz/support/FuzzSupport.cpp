#include "fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void FuzzBroken(const char* property) {
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

namespace {

struct TScratch {
  std::string path;
  TScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) FuzzBroken("a scratch folder can be made");
    path = pattern;
  }
  ~TScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& ScratchFolder() {
  static const TScratch scratch;
  return scratch.path;
}

std::string ScratchFile(const std::string& name) { return ScratchFolder() + "/" + name; }

void WriteScratchFile(const std::string& file, std::string_view content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) FuzzBroken("a scratch file can be written");
}

std::string ReadScratchFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

std::uint8_t TFuzzInput::Byte() {
  if (bytes_.empty()) return 0;
  const std::uint8_t b = bytes_.front();
  bytes_ = bytes_.subspan(1);
  return b;
}

std::span<const std::uint8_t> TFuzzInput::Piece(std::size_t most) {
  const std::size_t wanted = std::min<std::size_t>(Byte(), most);
  const std::size_t length = std::min(wanted, bytes_.size());
  const auto piece = bytes_.first(length);
  bytes_ = bytes_.subspan(length);
  return piece;
}

std::span<const std::uint8_t> TFuzzInput::Rest() {
  const auto rest = bytes_;
  bytes_ = {};
  return rest;
}

TTwoTexts SplitAtLine(std::string_view text, std::string_view separator) {
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t end = text.find('\n', lineStart);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(lineStart, end - lineStart) == separator) {
      return {std::string(text.substr(0, lineStart)),
              std::string(end < text.size() ? text.substr(end + 1) : std::string_view())};
    }
    lineStart = end + 1;
  }
  return {std::string(text), {}};
}

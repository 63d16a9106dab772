#pragma once

// What the fuzz targets share: a failed property ends the run with a
// message naming it, a scratch folder for the targets that read files, and
// a reader that takes the fuzzer's bytes piece by piece.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Prints which property broke and aborts, so that libFuzzer keeps the input.
[[noreturn]] void FuzzBroken(const char* property, const char* file = "", int line = 0);
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) FuzzBroken(#condition, __FILE__, __LINE__); \
  } while (false)

// A folder of its own under the temporary folder for the whole run, made at
// the first call (best before any thread starts: see LLVMFuzzerInitialize)
// and removed when the process ends.
const std::string& ScratchFolder();
std::string ScratchFile(const std::string& name);
// Writes `content` to `file` in one piece (truncating it).
void WriteScratchFile(const std::string& file, std::string_view content);
std::string ReadScratchFile(const std::string& file);

// The input as a stream of small pieces; past its end every read gives 0
// and an empty piece.
class TFuzzInput {
 public:
  TFuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}
  bool Empty() const { return bytes_.empty(); }
  std::uint8_t Byte();
  // A piece of at most `most` bytes, its length taken from the next byte.
  std::span<const std::uint8_t> Piece(std::size_t most);
  // The next `count` bytes, fewer at the end.
  std::span<const std::uint8_t> Take(std::size_t count);
  std::span<const std::uint8_t> Rest();

 private:
  std::span<const std::uint8_t> bytes_;
};

// The input split at the first line that is exactly `separator`.
struct TTwoTexts {
  std::string first;
  std::string second;
};
TTwoTexts SplitAtLine(std::string_view text, std::string_view separator);

// The file targets make their scratch folder here, while the process has
// one thread.
#define FUZZ_SCRATCH_AT_START                                      \
  extern "C" int LLVMFuzzerInitialize(int*, char***) {             \
    ScratchFolder();                                               \
    return 0;                                                      \
  }

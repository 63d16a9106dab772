/*
 * Gives the fuzz targets a check that prints the broken property and aborts, one scratch folder
 * per process with helpers to write and read whole files in it, a cursor that hands out the input
 * bytes one piece at a time, and a split of text at a separator line. The scratch folder is made
 * by the first call to ScratchFolder and removed by the static's destructor at exit. When the
 * process may make a mount namespace, the folder is a private tmpfs; otherwise it stays on disk.
 */
#include "fuzz/support/FuzzSupport.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void FuzzBroken(const char* property, const char* file, int line) {
  std::fprintf(stderr, "fuzz property broken: %s (%s:%d)\n", property, file, line);
  std::abort();
}

namespace {

// A save renames over the old file, which makes the disk's file system
// write the data out at once: a million saves on it take hours. Where the
// process may, the folder is a memory file system in a mount namespace of
// the process's own, seen by nobody else and gone with the process.
bool MountPrivateMemoryFolder(const std::string& folder) {
  // If any step fails, the folder stays a plain directory on disk and the targets simply work
  // there.
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Every mount is made private first, so the tmpfs mounted below does not propagate back to the
  // namespace it was copied from.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return ::mount("kx-fuzz", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64m") == 0;
}

struct TScratch {
  std::string base;
  std::string path;
  bool inMemory = false;
  TScratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) FuzzBroken("a scratch folder can be made");
    base = pattern;
    path = base + "/files";
    std::filesystem::create_directory(path);
    // Remembered so that the destructor unmounts only what was mounted here.
    inMemory = MountPrivateMemoryFolder(path);
    std::fprintf(stderr, "scratch files in %s%s\n", path.c_str(), inMemory ? " (memory)" : "");
  }
  ~TScratch() {
    std::error_code ignored;
    // A lazy detach succeeds even while files there are still open, so remove_all then deals with
    // the plain folder beneath.
    if (inMemory) ::umount2(path.c_str(), MNT_DETACH);
    std::filesystem::remove_all(base, ignored);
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
  // The next byte is the wanted length, capped at most: with most 16, a byte 200 takes 16 bytes
  // and a byte 5 takes five, fewer when the input ends first.
  const std::size_t wanted = std::min<std::size_t>(Byte(), most);
  return Take(wanted);
}

std::span<const std::uint8_t> TFuzzInput::Take(std::size_t count) {
  const auto piece = bytes_.first(std::min(count, bytes_.size()));
  bytes_ = bytes_.subspan(piece.size());
  return piece;
}

std::span<const std::uint8_t> TFuzzInput::Rest() {
  const auto rest = bytes_;
  bytes_ = {};
  return rest;
}

TTwoTexts SplitAtLine(std::string_view text, std::string_view separator) {
  std::size_t lineStart = 0;
  // Trace: "a\n--\nb" with separator "--" checks "a", then "--" at offset 2, giving "a\n" and "b";
  // the separator line and its newline belong to neither part.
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

/*
 * Creates a temporary folder for one test and records the working directory at construction. On
 * destruction it restores that directory, reopens every subfolder and deletes the tree, ignoring
 * errors.
 */
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// A test may have taken the write permission off a folder inside.
void MakeWritable(const std::string& root) {
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Symlinks are skipped so that chmod never reaches a folder outside the tree. Each folder
    // needs write permission for remove_all to delete its entries.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0755);
  }
}

}  // namespace

TTempFolder::TTempFolder(const std::string& prefix) : previousCwd_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp fills in the XXXXXX in place and creates the folder for its owner alone.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
  path_ = pattern;
  ::chmod(path_.c_str(), 0755);  // an unprivileged child must reach it
}

TTempFolder::~TTempFolder() {
  std::error_code ignored;
  // The working directory goes back first, since a test may have entered the folder that is about
  // to be removed.
  std::filesystem::current_path(previousCwd_, ignored);
  MakeWritable(path_);
  std::filesystem::remove_all(path_, ignored);
}

void TTempFolder::Enter() { std::filesystem::current_path(path_); }

std::string TTempFolder::Write(const std::string& name, const std::string& content) const {
  const std::string file = *this / name;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

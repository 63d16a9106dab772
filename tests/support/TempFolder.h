#pragma once

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it at the end; the working directory of its start comes
// back too, since tests move into the folder.

#include <filesystem>
#include <string>

class TTempFolder {
 public:
  explicit TTempFolder(const std::string& prefix = "kx");
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Makes the folder the working directory until the end.
  void Enter();
  // Writes `content` to `name` inside the folder, with the folders on the way.
  std::string Write(const std::string& name, const std::string& content = "x") const;

 private:
  std::string path_;
  std::filesystem::path previousCwd_;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

#pragma once

#include <string>
#include <utility>
#include <vector>

// The program's own version information. It is compiled in from the project
// version, so reading it needs no file.
class TFileVersionInfo {
 public:
  using TVersionStrings = std::vector<std::pair<std::string, std::string>>;

  // Loads the version texts of the running program.
  void ReadFileInfo();

  const TVersionStrings& VersionStrings() const { return strings_; }
  // The text of the entry `Name`, or the empty text when there is none.
  std::string Value(const std::string& Name) const;
  // "major.minor.release.build" of the fixed file version.
  std::string FixedFileVersion() const { return fixedFileVersion_; }
  std::string FixedProductVersion() const { return fixedProductVersion_; }
  std::string StringTableName() const { return stringTableName_; }

 private:
  TVersionStrings strings_;
  std::string fixedFileVersion_;
  std::string fixedProductVersion_;
  std::string stringTableName_;
};

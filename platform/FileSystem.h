#pragma once

#include <stdexcept>
#include <string>

// File and folder operations of the run-time layer. Every path argument
// accepts both "\" and "/" as folder separator, so that texts built with
// either reach the same file.

// An input-output operation of the run-time layer failed.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The path with every "\" turned into "/".
std::string NativePath(const std::string& path);

// True for an existing name that is not a folder (a link counts by its target).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// True when the name itself exists, a dangling link included.
bool NameExists(const std::string& path);
// True when both names lead to the same existing file.
bool SameFile(const std::string& a, const std::string& b);

// Creates the folder with all missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
// One level: the parent must exist.
bool CreateDir(const std::string& path);
// Removes the name; a link is removed, never what it points to.
bool DeleteFileName(const std::string& path);
// Removes the folder with everything in it, without following links.
bool DeleteDirectoryTree(const std::string& path);
bool RemoveDir(const std::string& path);

bool SetCurrentDir(const std::string& path);
std::string GetCurrentDir();
// The name made absolute against the working directory, with "." and ".."
// parts resolved in the text.
std::string ExpandFileName(const std::string& fileName);
// The full file name of the running program.
std::string ProgramFileName();

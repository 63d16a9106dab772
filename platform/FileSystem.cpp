/*
 * Implements the file and folder helpers over POSIX calls and std::filesystem, passing each path
 * through NativePath first. Failures come back as false or an empty string, not as exceptions. The
 * std::filesystem calls use their error_code overloads, and the existence tests treat an empty
 * path as absent.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

// stat follows links, so a link to a file counts and a dangling link does not. An empty path gives
// false without a system call.
bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(NativePath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool NameExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow the link, so the link itself counts.
  return !path.empty() && ::lstat(NativePath(path).c_str(), &info) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  // Equal device and inode means the same file, as for a link and its target or two hard links.
  // Either name failing to stat gives false.
  if (::stat(NativePath(a).c_str(), &first) != 0 || ::stat(NativePath(b).c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  // The error code is ignored and the result is judged afterwards, so a folder that already
  // existed counts as success.
  fs::create_directories(NativePath(path), error);
  return DirectoryExists(path);
}

// The 0777 permissions are reduced by the umask.
bool CreateDir(const std::string& path) { return ::mkdir(NativePath(path).c_str(), 0777) == 0; }

bool DeleteFileName(const std::string& path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool DeleteDirectoryTree(const std::string& path) {
  std::error_code error;
  fs::remove_all(NativePath(path), error);
  // Success needs both no error and the name gone.
  return !error && !NameExists(path);
}

bool RemoveDir(const std::string& path) { return ::rmdir(NativePath(path).c_str()) == 0; }

bool SetCurrentDir(const std::string& path) { return !path.empty() && ::chdir(NativePath(path).c_str()) == 0; }

std::string GetCurrentDir() {
  std::error_code error;
  const fs::path current = fs::current_path(error);
  // Empty when the working directory cannot be read.
  return error ? std::string() : current.string();
}

std::string ExpandFileName(const std::string& fileName) {
  fs::path path(NativePath(fileName));
  // The resolution is textual only; links are not followed. Example with working directory
  // /home/u: "a\..\b\." becomes /home/u/a/../b/. and normalises to /home/u/b/. It then loses the
  // slash, as the name did not end in one, giving /home/u/b.
  if (path.is_relative()) path = fs::path(GetCurrentDir()) / path;
  std::string expanded = path.lexically_normal().string();
  // a trailing folder separator of the name stays, a lone "." part does not
  if (expanded.size() > 1 && expanded.back() == '/' && NativePath(fileName).back() != '/') expanded.pop_back();
  return expanded;
}

std::string ProgramFileName() {
  std::error_code error;
  // /proc/self/exe is the Linux link to the running executable; the result is empty when it cannot
  // be read.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

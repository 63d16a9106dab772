/*
 * Splits a path at its last "/": "a/b/c" gives folder "a/b" and name "c", "c" gives "." and "c",
 * and "/c" gives "/" and "c".
 */
#include "platform/FileNames.h"

std::string FolderOf(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fileName.substr(0, slash);
}

std::string BaseNameOf(const std::string& fileName) {
  const std::size_t slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

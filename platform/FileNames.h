#pragma once

#include <string>

// A path split at its last "/": the folder ("." when there is none, "/" for
// the root) and the name after it.
std::string FolderOf(const std::string& fileName);
std::string BaseNameOf(const std::string& fileName);

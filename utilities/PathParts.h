#pragma once

#include <cstddef>
#include <string>

// The folder part of a file name is the text up to and including its last
// "/" or "\"; the name part is the rest.
std::size_t FolderPartLength(const std::string& FileName);
std::string FolderPart(const std::string& FileName);
std::string FileNamePart(const std::string& FileName);

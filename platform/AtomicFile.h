#pragma once

#include <string>
#include <string_view>

// Replaces the file's whole content in one step: the content goes into a
// temporary file beside it (opened close-on-exec), reaches the disk and is
// renamed over the name, so a reader sees the old file or the new one, never
// a part. An existing file keeps its mode, a new one gets 0644. An existing
// file this process may not write is refused before anything is written:
// the rename would otherwise replace a file protected by its mode.
//
// Empty when done, otherwise the one error text, "Cannot write "<name>": "
// and the system's reason; nothing is left behind then.
std::string ReplaceFileAtomically(const std::string& fileName, std::string_view content);

// False for an existing file that opening it for writing would refuse
// (judged by the system as for any open: effective ids, capabilities, a
// read-only mount); true when it may be written or does not exist. Nothing
// of the file changes. The reason of a refusal is left in errno.
bool MayWriteExistingFile(const std::string& fileName);

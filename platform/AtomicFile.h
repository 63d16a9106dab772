#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The temporary file ReplaceFileAtomically writes for `fileName`, before
// mkostemp fills in its last six characters: beside it, "." + its name +
// the program's mark ".kx-tmp-" + "XXXXXX".
std::string TemporaryNameTemplateFor(const std::string& fileName);

// Whether `entry` is a temporary name ReplaceFileAtomically makes for a
// target whose name matches one of the patterns (* and ? wildcards): "."
// + that name + ".kx-tmp-" + six characters of the temporary-name alphabet.
// A name without the mark is a person's, whatever its shape.
bool IsTemporaryNameFor(const std::string& entry, const std::vector<std::string>& targetPatterns);

// Removes what writes killed before their rename left in the folder: the
// regular files (no link, no folder) whose names IsTemporaryNameFor the
// patterns, and nothing else; nothing below the folder. Returns the names
// removed.
std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& folder,
                                                      const std::vector<std::string>& targetPatterns);

#pragma once

// The ".tab" files the soak replays, written into the program folder: a
// curve with low forces and short paths (a test whose automatic zero never
// ends by the file), one with high forces and long paths, one just long
// enough to start, one too short to start, one with lines that are no
// numbers, and a name with no file behind it.

#include <filesystem>
#include <string>
#include <vector>

namespace mainloop_test {

// Writes the files; the names as the settings hold them, the missing one
// last.
std::vector<std::string> WriteSoakReplayFiles(const std::filesystem::path& programFolder);

}  // namespace mainloop_test

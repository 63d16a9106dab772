#pragma once

#include <string>
#include <vector>

// The temporary files that a write killed before its rename leaves beside
// the files the program writes: in the working directory beside the
// settings, update, factory and network files, in the test-parameter folder
// beside the test-parameter files. Start-up removes them, and nothing else.

// The names the program writes in the working directory.
std::vector<std::string> WorkingFolderFileNames();

// Removes the leftovers in the working directory and in the test-parameter
// folder; returns the paths removed.
std::vector<std::string> RemoveLeftoverWriteFiles(const std::string& testParamFolder);

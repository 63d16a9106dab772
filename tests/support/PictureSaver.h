#pragma once

#include <filesystem>
#include <string>

#include "platform/ui/Canvas.h"

// Keeps a rendering to look at: folder/name.png, the folder made where it is
// missing. Returns the file; throws where it cannot be written.
std::filesystem::path SavePicture(const TBitmap& picture, const std::filesystem::path& folder, const std::string& name);

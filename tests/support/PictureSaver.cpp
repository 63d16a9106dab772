/*
 * Writes a bitmap as folder/name.png, creating the folder first, and returns the file path.
 */
#include "tests/support/PictureSaver.h"

std::filesystem::path SavePicture(const TBitmap& picture, const std::filesystem::path& folder,
                                  const std::string& name) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / (name + ".png");
  picture.SaveToFile(file.string());
  return file;
}

#pragma once

#include <memory>

#include "platform/ui/Canvas.h"

// The clipboard for pictures. It keeps a copy of the last picture given to
// it; while a display is open it also offers the picture to other programs
// through the display's clipboard.
class TClipboard {
 public:
  TClipboard();
  ~TClipboard();
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;

  // Puts a copy of the bitmap on the clipboard, as a picture.
  void Assign(const TBitmap& picture);
  bool HasPicture() const { return picture_ != nullptr; }
  // The picture last put there, or nullptr.
  const TBitmap* Picture() const { return picture_.get(); }
  void Clear();

 private:
  std::unique_ptr<TBitmap> picture_;
};

// The process's clipboard, as the display has only one.
TClipboard& Clipboard();

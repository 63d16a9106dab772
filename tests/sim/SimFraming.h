#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "tests/sim/SimRecords.h"

// One accepted frame as it came over the line.
struct TSimFrame {
  std::uint8_t h1 = 0;
  std::uint8_t h2 = 0;
  std::uint8_t recordType = 0;
  TBytes payload;
  TBytes wire;  // from the start marker through the end marker, as sent
};

// The device speaks the program's own frame format, so both directions go
// through the device link's frame code.
TBytes BuildDeviceFrame(std::uint8_t recordType, const TBytes& payload);

class TSimFrameReader {
 public:
  using TOnFrame = std::function<void(const TSimFrame&)>;
  explicit TSimFrameReader(TOnFrame onFrame);
  ~TSimFrameReader();

  void Feed(const std::uint8_t* data, std::size_t count);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

#include "tests/sim/SimFraming.h"

#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameReceiver.h"

namespace {

// The device sends with both leading header bytes 0, like the program.
constexpr std::uint8_t kHeader1 = 0;
constexpr std::uint8_t kHeader2 = 0;

}  // namespace

TBytes BuildDeviceFrame(std::uint8_t recordType, const TBytes& payload) {
  const TByteString frame =
      BuildAdvancedFrame(kHeader1, kHeader2, recordType, TByteString(payload.begin(), payload.end()));
  return TBytes(frame.begin(), frame.end());
}

struct TSimFrameReader::TImpl final : TFrameEvents {
  explicit TImpl(TOnFrame onFrame) : onFrame(std::move(onFrame)) {}

  void Feed(std::uint8_t b) {
    // Keep the bytes as they came since the last advanced start marker, so
    // that a recorded frame shows the line, stuffing and all.
    wire.push_back(b);
    if (escape) {
      escape = false;
      if (b == 0x81) wire.assign({0xAA, 0x81});
    } else if (b == 0xAA) {
      escape = true;
    }
    receiver.ReceiveByte(b);
  }

  void DoAdvDataIn() override {
    TSimFrame f;
    f.h1 = receiver.HeaderBytes()[0];
    f.h2 = receiver.HeaderBytes()[1];
    f.recordType = receiver.RecordType();
    f.payload.resize(static_cast<std::size_t>(receiver.DataLen()));
    if (!f.payload.empty()) receiver.GetData(0, f.payload.data(), receiver.DataLen());
    f.wire = wire;
    onFrame(f);
  }
  void DoSimpleDataIn() override {}
  void DoError(zimp_ErrorType) override {}

  TOnFrame onFrame;
  TFrameReceiver receiver{*this};
  TBytes wire;
  bool escape = false;
};

TSimFrameReader::TSimFrameReader(TOnFrame onFrame) : impl_(std::make_unique<TImpl>(std::move(onFrame))) {}
TSimFrameReader::~TSimFrameReader() = default;

void TSimFrameReader::Feed(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) impl_->Feed(data[i]);
}

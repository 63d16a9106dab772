#include "devicelink/FrameReceiver.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "devicelink/LinkChecksum.h"

void TFrameReceiver::Receive(const std::uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) ReceiveByte(data[i]);
}

void TFrameReceiver::ReceiveByte(std::uint8_t B) {
  if (escPending_) {
    escPending_ = false;
    switch (B) {
      case LinkMarker::SimpleStart: StartFrame(drSimple); break;
      case LinkMarker::AdvancedStart: StartFrame(drAdvanced); break;
      case LinkMarker::Escape: StoreContent(B, 2); break;  // the stuffed pair counts twice in the check value
      case LinkMarker::SimpleEnd: EndSimpleFrame(); break;
      case LinkMarker::AdvancedEnd: EndAdvancedFrame(); break;
      default: break;  // a stray escape: dropped with the byte after it
    }
    return;
  }
  if (B == LinkMarker::Escape) {
    escPending_ = true;
    return;
  }
  StoreContent(B, 1);
}

void TFrameReceiver::StoreContent(std::uint8_t B, int checkSteps) {
  if (rxPos_ >= RxBufSize) return;  // too long already; the count stays at its ceiling
  rxBuf_[rxPos_] = B;
  for (int i = 0; i < checkSteps; ++i) rxCheck_ = LinkChecksumUpdate(rxCheck_, B);
  ++rxPos_;
}

// A start marker of the other kind means the open frame was damaged (a
// stuffed 0xAA that lost its partner reads as a marker): it is dropped and
// the new frame begins afresh, so that a frame is only ever judged and read
// with the layout of its own start marker. One of the same kind appends.
void TFrameReceiver::StartFrame(DataRecType kind) {
  bool& ownOpen = kind == drAdvanced ? advOpen_ : simpleOpen_;
  bool& otherOpen = kind == drAdvanced ? simpleOpen_ : advOpen_;
  if (ownOpen) {
    events_.DoError(zimp_BatchWrong);  // resets nothing: what follows is appended
  } else {
    if (otherOpen) events_.DoError(zimp_BatchWrong);
    otherOpen = false;
    ResetContent(kind);
  }
  ownOpen = true;
}

void TFrameReceiver::ResetContent(DataRecType kind) {
  if (kind == drAdvanced) rxCheck_ = 0;  // a simple frame keeps the running value
  // Only the first RxPos bytes can have been written since the last reset.
  std::memset(rxBuf_.data(), 0, static_cast<std::size_t>(rxPos_));
  rxPos_ = 0;
  frameType_ = kind;
}

void TFrameReceiver::EndAdvancedFrame() {
  if (!advOpen_) {
    events_.DoError(zimp_BatchWrong);
    return;
  }
  events_.DoError(zimp_NoError);
  if (rxPos_ < RxBufSize) {
    const std::int32_t len = rxPos_ < 7 ? -1 : rxBuf_[rxPos_ - 4] * 256 + rxBuf_[rxPos_ - 3];
    if (len < 0 || rxPos_ != len + 7) {
      events_.DoError(zimp_ByteMissing);
    } else {
      const std::uint8_t high = rxBuf_[rxPos_ - 2];
      const std::uint8_t low = rxBuf_[rxPos_ - 1];
      const std::uint16_t received = static_cast<std::uint16_t>(high * 256 + low);
      if (LinkChecksumUpdate(LinkChecksumUpdate(received, high), low) != rxCheck_) {
        events_.DoError(zimp_ChecksumWrong);
      } else {
        std::copy_n(rxBuf_.begin(), 3, headerBytes_.begin());
        dataLen_ = len;
        events_.DoAdvDataIn();
      }
    }
  }
  advOpen_ = false;  // not reached when a handler raised: the flag stays set
}

void TFrameReceiver::EndSimpleFrame() {
  if (!simpleOpen_) {
    events_.DoError(zimp_BatchWrong);
    return;
  }
  events_.DoError(zimp_NoError);
  if (rxPos_ >= 1 && rxPos_ <= MaxSimpleContent && rxBuf_[rxPos_ - 1] + 1 == rxPos_) {
    dataLen_ = rxBuf_[rxPos_ - 1];
    events_.DoSimpleDataIn();
  } else {
    events_.DoError(zimp_ByteMissing);
  }
  simpleOpen_ = false;
}

std::uint8_t TFrameReceiver::PayloadByte(std::int64_t I) const {
  const std::int64_t k = frameType_ == drAdvanced ? I + 3 : I;
  return k >= 0 && k < RxBufSize ? rxBuf_[static_cast<std::size_t>(k)] : 0;
}

std::uint16_t TFrameReceiver::GetWordBigEndian(std::int32_t I) const {
  return static_cast<std::uint16_t>(PayloadByte(I) << 8 | PayloadByte(std::int64_t{I} + 1));
}

std::uint16_t TFrameReceiver::GetWordLittleEndian(std::int32_t I) const {
  return static_cast<std::uint16_t>(PayloadByte(std::int64_t{I} + 1) << 8 | PayloadByte(I));
}

std::uint32_t TFrameReceiver::GetLongWord(std::int32_t I) const {
  std::uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value = value << 8 | PayloadByte(std::int64_t{I} + k);
  return value;
}

std::int16_t TFrameReceiver::Get14Bit(std::int32_t I) const {
  return static_cast<std::int16_t>(PayloadByte(I) * 128 + PayloadByte(std::int64_t{I} + 1) - 8192);
}

float TFrameReceiver::GetSingleLittleEndian(std::int32_t I) const {
  std::uint32_t bits = 0;
  for (int k = 3; k >= 0; --k) bits = bits << 8 | PayloadByte(std::int64_t{I} + k);
  return std::bit_cast<float>(bits);
}

void TFrameReceiver::GetData(std::int32_t I, void* Dest, std::int32_t Count) const {
  auto* out = static_cast<std::uint8_t*>(Dest);
  for (std::int32_t k = 0; k < Count; ++k) out[k] = PayloadByte(std::int64_t{I} + k);
}

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "devicelink/LinkTypes.h"

// What the receiver tells the link component that runs it; the component
// fires its events from here, inside the receive call.
class TFrameEvents {
 public:
  virtual void DoAdvDataIn() = 0;
  virtual void DoSimpleDataIn() = 0;
  virtual void DoError(zimp_ErrorType E) = 0;

 protected:
  ~TFrameEvents() = default;
};

// The receive state machine of both link components: undoes the stuffing,
// recognises the four markers, collects the content, tests length and check
// value at the end marker and keeps the last frame for the typed readers.
// Its state carries over between calls, so frames may be split anywhere.
// At most one frame is open: a start marker of the other kind replaces it.
class TFrameReceiver {
 public:
  static constexpr std::int32_t RxBufSize = 5035;
  // A simple frame holds at most this many content bytes.
  static constexpr std::int32_t MaxSimpleContent = 256;

  explicit TFrameReceiver(TFrameEvents& events) : events_(events) {}

  TFrameReceiver(const TFrameReceiver&) = delete;
  TFrameReceiver& operator=(const TFrameReceiver&) = delete;

  void Receive(const std::uint8_t* data, std::size_t count);
  void ReceiveByte(std::uint8_t B);

  // Payload byte I of the last frame; a byte outside the buffer reads as 0.
  std::uint8_t PayloadByte(std::int64_t I) const;

  std::uint8_t GetByte(std::int32_t I) const { return PayloadByte(I); }
  std::int16_t GetSmallInt(std::int32_t I) const { return static_cast<std::int16_t>(GetWordBigEndian(I)); }
  std::uint16_t GetWordBigEndian(std::int32_t I) const;
  std::uint16_t GetWordLittleEndian(std::int32_t I) const;
  std::int32_t GetLongInt(std::int32_t I) const { return static_cast<std::int32_t>(GetLongWord(I)); }
  std::uint32_t GetLongWord(std::int32_t I) const;
  // Two 7-bit bytes, high first, less 8192, in 16-bit two's complement.
  std::int16_t Get14Bit(std::int32_t I) const;
  // IEEE-754 single, first byte least significant.
  float GetSingleLittleEndian(std::int32_t I) const;
  void GetData(std::int32_t I, void* Dest, std::int32_t Count) const;

  // The public data of the last frame.
  const std::array<std::uint8_t, 3>& HeaderBytes() const { return headerBytes_; }
  std::uint8_t RecordType() const { return headerBytes_[2]; }
  std::int32_t DataLen() const { return dataLen_; }
  zimp_ErrorType ErrorType() const { return errorType_; }
  void SetErrorType(zimp_ErrorType E) { errorType_ = E; }

  // The inner state, for tests and diagnosis.
  std::int32_t RxPos() const { return rxPos_; }
  std::uint16_t RxCheck() const { return rxCheck_; }
  bool EscPending() const { return escPending_; }
  bool AdvOpen() const { return advOpen_; }
  bool SimpleOpen() const { return simpleOpen_; }
  DataRecType FrameType() const { return frameType_; }
  std::uint8_t RxBufAt(std::int32_t k) const { return k >= 0 && k < RxBufSize ? rxBuf_[k] : 0; }

 private:
  void StoreContent(std::uint8_t B, int checkSteps);
  void StartFrame(DataRecType kind);
  void ResetContent(DataRecType kind);
  void EndAdvancedFrame();
  void EndSimpleFrame();

  TFrameEvents& events_;
  std::array<std::uint8_t, RxBufSize> rxBuf_{};
  std::int32_t rxPos_ = 0;
  std::uint16_t rxCheck_ = 0;
  bool escPending_ = false;
  bool advOpen_ = false;
  bool simpleOpen_ = false;
  DataRecType frameType_ = drSimple;
  zimp_ErrorType errorType_ = zimp_NoError;
  std::int32_t dataLen_ = 0;
  std::array<std::uint8_t, 3> headerBytes_{};
};

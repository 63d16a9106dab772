#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "devicelink/FrameReceiver.h"
#include "devicelink/LinkTypes.h"
#include "platform/Component.h"
#include "platform/Timer.h"

// What the serial and the UDP link have in common: the receive state machine
// with its events and typed readers, and the senders. A transport supplies
// how a finished frame goes out and how polling is switched.
class TFrameLink : public TComponent, protected TFrameEvents {
 public:
  TNotifyEvent OnAdvDataIn;
  TNotifyEvent OnSimpleDataIn;
  TNotifyEvent OnError;

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool Value) = 0;

  // Data of the last frame; valid while its event runs and until the next
  // accepted start marker.
  const std::array<std::uint8_t, 3>& HeaderBytes() const { return receiver_.HeaderBytes(); }
  std::uint8_t RecordType() const { return receiver_.RecordType(); }
  std::int32_t DataLen() const { return receiver_.DataLen(); }
  // The kind of the rejected frame while OnError runs, zimp_NoError otherwise.
  zimp_ErrorType ErrorType() const { return receiver_.ErrorType(); }
  DataRecType FrameType() const { return receiver_.FrameType(); }
  const TFrameReceiver& Receiver() const { return receiver_; }

  // Payload readers; a byte outside the receive buffer reads as 0.
  std::uint8_t GetByte(std::int32_t I) const { return receiver_.GetByte(I); }
  std::int16_t GetSmallInt(std::int32_t I) const { return receiver_.GetSmallInt(I); }
  std::int32_t GetLongInt(std::int32_t I) const { return receiver_.GetLongInt(I); }
  std::uint32_t GetLongWord(std::int32_t I) const { return receiver_.GetLongWord(I); }
  std::int16_t Get14Bit(std::int32_t I) const { return receiver_.Get14Bit(I); }
  void GetData(std::int32_t I, void* Dest, std::int32_t Count) const { receiver_.GetData(I, Dest, Count); }

  // Each builds the whole frame and hands it to the transport in one piece;
  // whether it arrived is not known.
  void SendAdvanced(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const TByteString& Data);
  void SendAdvancedBuf(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const void* Buf, std::uint16_t Count);
  void SendSimple(std::uint8_t Cmd, const TByteString& Data);

 protected:
  explicit TFrameLink(TComponent* AOwner);

  void DoAdvDataIn() override;
  void DoSimpleDataIn() override;
  void DoError(zimp_ErrorType E) override;

  virtual void TransmitFrame(const TByteString& frame) = 0;

  // Runs `receive` (which feeds the receiver); any exception from it, an
  // event handler's too, switches the link off and ends there.
  template <typename TReceive>
  void GuardedReceive(TReceive&& receive) {
    try {
      receive();
    } catch (...) {
      SetEnabled(false);
    }
  }

  // A poll timer owned by the owner, off, ticking every intervalMs once on.
  // The owner may outlive the link: its ticks reach `poll` only while the
  // link lives.
  TTimer* NewPollTimer(TComponent* AOwner, TMonotonicMs intervalMs, std::function<void()> poll);

  TFrameReceiver receiver_{*this};
  bool enabled_ = false;

 private:
  std::shared_ptr<TFrameLink*> lifeToken_;
};

/*
 * Shared part of both link components. The receiver calls the three Do methods from inside a
 * receive, and they forward to the user's events. The senders build a whole frame and pass it to
 * the transport's TransmitFrame.
 */
#include "devicelink/FrameLink.h"

#include "devicelink/FrameBuilder.h"

// lifeToken_ lives exactly as long as the link; timers hold only a weak_ptr to it, so a tick after
// the link is destroyed finds it expired and skips poll.
TFrameLink::TFrameLink(TComponent* AOwner) : TComponent(AOwner), lifeToken_(std::make_shared<TFrameLink*>(this)) {}

TTimer* TFrameLink::NewPollTimer(TComponent* AOwner, TMonotonicMs intervalMs, std::function<void()> poll) {
  auto* timer = new TTimer(AOwner);
  timer->SetEnabled(false);
  timer->SetInterval(intervalMs);
  timer->OnTimer = [life = std::weak_ptr<TFrameLink*>(lifeToken_), poll = std::move(poll)](TObject*) {
    if (life.lock()) poll();
  };
  return timer;
}

void TFrameLink::DoAdvDataIn() {
  if (OnAdvDataIn) OnAdvDataIn(this);
}

void TFrameLink::DoSimpleDataIn() {
  if (OnSimpleDataIn) OnSimpleDataIn(this);
}

void TFrameLink::DoError(zimp_ErrorType E) {
  // ErrorType reports E only while OnError runs and is set back to zimp_NoError afterwards; with
  // zimp_NoError no event fires at all.
  receiver_.SetErrorType(E);
  if (E != zimp_NoError && OnError) OnError(this);
  receiver_.SetErrorType(zimp_NoError);
}

void TFrameLink::SendAdvanced(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const TByteString& Data) {
  TransmitFrame(BuildAdvancedFrame(H1, H2, RecordType, Data));
}

void TFrameLink::SendAdvancedBuf(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const void* Buf,
                                 std::uint16_t Count) {
  // A zero count builds an empty payload without reading Buf, so Buf may then be null.
  const TByteString payload = Count == 0 ? TByteString() : TByteString(static_cast<const char*>(Buf), Count);
  SendAdvanced(H1, H2, RecordType, payload);
}

void TFrameLink::SendSimple(std::uint8_t Cmd, const TByteString& Data) { TransmitFrame(BuildSimpleFrame(Cmd, Data)); }

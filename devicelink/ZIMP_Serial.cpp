/*
 * Serial transport of the link. A poll timer, created off, calls ReadData on each tick once
 * SetEnabled switches it on. ReadData feeds whatever the port returns to the receiver under
 * GuardedReceive, so a read error or a missing port switches the link off. Frames go out through
 * the open TSysfsUART, which SetPort replaces when the path changes.
 */
#include "devicelink/ZIMP_Serial.h"

#include "devicelink/FrameBuilder.h"

#include <stdexcept>

TCustomZIMP_Serial::TCustomZIMP_Serial(TComponent* AOwner)
    : TFrameLink(AOwner),
      PollTimer(NewPollTimer(AOwner, PollIntervalMs, [this] { ReadData(); })),
      SystemCore(std::make_unique<TCustomSystemCore>()) {}

TCustomZIMP_Serial::~TCustomZIMP_Serial() {
  // The port is released before SystemCore, whose pointer it was given when it was created.
  uart_.reset();
  SystemCore.reset();
}

void TCustomZIMP_Serial::SetPort(const std::string& Path) {
  if (Path == port_) return;
  port_ = Path;
  // The old port is released before the new one is created, so two are never held at once.
  uart_.reset();
  uart_ = std::make_unique<TSysfsUART>(SystemCore.get(), Path);
}

void TCustomZIMP_Serial::SetEnabled(bool Value) {
  if (Value == enabled_) return;
  PollTimer->SetEnabled(Value);
  enabled_ = Value;
}

void TCustomZIMP_Serial::ReadData() {
  GuardedReceive([this] {
    // Throwing here instead of returning makes GuardedReceive switch the link off, so a link
    // enabled without a port stops polling.
    if (!uart_) throw std::logic_error("no serial port open");
    std::uint8_t buffer[256];
    const int count = uart_->Read(buffer, MaxBytesPerTick);
    receiver_.Receive(buffer, static_cast<std::size_t>(count));
  });
}

void TCustomZIMP_Serial::SendLastAdvanced(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType,
                                          const TByteString& Data) {
  if (!uart_) return;
  const TByteString frame = BuildAdvancedFrame(H1, H2, RecordType, Data);
  // WriteWhole and then Drain: the frame is fully written and has left the port before the call
  // returns, unlike TransmitFrame's single Write.
  uart_->WriteWhole(frame.data(), static_cast<int>(frame.size()));
  uart_->Drain();
}

void TCustomZIMP_Serial::TransmitFrame(const TByteString& frame) {
  if (!uart_) throw std::runtime_error("Serial link: no port is open, set Port before sending.");
  uart_->Write(frame.data(), static_cast<int>(frame.size()));
}

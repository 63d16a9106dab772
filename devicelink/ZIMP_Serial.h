#pragma once

#include <memory>
#include <string>

#include "devicelink/FrameLink.h"
#include "platform/SerialPort.h"
#include "platform/Timer.h"

// The device link over a serial port: polls the port every 10 ms (at most
// 250 bytes a tick) and writes each frame in one write.
class TCustomZIMP_Serial : public TFrameLink {
 public:
  static constexpr TMonotonicMs PollIntervalMs = 10;
  static constexpr int MaxBytesPerTick = 250;

  explicit TCustomZIMP_Serial(TComponent* AOwner);
  ~TCustomZIMP_Serial() override;

  const std::string& Port() const { return port_; }
  // Opens the device when the path changes; an open failure (ESysfsUARTOpen)
  // passes to the caller, leaving the new path and no port.
  void SetPort(const std::string& Path);
  // The open port, nullptr until a Port could be opened.
  TSysfsUART* UART() const { return uart_.get(); }

  void SetEnabled(bool Value) override;

  // Sends one frame whole, however the port takes it, and returns once it
  // has left the port: the last frame before the process ends. Without an
  // open port it does nothing.
  void SendLastAdvanced(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const TByteString& Data);

  // Big-endian, like every multi-byte value on this link.
  std::uint16_t GetWord(std::int32_t I) const { return receiver_.GetWordBigEndian(I); }

 protected:
  // Frames longer than 255 bytes go out whole too.
  void TransmitFrame(const TByteString& frame) override;

 private:
  void ReadData();

  TTimer* PollTimer;  // owned by our owner
  std::unique_ptr<TCustomSystemCore> SystemCore;
  std::unique_ptr<TSysfsUART> uart_;
  std::string port_;
};

class TZIMP_Serial : public TCustomZIMP_Serial {
 public:
  using TCustomZIMP_Serial::TCustomZIMP_Serial;
};

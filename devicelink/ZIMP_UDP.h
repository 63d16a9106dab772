#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devicelink/FrameLink.h"
#include "platform/Timer.h"
#include "platform/UdpSocket.h"

// The device link in UDP datagrams: one local port, accepted only from that
// same source port and never from an address of this host (our own
// broadcasts come back); at most one datagram each 1 ms tick; every frame goes out
// as one datagram to DestHost:DestPort.
//
// The 1 ms tick runs only while datagrams wait: otherwise the socket is
// watched, so an idle link does not wake the process. While polling is off,
// datagrams wait in the socket.
class TCustomZIMP_UDP : public TFrameLink {
 public:
  static constexpr TMonotonicMs PollIntervalMs = 1;

  explicit TCustomZIMP_UDP(TComponent* AOwner);
  ~TCustomZIMP_UDP() override;

  // Dotted IPv4 text; a host name sends nothing.
  std::string DestHost;

  TNetCom* NetCom() const { return netCom_.get(); }

  std::uint16_t GetPort() const { return port_; }
  std::uint16_t Port() const { return port_; }
  // Binds the socket to P and switches the link on when that works, off when
  // not; a socket once bound keeps its port, so a second call switches off.
  void SetPort(std::uint16_t P);

  std::uint16_t GetDestPort() const { return destPort_; }
  std::uint16_t DestPort() const { return destPort_; }
  void SetDestPort(std::uint16_t P);

  // Sender of the last accepted datagram.
  const std::string& LastHost() const { return lastHost_; }
  // The networks of the interface the last accepted datagram arrived on.
  std::vector<TIPv4Network> LastArrivalNetworks() const { return InterfaceNetworks(lastArrivalInterface_); }

  // Starts or stops polling on every call, also with an equal value.
  void SetEnabled(bool Value) override;
  bool TimerActive() const { return timerActive_; }
  // Switches polling without touching Enabled.
  void SetTimerActive(bool Value);

  // Little-endian, unlike the serial link: the peers write it so.
  std::uint16_t GetWord(std::int32_t I) const { return receiver_.GetWordLittleEndian(I); }
  float GetSingle(std::int32_t I) const { return receiver_.GetSingleLittleEndian(I); }

 protected:
  void TransmitFrame(const TByteString& frame) override;

 private:
  void PollNetwork();
  void ReceiveData(const std::string& Host, std::uint16_t SourcePort, const std::uint8_t* Data, int Size);
  void SetPolling(bool value);
  void ArrangePolling();
  void OnSocketReadable();
  void StopWatching();

  TTimer* PollTimer;  // owned by our owner
  std::unique_ptr<TNetCom> netCom_;
  std::uint16_t port_ = 0;
  std::uint16_t destPort_ = 0;
  std::uint16_t destPortNetworkOrder_ = 0;
  std::string lastHost_;
  int lastArrivalInterface_ = 0;
  bool timerActive_ = false;
  bool polling_ = true;          // a new link polls, though it has no socket yet
  bool datagramsWaiting_ = false;
  TEventLoop::THandle watch_ = 0;
};

class TZIMP_UDP : public TCustomZIMP_UDP {
 public:
  using TCustomZIMP_UDP::TCustomZIMP_UDP;
};

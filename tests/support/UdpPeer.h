#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicelink/LinkTypes.h"
#include "tests/support/NetNamespace.h"

// A PC program or camera unit for tests: a UDP socket in the peer namespace
// of a TNetNamespace, bound to one of the peer's addresses and to port 2233
// (the only source port the machine accepts). It sends the link's advanced
// frames, one per datagram, and unpacks the frames it receives. Several
// peers may share the port; the one bound to "0.0.0.0" also hears
// broadcasts.
class TUdpPeer {
 public:
  static constexpr std::uint16_t LinkPort = 2233;

  struct TFrame {
    std::array<std::uint8_t, 3> Header{};
    TByteString Payload;
    std::string From;
    std::uint8_t RecordType() const { return Header[2]; }
  };

  TUdpPeer(const TNetNamespace& net, const std::string& address, std::uint16_t port = LinkPort);
  ~TUdpPeer();
  TUdpPeer(const TUdpPeer&) = delete;
  TUdpPeer& operator=(const TUdpPeer&) = delete;

  bool Open() const { return fd_ >= 0; }
  int Handle() const { return fd_; }

  // One advanced frame with the header bytes 81 01 and `recordType`.
  bool Send(std::uint8_t recordType, const TByteString& payload, const std::string& toAddress,
            std::uint16_t toPort = LinkPort);
  // Raw bytes in one datagram.
  bool SendBytes(const TByteString& bytes, const std::string& toAddress, std::uint16_t toPort = LinkPort);

  // Every frame of the datagrams waiting now; never blocks.
  std::vector<TFrame> TakeWaiting();
  // Waits at most timeoutMs for a datagram, then takes all that wait.
  std::vector<TFrame> WaitFrames(int timeoutMs = 5000);

 private:
  int fd_ = -1;
};

/*
 * Plays a PC program or camera unit over UDP inside a test's peer namespace. Send wraps a payload
 * in an advanced frame and sends it as one datagram. TakeWaiting drains every waiting datagram
 * through a single frame receiver, and TFrameCollector collects each complete advanced frame it
 * reports.
 */
#include "tests/support/UdpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameReceiver.h"

namespace {

// Collects the advanced frames a receiver finds.
class TFrameCollector : public TFrameEvents {
 public:
  TFrameReceiver receiver{*this};
  std::vector<TUdpPeer::TFrame> frames;
  // Set to each datagram's sender before its bytes are fed, so every frame found carries the
  // address it came from.
  std::string from;

  void DoAdvDataIn() override {
    TUdpPeer::TFrame frame;
    frame.Header = receiver.HeaderBytes();
    // A negative length gives an empty payload.
    frame.Payload.resize(static_cast<std::size_t>(std::max(0, receiver.DataLen())));
    if (!frame.Payload.empty()) receiver.GetData(0, frame.Payload.data(), receiver.DataLen());
    frame.From = from;
    frames.push_back(std::move(frame));
  }
  // Simple frames and errors are dropped; only advanced frames are collected.
  void DoSimpleDataIn() override {}
  void DoError(zimp_ErrorType) override {}
};

}  // namespace

TUdpPeer::TUdpPeer(const TNetNamespace& net, const std::string& address, std::uint16_t port)
    : fd_(net.OpenPeerUdpSocket(address, port)) {}

TUdpPeer::~TUdpPeer() {
  if (fd_ >= 0) ::close(fd_);
}

bool TUdpPeer::Send(std::uint8_t recordType, const TByteString& payload, const std::string& toAddress,
                    std::uint16_t toPort) {
  return SendBytes(BuildAdvancedFrame(0x81, 0x01, recordType, payload), toAddress, toPort);
}

bool TUdpPeer::SendBytes(const TByteString& bytes, const std::string& toAddress, std::uint16_t toPort) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(toPort);
  // Returns false on a closed socket, on an address that is not dotted IPv4, or when fewer bytes
  // are sent than given.
  if (fd_ < 0 || ::inet_pton(AF_INET, toAddress.c_str(), &to.sin_addr) != 1) return false;
  return ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
         static_cast<ssize_t>(bytes.size());
}

std::vector<TUdpPeer::TFrame> TUdpPeer::TakeWaiting() {
  TFrameCollector collector;
  if (fd_ < 0) return {};
  for (;;) {
    char buffer[9000];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &length);
    // Stops at the first failed receive, which under MSG_DONTWAIT includes the case of no datagram
    // waiting.
    if (n < 0) break;
    char host[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &sender.sin_addr, host, sizeof host);
    collector.from = host;
    collector.receiver.Receive(reinterpret_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(n));
  }
  return std::move(collector.frames);
}

std::vector<TUdpPeer::TFrame> TUdpPeer::WaitFrames(int timeoutMs) {
  if (fd_ < 0 || !WaitReadable(fd_, timeoutMs)) return {};
  return TakeWaiting();
}

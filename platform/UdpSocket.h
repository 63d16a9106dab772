#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/IPv4Address.h"

// The UDP socket object of the UDP link: one IPv4 socket bound to a local
// port on all addresses, polled without blocking, one datagram at a time.
class TNetCom {
 public:
  // A datagram is cut to this many bytes.
  static constexpr int ReceiveBufferSize = 8166;

  // Sender as dotted IPv4 text, the sender's port in host byte order.
  using TReceiveEvent =
      std::function<void(TNetCom* Sender, const std::string& Host, std::uint16_t Port, const std::uint8_t* Data, int Size)>;

  TNetCom() = default;
  ~TNetCom();

  TNetCom(const TNetCom&) = delete;
  TNetCom& operator=(const TNetCom&) = delete;

  // Both are taken over by Initialize and ignored once the socket exists.
  bool Broadcast() const { return broadcast_; }
  void SetBroadcast(bool value);
  // The port in network byte order, as it goes into the bind address.
  std::uint16_t LocalPort() const { return localPort_; }
  void SetLocalPort(std::uint16_t portNetworkOrder);

  // Creates the socket; False when that fails or when it exists already.
  bool Initialize();
  bool Initialized() const { return fd_ >= 0; }

  // Receives at most one waiting datagram and hands it to OnReceive.
  void Update();
  // Whether a datagram waits to be received; never blocks.
  bool DatagramWaiting() const;

  // One datagram to `host` (dotted IPv4 only) and `portNetworkOrder`; True
  // only when it went out whole.
  bool Send(const std::string& host, std::uint16_t portNetworkOrder, const void* data, int size);

  // The index of the interface the last received datagram arrived on, 0
  // while none has or the system did not say.
  int LastArrivalInterface() const { return lastArrivalInterface_; }

  // The local host's address as the application expects it.
  std::string LocalAddress() const { return "127.0.0.1"; }

  // The socket descriptor, -1 before Initialize; for watching it.
  int Handle() const { return fd_; }

  TReceiveEvent OnReceive;

 private:
  int fd_ = -1;
  bool broadcast_ = false;
  std::uint16_t localPort_ = 0;
  int lastArrivalInterface_ = 0;
};

// The IPv4 networks of a local interface by its index; empty when it has
// none or is unknown.
std::vector<TIPv4Network> InterfaceNetworks(int interfaceIndex);

// Whether the dotted IPv4 text is an address of one of this host's
// interfaces, as they are at this moment.
bool IsLocalInterfaceAddress(const std::string& host);


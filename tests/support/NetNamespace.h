#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A private network world for tests that open UDP sockets or broadcast: the
// calling thread moves into a fresh network namespace with loopback up and a
// default route on loopback, so that a broadcast to 255.255.255.255 stays on
// this host. A peer, when asked for, lives in a second fresh namespace joined
// to ours by a veth pair with private addresses that exist only in these two
// namespaces. Nothing reaches a real network; everything vanishes when the
// object goes and the last socket made inside is closed.
class TNetNamespace {
 public:
  // Empty, with the reason in whyNot, when namespaces cannot be made here
  // (no privilege, no veth support, no `ip` tool).
  static std::unique_ptr<TNetNamespace> Enter(std::string& whyNot);
  ~TNetNamespace();

  TNetNamespace(const TNetNamespace&) = delete;
  TNetNamespace& operator=(const TNetNamespace&) = delete;

  // Joins a peer namespace: ownAddress here, peerAddresses there, all taken
  // as one /24. With broadcastToPeer our default route leads over the veth
  // pair, so a broadcast reaches the peer (and this host) instead of this
  // host alone.
  bool AddPeer(const std::string& ownAddress, const std::vector<std::string>& peerAddresses, bool broadcastToPeer,
               std::string& whyNot);

  // Runs `action` with the calling thread inside the peer namespace; sockets
  // made there stay there.
  void InPeer(const std::function<void()>& action) const;
  // A non-blocking UDP socket of the peer bound to address:port (address
  // "0.0.0.0" also takes broadcasts); several may share a port, as a PC
  // program and a camera unit on one host do; -1 on failure.
  int OpenPeerUdpSocket(const std::string& address, std::uint16_t port) const;

 private:
  TNetNamespace() = default;

  int originalNs_ = -1;
  int ownNs_ = -1;
  int peerNs_ = -1;
};

// Runs `ip` with these arguments in the calling thread's namespace; true on
// exit status 0.
bool RunIpCommand(const std::vector<std::string>& args);

// Waits, at most timeoutMs, until `fd` is readable; for data that the kernel
// delivers on its own schedule (another namespace, a pseudo-terminal).
bool WaitReadable(int fd, int timeoutMs = 5000);

/*
 * Wraps one non-blocking IPv4 UDP socket and reads the host's interface list. Broadcast and the
 * local port are taken only while no socket exists; Initialize then creates, configures and binds
 * it. After that, each Update takes one datagram, notes its arrival interface and passes the
 * sender text, the host-order port and the bytes to OnReceive. Send parses a dotted address and
 * sends one datagram without blocking.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TNetCom::~TNetCom() {
  if (fd_ >= 0) ::close(fd_);
}

void TNetCom::SetBroadcast(bool value) {
  // Once the socket exists the flag has already gone into SO_BROADCAST, so a later change is
  // dropped.
  if (fd_ < 0) broadcast_ = value;
}

void TNetCom::SetLocalPort(std::uint16_t portNetworkOrder) {
  if (fd_ < 0) localPort_ = portNetworkOrder;
}

bool TNetCom::Initialize() {
  if (fd_ >= 0) return false;
  // Non-blocking, so Update and Send return at once when nothing is waiting or the send cannot go
  // out.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = broadcast_ ? 1 : 0;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  // localPort_ is already in network order, so there is no htons here; 0 lets the system pick the
  // port.
  local.sin_port = localPort_;
  const int withArrival = 1;  // which interface a datagram came in on
  // If any option or the bind fails, the descriptor is closed and fd_ stays -1, so Initialize can
  // be tried again.
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
      ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &withArrival, sizeof withArrival) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool TNetCom::DatagramWaiting() const {
  if (fd_ < 0) return false;
  pollfd probe{fd_, POLLIN, 0};
  return ::poll(&probe, 1, 0) > 0 && (probe.revents & POLLIN) != 0;
}

void TNetCom::Update() {
  if (fd_ < 0) return;
  std::uint8_t buffer[ReceiveBufferSize];
  sockaddr_in sender{};
  iovec data{buffer, sizeof buffer};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
  msghdr message{};
  message.msg_name = &sender;
  message.msg_namelen = sizeof sender;
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  // With nothing waiting, recvmsg fails with EAGAIN and nothing is reported. A longer datagram is
  // cut to the buffer, and n counts only the bytes kept.
  const ssize_t n = ::recvmsg(fd_, &message, MSG_DONTWAIT);
  if (n < 0 || sender.sin_family != AF_INET) return;
  // Reset first, so a datagram without packet info does not report the interface of the one before
  // it.
  lastArrivalInterface_ = 0;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      // Copied out because the control data need not be aligned for in_pktinfo.
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      lastArrivalInterface_ = info.ipi_ifindex;
    }
  }
  char host[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &sender.sin_addr, host, sizeof host);
  if (OnReceive) OnReceive(this, host, ntohs(sender.sin_port), buffer, static_cast<int>(n));
}

bool TNetCom::Send(const std::string& host, std::uint16_t portNetworkOrder, const void* data, int size) {
  if (fd_ < 0 || data == nullptr || size <= 0) return false;
  const std::optional<std::uint32_t> address = ParseDottedIPv4(host);
  if (!address) return false;
  sockaddr_in dest{};
  dest.sin_family = AF_INET;
  dest.sin_addr.s_addr = *address;
  dest.sin_port = portNetworkOrder;
  const ssize_t n = ::sendto(fd_, data, static_cast<size_t>(size), MSG_DONTWAIT | MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr*>(&dest), sizeof dest);
  return n == size;
}

bool IsLocalInterfaceAddress(const std::string& host) {
  const std::optional<std::uint32_t> address = ParseDottedIPv4(host);
  ifaddrs* list = nullptr;
  if (!address || ::getifaddrs(&list) != 0) return false;
  bool local = false;
  // Stops at the first interface address that equals the parsed one; both values are compared as
  // stored.
  for (const ifaddrs* a = list; a != nullptr && !local; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    local = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr == *address;
  }
  ::freeifaddrs(list);
  return local;
}

std::vector<TIPv4Network> InterfaceNetworks(int interfaceIndex) {
  std::vector<TIPv4Network> networks;
  ifaddrs* list = nullptr;
  if (interfaceIndex <= 0 || ::getifaddrs(&list) != 0) return networks;
  for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_netmask == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    // Entries are matched to the index through the interface name, so an interface with several
    // IPv4 addresses gives one entry each.
    if (static_cast<int>(::if_nametoindex(a->ifa_name)) != interfaceIndex) continue;
    const auto* address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    const auto* mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask);
    networks.push_back({ntohl(address->sin_addr.s_addr), ntohl(mask->sin_addr.s_addr)});
  }
  ::freeifaddrs(list);
  return networks;
}

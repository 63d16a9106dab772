#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

std::optional<std::uint32_t> ParseDottedIPv4(const std::string& text) {
  std::uint32_t address = 0;
  std::size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    int value = 0;
    int digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 4) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
    address = (address << 8) | static_cast<std::uint32_t>(value);
  }
  if (pos != text.size()) return std::nullopt;
  return htonl(address);
}

TNetCom::~TNetCom() {
  if (fd_ >= 0) ::close(fd_);
}

void TNetCom::SetBroadcast(bool value) {
  if (fd_ < 0) broadcast_ = value;
}

void TNetCom::SetLocalPort(std::uint16_t portNetworkOrder) {
  if (fd_ < 0) localPort_ = portNetworkOrder;
}

bool TNetCom::Initialize() {
  if (fd_ >= 0) return false;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = broadcast_ ? 1 : 0;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = localPort_;
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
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
  socklen_t senderLen = sizeof sender;
  const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender), &senderLen);
  if (n < 0 || sender.sin_family != AF_INET) return;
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

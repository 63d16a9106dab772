/*
 * Finds the local IPv4 address the system would use towards a host by connecting a TCP socket to
 * it and reading the socket's own name. Resolution is restricted to IPv4, and each resolved
 * address is tried in turn until one connects.
 */
#include "platform/TcpClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

std::string Failure(const std::string& what, const std::string& host, std::uint16_t port, int error) {
  return what + " " + host + ":" + std::to_string(port) + ": " + std::strerror(error);
}

}  // namespace

std::string TcpConnectionLocalAddress(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int resolved = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (resolved != 0) throw ESocketError("Cannot resolve " + host + ": " + ::gai_strerror(resolved));
  // Frees the resolved list on every exit, including the throws below.
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);

  // This error is reported when no candidate connects; each failed socket or connect call replaces
  // it with its own errno.
  int lastError = ECONNREFUSED;
  for (const addrinfo* candidate = found; candidate != nullptr; candidate = candidate->ai_next) {
    const int fd = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC, candidate->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    if (::connect(fd, candidate->ai_addr, candidate->ai_addrlen) != 0) {
      lastError = errno;
      ::close(fd);
      continue;
    }
    sockaddr_in local{};
    socklen_t length = sizeof local;
    const bool named = ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0;
    // errno is saved before close, which may change it.
    const int nameError = errno;
    ::close(fd);
    if (!named) throw ESocketError(Failure("Cannot read the local address towards", host, port, nameError));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return text;
  }
  throw ESocketError(Failure("Cannot connect to", host, port, lastError));
}

// Port 80 only selects a route; the connection is closed at once.
std::string LocalIPViaSocket(const std::string& Host) { return TcpConnectionLocalAddress(Host, 80); }

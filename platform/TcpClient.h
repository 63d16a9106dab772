#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The socket layer refused: resolving, connecting or asking the address.
class ESocketError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Connects a TCP client socket to host:port (a dotted IPv4 address or a
// name), reads the local IPv4 address of that connection in dotted form and
// closes the connection again. Throws ESocketError when it cannot.
std::string TcpConnectionLocalAddress(const std::string& host, std::uint16_t port);

// The local IPv4 address of a TCP connection to port 80 of Host; the socket
// layer's error passes to the caller. The application does not call it.
std::string LocalIPViaSocket(const std::string& Host);

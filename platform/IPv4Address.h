#pragma once

#include <cstdint>
#include <optional>
#include <string>

// IPv4 addresses as values, without a socket.

// An IPv4 network: an address of it and its mask, in host byte order.
struct TIPv4Network {
  std::uint32_t Address = 0;
  std::uint32_t Netmask = 0;
};

// Four decimal numbers 0 .. 255 separated by dots, nothing else; the address
// in network byte order.
std::optional<std::uint32_t> ParseDottedIPv4(const std::string& text);

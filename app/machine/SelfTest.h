#pragma once

#include <array>
#include <cstdint>
#include <string>

// The own address: what the socket reports, or under a fixed address the
// one typed on the settings page ("127.0.0.1" stays under DHCP).
std::string OwnAddressText(const std::string& localAddress, bool dhcpAuto, const std::array<std::string, 4>& ipParts);

// The four lines the self test appends. A local port that could not be
// bound is said on its line, so a dead link does not look like a working one.
std::array<std::string, 4> SelfTestLines(const std::string& programVersion, const std::string& ownIP,
                                         std::uint16_t destPort, std::uint16_t port, bool portBound);

// The diagnosis panels at the end of the self test; both only while serial
// frames arrive.
bool ADConverterNotReady(std::uint16_t samplingExtValue, bool noContact);  // "AD-Wandler (no ready)"
bool FrequencyConverterFault(std::uint16_t truloStatValue, bool noContact);  // "Frequenzumrichter"

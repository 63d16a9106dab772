/*
 * Builds the self test's address and port lines, and decides two diagnosis panels from raw device
 * values.
 */
#include "app/machine/SelfTest.h"

std::string OwnAddressText(const std::string& localAddress, bool dhcpAuto, const std::array<std::string, 4>& ipParts) {
  // Only the loopback text under a fixed address is replaced by the four typed parts.
  if (localAddress != "127.0.0.1" || dhcpAuto) return localAddress;
  return ipParts[0] + "." + ipParts[1] + "." + ipParts[2] + "." + ipParts[3];
}

std::array<std::string, 4> SelfTestLines(const std::string& programVersion, const std::string& ownIP,
                                         std::uint16_t destPort, std::uint16_t port, bool portBound) {
  std::string portLine = "Port:" + std::to_string(port);
  // An unbound port adds advice to reload the settings.
  if (!portBound) portLine += " nicht offen - Einstellungen neu laden";
  return {"Prog-Ver:" + programVersion, "IP:" + ownIP + "/24", "Dest-Port:" + std::to_string(destPort), portLine};
}

// A sampling value of 0 marks the converter not ready, but only while there is contact.
bool ADConverterNotReady(std::uint16_t samplingExtValue, bool noContact) { return samplingExtValue == 0 && !noContact; }

// A status below 9 counts as a fault, again only while there is contact.
bool FrequencyConverterFault(std::uint16_t truloStatValue, bool noContact) { return truloStatValue < 9 && !noContact; }

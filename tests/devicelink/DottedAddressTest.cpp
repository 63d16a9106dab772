/*
 * Checks the dotted IPv4 parser and a UDP link that has no socket. The parser accepts exactly four
 * decimal fields of 0 to 255 with at most three digits each, and rejects spaces, signs, hex and
 * extra fields.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "platform/IPv4Address.h"
#include "platform/UdpSocket.h"

namespace {

// The UDP link sends only to dotted IPv4 text; anything else sends nothing.
TEST(DottedIPv4, OnlyFourDecimalNumbersUpTo255) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"255.255.255.255", true}, {"10.213.7.2", true}, {"0.0.0.0", true}, {"010.1.1.1", true},
      {"256.1.1.1", false},      {"1.2.3", false},     {"1.2.3.4.5", false}, {"1.2.3.4 ", false},
      {" 1.2.3.4", false},       {"1..2.3", false},    {"0x1.2.3.4", false}, {"localhost", false},
      {"", false},               {"1.2.3.0255", false}, {"-1.2.3.4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDottedIPv4(c.text).has_value(), c.valid) << '"' << c.text << '"';
  EXPECT_EQ(ParseDottedIPv4("10.213.7.2"), htonl(0x0AD50702));
}

TEST(DottedIPv4, NoSocketNoSend) {
  TNetCom netCom;
  const char byte = 1;
  // Without a socket even a valid address sends nothing, and Send reports false.
  EXPECT_FALSE(netCom.Send("127.0.0.1", htons(2233), &byte, 1));
  EXPECT_EQ(netCom.LocalAddress(), "127.0.0.1");
  netCom.Update();  // nothing to do, nothing happens
}

}  // namespace

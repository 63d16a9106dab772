#pragma once

// The machine's side of a PC or camera message as the window applies it,
// with the properties every step must keep. Shared by the datagram and the
// PC-link targets.

#include <cstdint>
#include <span>
#include <string>

#include "app/machine/PCLink.h"
#include "app/machine/RegisterTable.h"

struct TPeerModel {
  TRegisterTable registers{};
  TPCLinkState link;
  TCommandWordSituation situation;
  int pcDrops = 0;

  TPeerModel() { link.OwnIP = "192.168.1.10"; }

  // One message of `recordType` from `host`, already heard.
  void Handle(std::uint8_t recordType, std::span<const std::uint8_t> payload, const std::string& host);
  void WatchdogSecond();
  // Every register stays a finite number whatever the peers send.
  void CheckRegisters() const;

 private:
  void WriteRegister(std::span<const std::uint8_t> payload);
  void ProcessCommandWord();
};

// Whether the machine must take a register write of these raw bytes, from
// the layout and the range rule alone.
bool WriteAcceptedByLayout(std::span<const std::uint8_t> payload);

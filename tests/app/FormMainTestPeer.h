#pragma once

// The one way a test reaches the window's machine state: the window keeps
// it private, this peer is its friend.

#include <functional>
#include <utility>

#include "app/window/main.h"

struct TFormMainTestPeer {
  static TMachine& Machine(TForm_Main& form) { return form.Machine; }
  static const TMachine& Machine(const TForm_Main& form) { return form.Machine; }
  // Every drive command as it leaves, seen before it goes out.
  static void ObserveDriveCommands(TForm_Main& form, std::function<void(const TDriveCommand&)> observer) {
    form.DriveCommandObserver = std::move(observer);
  }
  // A datagram as the UDP link hands it on after the sender check.
  static void HandUdpMessage(TForm_Main& form, std::uint8_t recordType, std::span<const std::uint8_t> payload,
                             const std::string& host) {
    form.HandleUdpMessage(recordType, payload, host);
  }
};

inline TMachine& MachineOf(TForm_Main& form) { return TFormMainTestPeer::Machine(form); }
inline const TMachine& MachineOf(const TForm_Main& form) { return TFormMainTestPeer::Machine(form); }

#pragma once

// The one way a test reaches the window's machine state and its own fields
// (links, controller, folders): the window keeps them private, this peer is
// its friend. Controls are reached by name (tests/app/FormControls.h).

#include <functional>
#include <string>
#include <utility>

#include "app/window/main.h"

struct TFormMainTestPeer {
  static TMachine& Machine(TForm_Main& form) { return form.Machine; }
  static const TMachine& Machine(const TForm_Main& form) { return form.Machine; }
  // Every drive command as it leaves, seen before it goes out.
  static void ObserveDriveCommands(TForm_Main& form, std::function<void(const TDriveCommand&)> observer) {
    form.DriveCommandObserver = std::move(observer);
  }
  // The links, the controller and the window's other own fields.
  static TZIMP_Serial* SerialLink(const TForm_Main& form) { return form.SerialLink; }
  static TZIMP_UDP* UDPLink(const TForm_Main& form) { return form.UDPLink; }
  static TPIDControler* Controller(const TForm_Main& form) { return form.Controller; }
  static const std::string& ProgramDir(const TForm_Main& form) { return form.ProgramDir; }
  static TForm_NumKeypad* Form_NumKeyPad(const TForm_Main& form) { return form.Form_NumKeyPad; }
  static TFileListBox* ScrollList(const TForm_Main& form) { return form.ScrollList; }
  // A datagram as the UDP link hands it on after the sender check.
  static void HandUdpMessage(TForm_Main& form, std::uint8_t recordType, std::span<const std::uint8_t> payload,
                             const std::string& host) {
    form.HandleUdpMessage(recordType, payload, host);
  }
};

inline TMachine& MachineOf(TForm_Main& form) { return TFormMainTestPeer::Machine(form); }
inline const TMachine& MachineOf(const TForm_Main& form) { return TFormMainTestPeer::Machine(form); }

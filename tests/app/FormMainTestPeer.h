#pragma once

// The one way a test reaches the window's machine state: the window keeps
// it private, this peer is its friend.

#include "app/window/main.h"

struct TFormMainTestPeer {
  static TMachine& Machine(TForm_Main& form) { return form.Machine; }
  static const TMachine& Machine(const TForm_Main& form) { return form.Machine; }
};

inline TMachine& MachineOf(TForm_Main& form) { return TFormMainTestPeer::Machine(form); }
inline const TMachine& MachineOf(const TForm_Main& form) { return TFormMainTestPeer::Machine(form); }

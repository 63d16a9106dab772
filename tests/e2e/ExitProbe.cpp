// The program's own start-up through its entry seam, on the real event loop
// and the real serial device (/dev/ttyAMA0 of the sandbox), without a screen.
// Lines on its input press what the tests cannot reach by pointer:
//   up    drive up, as the drive buttons do
//   exit  the "Beenden/Raspbian" button
#include <string>

#include "app/window/main.h"
#include "platform/ui/Buttons.h"
#include "tests/app/FormControls.h"
#include "tests/e2e/ProbeEntry.h"

int main() {
  RunProbe(/*onScreen=*/false, [](TForm_Main& form, const std::string& line) {
    if (line == "up") form.DriveUp();
    if (line == "exit") form.Button_HaltClick(ControlOf<TButton>(form, "Button_Halt"));
  });
  return 3;  // the exit button ends the process itself
}

// The program's own start-up through its entry seam, on the real event loop
// and the real serial device (/dev/ttyAMA0 of the sandbox), without a screen.
// Lines on its input press what the tests cannot reach by pointer:
//   up    drive up, as the drive buttons do
//   exit  the "Beenden/Raspbian" button
#include <unistd.h>

#include <string>

#include "app/window/main.h"
#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"

int main() {
  TGLibEventLoop loop;
  TApplication application(loop);
  application.SetTitle("kolvanta");
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  const std::string programFile(self, length > 0 ? static_cast<std::size_t>(length) : 0);

  auto* form = new TForm_Main(&application, RealProgramEnvironment(programFile));
  application.SetMainForm(form);
  form->Show();

  std::string pending;
  loop.WatchReadable(STDIN_FILENO, [&] {
    char buf[64];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      application.Terminate();
      return;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
      const std::string line = pending.substr(0, eol);
      if (line == "up") form->DriveUp();
      if (line == "exit") form->Button_HaltClick(form->Button_Halt);
    }
  });
  application.Run();
  return 3;  // the exit button ends the process itself
}

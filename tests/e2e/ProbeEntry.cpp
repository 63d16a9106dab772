/*
 * Runs the program's main form inside a probe process. It builds the event loop and the
 * application, and makes the form for the probe's own executable. With onScreen it attaches the
 * form and then the number pad to the screen. Each line read from standard input goes to the
 * callback, and end of input terminates the application.
 */
#include "tests/e2e/ProbeEntry.h"

#include <unistd.h>

#include <optional>

#include "app/window/main.h"
#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "widgets/numkeypad2.h"

namespace {

std::string OwnProgramFile() {
  char self[4096];
  // readlink writes no terminator, and the length alone bounds the string; on failure the string
  // is empty.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  return std::string(self, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Hands each complete line read from fd to onLine; the end of the input ends the application.
void WatchLines(TGLibEventLoop& loop, TApplication& application, int fd,
                std::function<void(const std::string&)> onLine) {
  // pending lives in the mutable lambda and keeps a partial line between reads. For example,
  // "clos" and then "ingtest\nx" call onLine("closingtest") and leave "x".
  loop.WatchReadable(fd, [&application, fd, onLine = std::move(onLine), pending = std::string()]() mutable {
    char buf[64];
    const ssize_t n = read(fd, buf, sizeof buf);
    // Both end of input (0) and a read error (-1) end the run.
    if (n <= 0) {
      application.Terminate();
      return;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
      onLine(pending.substr(0, eol));
    }
  });
}

}  // namespace

void RunProbe(bool onScreen, const TProbeLine& onLine) {
  TGLibEventLoop loop;
  TApplication application(loop);
  application.SetTitle("kolvanta");
  const std::string programFile = OwnProgramFile();
  std::optional<TScreen> screen;
  if (onScreen) screen.emplace(application);

  auto* form = new TForm_Main(&application, RealProgramEnvironment(programFile));
  application.SetMainForm(form);
  if (screen) screen->Attach(*form);
  form->Show();
  if (screen) {
    auto* numKeypad = new TForm_NumKeypad(&application);
    form->SetNumKeypad(numKeypad);
    screen->Attach(*numKeypad);
  }

  WatchLines(loop, application, STDIN_FILENO, [&](const std::string& line) { onLine(*form, line); });
  application.Run();
}

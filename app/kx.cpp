// Program entry: the application, the main window (its creation is the
// machine's start-up), then the number pad, then the main loop until the
// program ends. No arguments and no environment variables of its own.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/window/main.h"
#include "platform/GLibEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "widgets/numkeypad2.h"

namespace {

std::string ProgramFilePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

// Without a display the machine runs headless, with the same window.
std::unique_ptr<TScreen> OpenScreen(TApplication& application) {
  try {
    return std::make_unique<TScreen>(application);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kx: no display (%s), running without a screen\n", e.what());
    return nullptr;
  }
}

}  // namespace

int main() {
  TGLibEventLoop loop;
  TApplication application(loop);
  application.SetTitle("kolvanta");
  std::unique_ptr<TScreen> screen = OpenScreen(application);

  auto* mainWindow = new TForm_Main(&application, RealProgramEnvironment(ProgramFilePath()));
  application.SetMainForm(mainWindow);
  if (screen) screen->Attach(*mainWindow);
  mainWindow->Show();

  auto* numKeypad = new TForm_NumKeypad(&application);
  mainWindow->SetNumKeypad(numKeypad);
  if (screen) screen->Attach(*numKeypad);

  application.Run();
  return 0;
}

#pragma once

// The main window built in-process for tests: virtual time, its serial
// link on a real pseudo-terminal whose master end plays the device, a
// temporary working directory, recorders in place of the dialogs, the
// commands the system runs and the end of the process, and a private
// network namespace around it all (loading the settings opens the UDP link,
// and the one-second timer broadcasts), so nothing reaches a real network.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window/main.h"
#include "tests/app/FormMainTestPeer.h"
#include "devicelink/FrameReceiver.h"
#include "platform/VirtualEventLoop.h"
#include "platform/ui/Application.h"
#include "tests/support/CommandRecorder.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TempFolder.h"

namespace apptest {

// Dialogs answer at once and are remembered.
class TRecordingPresenter : public TDialogPresenter {
 public:
  TModalResult MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  TExceptionChoice ExceptionDlg(const std::string& message) override;
  std::vector<std::string>& Messages;
  std::vector<std::string>& Exceptions;
  TRecordingPresenter(std::vector<std::string>& messages, std::vector<std::string>& exceptions)
      : Messages(messages), Exceptions(exceptions) {}
};

// One frame as the device end receives it.
struct TFrameSeen {
  std::uint8_t RecordType = 0;
  std::string Payload;
};

// Cuts the bytes that reach the device end into frames.
class TFrameCollector : private TFrameEvents {
 public:
  TFrameCollector() : receiver_(*this) {}
  void Feed(const std::string& bytes);
  std::vector<TFrameSeen> Frames;

 private:
  void DoAdvDataIn() override;
  void DoSimpleDataIn() override {}
  void DoError(zimp_ErrorType) override {}
  TFrameReceiver receiver_;
};

struct TWindowOptions {
  // Empty: the pseudo-terminal's slave.
  std::string SerialDevice{};
  // Left off, the window's own timers stand still, so that only what a
  // test sends or advances happens.
  bool RunTimers = true;
  // Runs inside the window's private network before the window is made
  // (to take its UDP port, say).
  std::function<void()> BeforeStart{};
};

class TMainWindowUnderTest {
 public:
  explicit TMainWindowUnderTest(TWindowOptions options = {});
  ~TMainWindowUnderTest();

  TForm_Main& F() { return *form_; }
  TVirtualEventLoop& Loop() { return loop_; }
  TApplication& Application() { return application_; }
  TPseudoTerminal& Device() { return device_; }
  // The window's private network; a test may join a peer namespace to it.
  TNetNamespace& Network() { return *network_; }
  const std::filesystem::path& WorkDir() const { return workPath_; }
  const std::filesystem::path& ProgramFolder() const { return programFolder_; }

  // Sends one advanced frame from the device and lets the serial link's
  // poll timer take it.
  void DeviceSends(std::uint8_t recordType, const std::string& payload);
  // Writes raw bytes from the device and waits until the program's port
  // holds them, however slowly the line discipline moves them over.
  void DeviceWrites(const std::string& bytes);
  // The frames that reached the device since the last call.
  std::vector<TFrameSeen> FramesAtDevice(std::size_t atLeastBytes = 0);
  // Throws away what reached the device so far: sends a marker command and
  // reads up to it, so nothing still on its way is left over.
  void DiscardDeviceInput();

  std::vector<std::string> Messages;
  std::vector<std::string> Exceptions;
  // The commands the window ran; none of them was started.
  TCommandRecorder Recorder;
  std::vector<std::vector<std::string>>& Commands = Recorder.Commands;
  std::optional<int> ExitCode;

 private:
  // First in, last out: every socket of the window closes inside it.
  std::unique_ptr<TNetNamespace> network_;
  static std::filesystem::path Entered(TTempFolder& folder) {
    folder.Enter();
    return folder.Path();
  }
  // The working directory while the window lives.
  TTempFolder workDir_{"kx-app"};
  std::filesystem::path workPath_ = Entered(workDir_);
  std::filesystem::path programFolder_;
  TPseudoTerminal device_;
  TVirtualEventLoop loop_;
  TApplication application_{loop_};
  TForm_Main* form_ = nullptr;
  TFrameCollector collector_;
};

std::string Bytes(std::initializer_list<int> values);

}  // namespace apptest

/*
 * Builds the main window in-process for tests and drives both ends of its serial line. The
 * constructor runs with the private network namespace already entered, because network_ is
 * initialised first. It then makes the program folder, installs a recording presenter and gives
 * the form an environment whose commands and exit are only recorded. By default it also drains
 * what the form sent at start-up. TFrameCollector cuts the bytes read at the device end into
 * frames, while DeviceSends and DeviceWrites go the other way and wait until the program's port
 * holds the bytes.
 */
#include "tests/app/AppTestSupport.h"

#include <sys/ioctl.h>

#include <unistd.h>

#include <stdexcept>

#include "devicelink/FrameBuilder.h"
#include "devicelink/ZIMP_Serial.h"
#include "platform/ui/Forms.h"
#include "tests/app/FormControls.h"
#include "tests/app/FormMainTestPeer.h"

namespace apptest {

TModalResult TRecordingPresenter::MessageDlg(const std::string&, const std::string& message, TMsgDlgType,
                                             TMsgDlgButtons) {
  Messages.push_back(message);
  // Every message is answered mrOk, whatever buttons it asks for.
  return mrOk;
}

TExceptionChoice TRecordingPresenter::ExceptionDlg(const std::string& message) {
  Exceptions.push_back(message);
  return ecContinue;
}

void TFrameCollector::Feed(const std::string& bytes) {
  receiver_.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void TFrameCollector::DoAdvDataIn() {
  TFrameSeen frame;
  frame.RecordType = receiver_.RecordType();
  // Payload bytes become chars, so frames compare directly with strings built by Bytes.
  for (std::int32_t i = 0; i < receiver_.DataLen(); ++i) frame.Payload.push_back(static_cast<char>(receiver_.GetByte(i)));
  Frames.push_back(std::move(frame));
}

namespace {

std::unique_ptr<TNetNamespace> EnterPrivateNetwork() {
  std::string whyNot;
  std::unique_ptr<TNetNamespace> network = TNetNamespace::Enter(whyNot);
  if (!network) throw std::runtime_error("the window needs a private network namespace: " + whyNot);
  return network;
}

}  // namespace

TMainWindowUnderTest::TMainWindowUnderTest(TWindowOptions options) : network_(EnterPrivateNetwork()) {
  // The program folder is not the working directory: start-up must take it
  // from the program file.
  programFolder_ = workPath_ / "bin";
  std::filesystem::create_directories(programFolder_ / "test");
  application_.SetDialogPresenter(std::make_unique<TRecordingPresenter>(Messages, Exceptions));

  TProgramEnvironment env;
  env.SerialDevice = options.SerialDevice.empty() ? device_.SlavePath() : options.SerialDevice;
  env.ProgramFile = (programFolder_ / "kx").string();
  env.RunCommand = [this](const std::vector<std::string>& argv) { return Recorder.Start(argv); };
  env.ExitProcess = [this](int code) { ExitCode = code; };
  if (options.BeforeStart) options.BeforeStart();
  form_ = new TForm_Main(&application_, std::move(env));
  if (!options.RunTimers) {
    for (TTimer* timer : {ControlOf<TTimer>(*form_, "Timer_100ms"), ControlOf<TTimer>(*form_, "Timer_Sec"),
                          ControlOf<TTimer>(*form_, "Timer_StartFirst")})
      timer->SetEnabled(false);
  }
  // Another device end (a simulator) reads the line itself.
  if (options.SerialDevice.empty()) DiscardDeviceInput();
}

void TMainWindowUnderTest::DiscardDeviceInput() {
  if (!form_->SerialPortOpen()) return;
  const std::string marker = Bytes({0x7E, 0x7E, 0x7E, 0x7E});
  form_->SendCommand(0x7E, 0x7E, 0x7E7E);
  // Up to 100 reads are made, each asking for one byte with a 5000 timeout, and after each one the
  // whole frame list is searched again. On the record type 3 frame that carries the marker, every
  // collected frame is dropped, the marker's included.
  for (int reads = 0; reads < 100; ++reads) {
    collector_.Feed(device_.Read(1, 5000));
    for (const TFrameSeen& frame : collector_.Frames) {
      if (frame.RecordType == 3 && frame.Payload == marker) {
        collector_.Frames.clear();
        return;
      }
    }
  }
  throw std::runtime_error("the device end never saw the marker");
}

TMainWindowUnderTest::~TMainWindowUnderTest() = default;

void TMainWindowUnderTest::DeviceSends(std::uint8_t recordType, const std::string& payload) {
  DeviceWrites(BuildAdvancedFrame(0, 0, recordType, payload));
  // Advancing the virtual loop by one poll interval lets the link's poll timer read the frame.
  loop_.AdvanceBy(TCustomZIMP_Serial::PollIntervalMs);
}

// The program reads only while the loop runs, so what its port holds unread
// before the write plus the bytes written is what it must find there.
void TMainWindowUnderTest::DeviceWrites(const std::string& bytes) {
  if (!form_->SerialPortOpen()) {
    device_.Write(bytes);
    return;
  }
  const int port = TFormMainTestPeer::SerialLink(*form_)->UART()->Handle();
  int unread = 0;
  // FIONREAD reports the bytes already queued unread; a failed query counts as none.
  if (::ioctl(port, FIONREAD, &unread) != 0) unread = 0;
  device_.Write(bytes);
  // For example, with 3 bytes unread and a 10-byte write, the wait lasts until the port holds 13.
  WaitForInput(port, static_cast<std::size_t>(unread) + bytes.size());
}

std::vector<TFrameSeen> TMainWindowUnderTest::FramesAtDevice(std::size_t atLeastBytes) {
  // With atLeastBytes 0 the timeout is 0 too, so only bytes already there are taken.
  collector_.Feed(device_.Read(atLeastBytes, atLeastBytes == 0 ? 0 : 5000));
  std::vector<TFrameSeen> frames = std::move(collector_.Frames);
  // The moved-from vector is cleared so that it is surely empty for the next call.
  collector_.Frames.clear();
  return frames;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  // Each value goes through a plain char cast, one byte per value.
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace apptest

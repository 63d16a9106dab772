/*
 * Makes the application the loop's exception handler for its whole lifetime. Errors from
 * callbacks, like those caught by Guard, therefore end in HandleException, which shows them
 * through the dialog presenter and terminates if the operator chooses. The presenter defaults to
 * one that writes to stderr and can be swapped. Terminate marks the application ended and quits
 * the loop.
 */
#include "platform/ui/Application.h"

#include <iostream>

#include "platform/ui/Forms.h"

namespace {
// Without a screen and without an injected presenter: the text goes to
// stderr and the program goes on.
class TStderrPresenter : public TDialogPresenter {
 public:
  TModalResult MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType,
                          TMsgDlgButtons buttons) override {
    std::cerr << caption << ": " << message << '\n';
    // Takes the first positive button offered: OK before Yes, otherwise Cancel.
    if (buttons & mbOK) return mrOk;
    if (buttons & mbYes) return mrYes;
    return mrCancel;
  }
  TExceptionChoice ExceptionDlg(const std::string& message) override {
    std::cerr << "exception: " << message << '\n';
    return ecContinue;
  }
};
}  // namespace

TApplication::TApplication(TEventLoop& loop) : TComponent(loop), presenter_(std::make_unique<TStderrPresenter>()) {
  // The handler captures this, so the destructor removes it before the application goes away.
  loop.SetExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() { EventLoop().SetExceptionHandler(nullptr); }

void TApplication::QueueAsyncCall(std::function<void()> call) { EventLoop().QueueAsyncCall(std::move(call)); }

void TApplication::Guard(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

std::string TApplication::ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    // Anything thrown that is not a std::exception has no text of its own.
    return "Unknown error";
  }
}

void TApplication::HandleException(std::exception_ptr error) {
  // A null pointer carries no error and is ignored.
  if (!error) return;
  const std::string text = ExceptionText(error);
  // A fault raised while the dialog is up (a timer keeps running) is not
  // stacked into a second dialog; it goes to stderr.
  if (inExceptionDialog_) {
    std::cerr << "exception: " << text << '\n';
    return;
  }
  inExceptionDialog_ = true;
  TExceptionChoice choice = ecContinue;
  try {
    choice = presenter_->ExceptionDlg(text);
  } catch (...) {
    // A presenter that throws counts as continue, so the flag below is always reset.
    choice = ecContinue;
  }
  inExceptionDialog_ = false;
  if (choice == ecTerminate) Terminate();
}

TModalResult TApplication::MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) {
  return MessageDlg(title_, message, type, buttons);
}

TModalResult TApplication::MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                                      TMsgDlgButtons buttons) {
  return presenter_->MessageDlg(caption, message, type, buttons);
}

void TApplication::ShowMessage(const std::string& message) { MessageDlg(message, mtInformation, mbOK); }

void TApplication::SetDialogPresenter(std::unique_ptr<TDialogPresenter> presenter) {
  // A null presenter brings back the stderr one, so presenter_ is never null.
  presenter_ = presenter ? std::move(presenter) : std::make_unique<TStderrPresenter>();
}

TDialogPresenter& TApplication::DialogPresenter() { return *presenter_; }

void TApplication::Run() {
  // Once Terminate has been called, the loop is not entered again.
  if (terminated_) return;
  EventLoop().Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  EventLoop().Quit();
}

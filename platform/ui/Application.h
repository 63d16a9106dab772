#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/ui/Dialogs.h"

class TForm;

// The root of the program's components: it owns the forms, serves the
// asynchronous-call queue and is the boundary that catches an exception
// leaving any event or timer handler and shows it in the exception dialog,
// from which the operator goes on or ends the program.
class TApplication : public TComponent {
 public:
  explicit TApplication(TEventLoop& loop);
  ~TApplication() override;

  // Runs `call` later from the main loop, first in first out.
  void QueueAsyncCall(std::function<void()> call);

  // Runs an input handler inside the exception boundary.
  void Guard(const std::function<void()>& handler);
  void HandleException(std::exception_ptr error);
  // The text the exception dialog shows for an error.
  static std::string ExceptionText(std::exception_ptr error);

  TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons);
  TModalResult MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons);
  void ShowMessage(const std::string& message);

  void SetDialogPresenter(std::unique_ptr<TDialogPresenter> presenter);
  TDialogPresenter& DialogPresenter();

  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* form) { mainForm_ = form; }

  // Runs the main loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value) { title_ = value; }

 private:
  std::unique_ptr<TDialogPresenter> presenter_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool inExceptionDialog_ = false;
  std::string title_;
};

/*
 * Builds an application on a virtual event loop and shows one 400 by 300 form, with a dialog
 * presenter that writes every message and exception dialog into a shared log and answers with the
 * log's preset values. A test sets fields of dialogs before acting and reads the recorded texts
 * afterwards. Add creates a control with the form as its constructor argument and places it in the
 * given parent.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/VirtualEventLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/UiDriver.h"

// Records the dialogs and answers them as told.
class TRecordingDialogs : public TDialogPresenter {
 public:
  struct TLog {
    std::vector<std::string> messages;
    std::vector<std::string> exceptions;
    // The reply that MessageDlg returns for every message; set it before the step that shows the
    // dialog.
    TModalResult answer = mrOk;
    TExceptionChoice choice = ecContinue;
    std::function<void()> whileShown;  // what happens while the dialog is up
  };
  explicit TRecordingDialogs(std::shared_ptr<TLog> log) : log_(std::move(log)) {}
  TModalResult MessageDlg(const std::string&, const std::string& message, TMsgDlgType, TMsgDlgButtons) override {
    log_->messages.push_back(message);
    return log_->answer;
  }
  TExceptionChoice ExceptionDlg(const std::string& message) override {
    log_->exceptions.push_back(message);
    // Runs the hook before the choice is returned, so a test can act or check state while the
    // dialog is up; an empty function is skipped.
    if (log_->whileShown) log_->whileShown();
    return log_->choice;
  }

 private:
  std::shared_ptr<TLog> log_;
};

// An application on virtual time with a shown form of 400 x 300.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    // The presenter and the fixture hold the same TLog, so answers set on dialogs later still
    // reach the presenter that app now holds.
    app.SetDialogPresenter(std::make_unique<TRecordingDialogs>(dialogs));
    form->SetBounds(0, 0, 400, 300);
    form->Show();
  }

  template <typename T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(form);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }

  // Members are initialised in declaration order, so loop exists before app, and app before ui and
  // form.
  TVirtualEventLoop loop;
  TApplication app{loop};
  std::shared_ptr<TRecordingDialogs::TLog> dialogs = std::make_shared<TRecordingDialogs::TLog>();
  TUiDriver ui{app};
  TForm* form = new TForm(&app);
};

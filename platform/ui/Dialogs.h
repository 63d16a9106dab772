#pragma once

#include <string>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
  mbIgnore = 64,
};
using TMsgDlgButtons = unsigned;  // or-ed TMsgDlgBtn bits
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// What the operator chooses in the exception dialog.
enum TExceptionChoice { ecContinue, ecTerminate };

// Shows the modal dialogs. The GTK binding shows real ones; tests inject a
// presenter that records the text and answers.
class TDialogPresenter {
 public:
  virtual ~TDialogPresenter() = default;
  virtual TModalResult MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                                  TMsgDlgButtons buttons) = 0;
  virtual TExceptionChoice ExceptionDlg(const std::string& message) = 0;
};

// Pages and the password lock: the buttons that move between the normal
// view, the password entry, the settings and the test set-up, the test-data
// page shown first after start-up, and the small handlers that only mark the
// display for a refresh.
#include <exception>
#include <stdexcept>

#include "app/machine/Pages.h"
#include "app/machine/SettingsPassword.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "widgets/numkeypad2.h"

namespace {

TPageTabs ReadTabs(const TPageControl& pages) {
  TPageTabs tabs;
  for (int i = 0; i < kMainPageCount && i < pages.PageCount(); ++i) tabs.TabVisible[i] = pages.Pages(i)->TabVisible();
  tabs.ActivePage = pages.ActivePageIndex();
  return tabs;
}

// Tabs that appear first, then the page, then the tabs that go: the shown
// page never loses its tab on the way.
void ApplyTabs(TPageControl& pages, const TPageTabs& tabs) {
  for (int i = 0; i < kMainPageCount && i < pages.PageCount(); ++i) {
    if (tabs.TabVisible[i]) pages.Pages(i)->SetTabVisible(true);
  }
  pages.SetActivePageIndex(tabs.ActivePage);
  for (int i = 0; i < kMainPageCount && i < pages.PageCount(); ++i) {
    if (!tabs.TabVisible[i]) pages.Pages(i)->SetTabVisible(false);
  }
}

}  // namespace

void TForm_Main::Button_SetupClick(TObject*) {
  ApplyTabs(*PageControl1, PasswordPageTabs(ReadTabs(*PageControl1)));
  if (Form_NumKeyPad != nullptr) {
    Form_NumKeyPad->TargetForm = this;
    Form_NumKeyPad->SetLeft(1);
    Form_NumKeyPad->SetTop(1);
  }
  Edit_Passwort->SetFocus();  // entering the page points the pad's Ret at PasswordEntered
  if (Form_NumKeyPad != nullptr) Form_NumKeyPad->Show();
  std::exception_ptr failure;
  try {
    Edit_Passwort->SetText("");
  } catch (...) {
    failure = std::current_exception();
  }
  if (!SettingsPasswordSet() || Machine.Pages.SettingsUnlocked) PasswordEntered(this);
  if (failure) std::rethrow_exception(failure);
}

void TForm_Main::TabSheet_ConfigPasswordEnter(TObject*) {
  if (Form_NumKeyPad == nullptr) return;
  std::weak_ptr<const bool> live = HandlersLive();
  Form_NumKeyPad->OnKeyEnter = [this, live](TObject* Sender) {
    const auto alive = live.lock();
    if (alive && *alive) PasswordEntered(Sender);
  };
}

void TForm_Main::PasswordEntered(TObject*) {
  // The hash is asked only when it decides.
  const bool set = SettingsPasswordSet();
  const bool decides = set && !Machine.Pages.SettingsUnlocked;
  const PasswordHashing::TCheck check =
      decides ? CheckSettingsPassword(Edit_Passwort->Value()) : PasswordHashing::TCheck::DoesNotMatch;
  // A hash that could not be made is no mismatch to wait on: say so, locked.
  if (!PasswordHashing::EntryJudged(check)) throw std::runtime_error(PasswordHashing::EntryNotJudgedText(check));
  const bool matches = check == PasswordHashing::TCheck::Matches;
  if (!SettingsMayOpen(matches, set, Machine.Pages.SettingsUnlocked)) return;
  Machine.Pages.UnlockSettings();
  if (Button_Werksdatei->Visible()) {
    // A factory file waits for its release: back to the test set-up.
    Button_Werksdatei->Hide();
    Button_TestSetupClick(this);
    return;
  }
  Machine.Display.AskForRefresh();
  if (Form_NumKeyPad != nullptr) {
    Form_NumKeyPad->Show();
    Form_NumKeyPad->OnKeyEnter = nullptr;
  }
  ApplyTabs(*PageControl1, SettingsPageTabs(ReadTabs(*PageControl1)));
}

void TForm_Main::Button_SetupReadyClick(TObject*) {
  if (Form_NumKeyPad != nullptr) {
    Form_NumKeyPad->Hide();
    Form_NumKeyPad->OnKeyEnter = nullptr;
  }
  ApplyTabs(*PageControl1, NormalViewTabs(ReadTabs(*PageControl1)));
  Machine.Display.AskForRefresh();
}

void TForm_Main::Button_CancelClick(TObject* Sender) { Button_SetupReadyClick(Sender); }

void TForm_Main::Button_TestSetupClick(TObject*) {
  if (Form_NumKeyPad != nullptr) {
    Form_NumKeyPad->TargetForm = this;
    Form_NumKeyPad->SetLeft(1);
    Form_NumKeyPad->SetTop(1);
    Form_NumKeyPad->Show();
    Form_NumKeyPad->OnKeyEnter = nullptr;
  }
  Button_TestSetupOK->Show();
  ApplyTabs(*PageControl1, TestSetupTabs(ReadTabs(*PageControl1)));
}

void TForm_Main::Button_TestSetupOKClick(TObject*) {
  if (Form_NumKeyPad != nullptr) {
    Form_NumKeyPad->Hide();
    Form_NumKeyPad->OnKeyEnter = nullptr;
  }
  Button_TestSetupOK->Hide();
  ApplyTabs(*PageControl1, TestViewTabs(ReadTabs(*PageControl1)));
  TestParamsFromGui();
  Machine.Display.AskForRefresh();
}

void TForm_Main::Button_WerksdateiClick(TObject*) {
  Timer_VersuchSpeichern->SetEnabled(false);  // the factory button stays while the password is entered
  Button_TestSetupOKClick(this);
  Button_SetupClick(this);
}

void TForm_Main::Timer_StartFirstTimer(TObject*) {
  PageControl_Versuchsdaten->SetActivePage(TabSheet_Laden);
  Timer_StartFirst->SetEnabled(false);
}

void TForm_Main::CheckGroup_KAMSpeichernClick(TObject*) { Machine.Display.AskForRefresh(); }
void TForm_Main::CheckGroup_KAMSpeichernItemClick(TObject*, int) { Machine.Display.AskForRefresh(); }
void TForm_Main::RadioGroup_KameraMessFunktionClick(TObject*) { Machine.Display.AskForRefresh(); }
void TForm_Main::ScrollBar_borderyChange(TObject*) { Machine.Display.AskForRefresh(); }
void TForm_Main::FormMouseMove(TObject*, TShiftState, int, int) {}
void TForm_Main::Label_DriveBackSpeedClick(TObject*) {}
void TForm_Main::Label_LengthDriveRampUp1Click(TObject*) {}
void TForm_Main::Panel_FRADClick(TObject*) {}
void TForm_Main::Panel_LANClick(TObject*) {}

#pragma once

#include <array>
#include <cstdint>

// The pages of the main window's page control and which of their tabs show:
// together they make the operator's working situation (normal view,
// password entry, settings, test set-up). Page indices count hidden pages.

enum TMainPage : std::int32_t { pgDiagnosis, pgPassword, pgSettings, pgTest, pgTestSetup };
inline constexpr int kMainPageCount = 5;

// Once the password has been accepted, the settings stay open until the end.
struct TPagesState {
  bool SettingsUnlocked = false;

  // The password was accepted (or none is set): the settings stay open.
  void UnlockSettings() { SettingsUnlocked = true; }
};

struct TPageTabs {
  std::array<bool, kMainPageCount> TabVisible{};
  std::int32_t ActivePage = pgTest;
};

// The tab sets the page buttons move between, each from the tabs as they are.
TPageTabs PasswordPageTabs(TPageTabs tabs);   // "Einstellungen" while locked
TPageTabs SettingsPageTabs(TPageTabs tabs);   // the password accepted
TPageTabs NormalViewTabs(TPageTabs tabs);     // "Fertig", "Abbrechen"
TPageTabs TestSetupTabs(TPageTabs tabs);      // "Versuchsbedingungen einstellen"
TPageTabs TestViewTabs(TPageTabs tabs);       // "OK" of the test set-up

// Whether an entry opens the settings: it matches the password, no password
// is set, or the settings were unlocked once since the start.
bool SettingsMayOpen(bool entryMatches, bool passwordSet, bool settingsUnlocked);

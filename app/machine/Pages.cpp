/*
 * Works out which tabs show for each working situation, as functions that take TPageTabs by value
 * and return the changed copy for the caller to apply. Each function sets only the tabs it names,
 * and every other tab keeps its state.
 */
#include "app/machine/Pages.h"

TPageTabs PasswordPageTabs(TPageTabs tabs) {
  tabs.TabVisible[pgPassword] = true;
  tabs.ActivePage = pgPassword;
  tabs.TabVisible[pgDiagnosis] = false;
  return tabs;
}

TPageTabs SettingsPageTabs(TPageTabs tabs) {
  tabs.TabVisible[pgSettings] = true;
  tabs.TabVisible[pgPassword] = false;
  tabs.TabVisible[pgDiagnosis] = false;
  tabs.ActivePage = pgSettings;
  return tabs;
}

TPageTabs NormalViewTabs(TPageTabs tabs) {
  tabs.TabVisible[pgSettings] = false;
  tabs.TabVisible[pgPassword] = false;
  tabs.TabVisible[pgDiagnosis] = true;
  tabs.ActivePage = pgDiagnosis;
  return tabs;
}

TPageTabs TestSetupTabs(TPageTabs tabs) {
  tabs.TabVisible[pgTestSetup] = true;
  tabs.TabVisible[pgPassword] = false;
  tabs.TabVisible[pgDiagnosis] = false;
  tabs.ActivePage = pgTestSetup;
  tabs.TabVisible[pgTest] = false;  // the settings tab stays as it was
  return tabs;
}

TPageTabs TestViewTabs(TPageTabs tabs) {
  tabs.TabVisible[pgTestSetup] = false;
  tabs.TabVisible[pgDiagnosis] = true;
  tabs.TabVisible[pgTest] = true;
  tabs.ActivePage = pgTest;
  return tabs;
}

// Any one of the three conditions is enough; with no password set, every entry opens the settings,
// even an empty one.
bool SettingsMayOpen(bool entryMatches, bool passwordSet, bool settingsUnlocked) {
  return entryMatches || !passwordSet || settingsUnlocked;
}

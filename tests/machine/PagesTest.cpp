/*
 * Checks the page tabs and the settings password rule. Each tab case starts from the same tabs,
 * applies its tab functions one after another, each taking and returning a TPageTabs, and compares
 * the visible tabs and the page shown afterwards. A second table checks SettingsMayOpen over
 * combinations of a matching number, a set password and an unlocked state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/machine/Pages.h"

namespace {

using TStep = TPageTabs (*)(TPageTabs);

// Tabs 0 and 3 are visible and the test page is shown, matching the "StartUp" row with no steps.
TPageTabs StartTabs() {
  TPageTabs tabs;
  tabs.TabVisible = {true, false, false, true, false};
  tabs.ActivePage = pgTest;
  return tabs;
}

// The name becomes the gtest name through the instantiation's name generator, so it must be unique
// and made only of valid identifier characters.
struct TTabsCase {
  const char* name;
  std::vector<TStep> steps;
  std::array<bool, kMainPageCount> visible;
  TMainPage shown;
};

class PageTabSets : public ::testing::TestWithParam<TTabsCase> {};

TEST_P(PageTabSets, TabsAndShownPageAfterTheButtons) {
  const TTabsCase& c = GetParam();
  TPageTabs tabs = StartTabs();
  // Each step gets the previous step's result, so the order in a row's list matters.
  for (TStep step : c.steps) tabs = step(tabs);
  EXPECT_EQ(tabs.TabVisible, c.visible);
  EXPECT_EQ(tabs.ActivePage, c.shown);
}

// NormalViewTabs returns to the diagnosis page while TestViewTabs returns to the test page. The
// settings tab survives TestSetupTabs and TestViewTabs only when SettingsPageTabs came before
// them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageTabSets,
    ::testing::Values(
        TTabsCase{"StartUp", {}, {true, false, false, true, false}, pgTest},
        TTabsCase{"Einstellungen", {PasswordPageTabs}, {false, true, false, true, false}, pgPassword},
        TTabsCase{"AcceptedPassword", {PasswordPageTabs, SettingsPageTabs}, {false, false, true, true, false},
                  pgSettings},
        TTabsCase{"Fertig", {PasswordPageTabs, SettingsPageTabs, NormalViewTabs}, {true, false, false, true, false},
                  pgDiagnosis},
        TTabsCase{"Abbrechen", {PasswordPageTabs, NormalViewTabs}, {true, false, false, true, false}, pgDiagnosis},
        TTabsCase{"Versuchsbedingungen", {TestSetupTabs}, {false, false, false, false, true}, pgTestSetup},
        TTabsCase{"OK", {TestSetupTabs, TestViewTabs}, {true, false, false, true, false}, pgTest},
        // Opened from the settings, the settings tab stays through the set-up and after "OK".
        TTabsCase{"TestSetupFromTheSettings", {PasswordPageTabs, SettingsPageTabs, TestSetupTabs},
                  {false, false, true, false, true}, pgTestSetup},
        TTabsCase{"OkAfterTestSetupFromTheSettings",
                  {PasswordPageTabs, SettingsPageTabs, TestSetupTabs, TestViewTabs},
                  {true, false, true, true, false}, pgTest},
        // Factory release: the set-up closes, the password page opens, the password returns to the set-up.
        TTabsCase{"FactoryRelease", {TestSetupTabs, TestViewTabs, PasswordPageTabs, TestSetupTabs},
                  {false, false, false, false, true}, pgTestSetup}),
    [](const auto& info) { return std::string(info.param.name); });

struct TPasswordCase {
  const char* name;
  bool matches, passwordSet, unlocked, opens;
};

class PasswordCases : public ::testing::TestWithParam<TPasswordCase> {};

// The settings open when no password is set, when the number matches, or while unlocked; a set
// password with a wrong number and no unlock keeps them closed.
TEST_P(PasswordCases, WhenTheSettingsOpen) {
  const TPasswordCase& c = GetParam();
  EXPECT_EQ(SettingsMayOpen(c.matches, c.passwordSet, c.unlocked), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordCases,
                         ::testing::Values(TPasswordCase{"NoPasswordSet", false, false, false, true},
                                           TPasswordCase{"WrongNumber", false, true, false, false},
                                           TPasswordCase{"RightNumber", true, true, false, true},
                                           TPasswordCase{"UnlockedUntilTheEnd", false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Settings file: "kx.ini" and the factory copy "default.ini" are nothing but a
// copy of the controls of the settings pages, plus the settings password.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/machine/SettingsPassword.h"
#include "app/machine/TestParameters.h"
#include "app/window/main.h"
#include "app/window/main_Controls.h"
#include "devicelink/ZIMP_UDP.h"
#include "platform/IniFile.h"
#include "platform/PasswordHash.h"
#include "utilities/Rounding.h"

namespace {

constexpr const char* kSettingsFile = "kx.ini";
constexpr const char* kFactoryFile = "default.ini";
constexpr const char* kPasswordSection = "Security";
constexpr const char* kPasswordKey = "Password";
constexpr const char* kBroadcastHost = "255.255.255.255";
constexpr const char* kPasswordNotTakenText = "Das neue Passwort ist nicht \xC3\xBC" "bernommen; die Eingabe bleibt stehen.";
constexpr std::uint16_t kLocalUdpPort = 2233;

// Where a setting lives in the window. Password has no control of its own.
struct TPasswordField {};
using TSettingControl = std::variant<TFloatEdit* TForm_Main::*, TIntEdit* TForm_Main::*, TRadioGroup* TForm_Main::*,
                                     TCheckBox* TForm_Main::*, TEdit* TForm_Main::*, TPasswordField>;

// What a load does besides putting the value into its control.
enum class TLoadRule { Plain, AbsoluteValue, CopyLengthPerImp };

struct TSettingKey {
  const char* Section;
  const char* Key;
  TSettingControl Control;
  double Default = 0.0;  // floats, integers, item indices and Booleans (0/1); text defaults to empty
  TLoadRule Rule = TLoadRule::Plain;
};

}  // namespace

// What a save leaves to do once the file holds every key: the new password
// is taken only then, and a value the file cannot hold is reported.
struct TSettingsSave {
  std::optional<std::string> NewPasswordHash;  // stored form of a typed password; empty: none
  std::vector<std::string> SkippedKeys;        // no finite number: not written
};

// The settings file's side of the window: its keys and its copies name the
// window's private controls, so it is the window's friend.
struct TFormMainSettingsFile {
  using F = TForm_Main;
  // The keys in the order SaveSettings writes them, which is the order of a new file.
  static constexpr TSettingKey Keys[] = {
    {"Force", "F_Fac", &F::Edit_F_Fac, 1.0},
    {"Force", "F SetVal", &F::Edit_FSetVal, 120.0},
    {"Force", "MaximumForce", &F::Edit_MaximumForce, 120.0, TLoadRule::AbsoluteValue},
    {"Force", "F_Mul", &F::Edit_F_Mul, 0.0},
    {"Force", "F_Mul_Fak", &F::RadioGroup_F_Mul_Fak, 0},
    {"Displacement", "LengthPerImp", &F::Edit_lengthPerImp, -5.0, TLoadRule::CopyLengthPerImp},
    {"Displacement", "RefPointMode", &F::RadioGroup_RefPointMode, 3},
    {"Displacement", "LengthDriveRampDown", &F::Edit_RampDriveLengthDown, 0.075},
    {"Displacement", "LengthDriveRampUp", &F::Edit_RampDriveLengthUp, 0.1},
    {"Displacement", "SlowDriveLength", &F::Edit_SlowDriveLength, 2.0},
    {"Displacement", "MaximumPath", &F::Edit_MaximumPath, 120.0},
    {"Displacement", "RefpointBack", &F::Edit_RefPointBack, 1.0},
    {"Displacement", "Invertsclose", &F::CheckBox_InvertsonClose, 0},
    {"Setup", "ToolDirection", &F::CheckBox_ToolDirection, 1},
    {"Setup", "CrossHead", &F::CheckBox_CrossHead, 0},
    {"Setup", "PistonRelation", &F::Edit_PistonAreaRelation, -1.0},
    {"Setup", "FU-Change Dir", &F::CheckBox_FUDirChange, 0},
    {"Setup", "Pump Speed Max", &F::Edit_PumpSpeedMax, 50.0},
    {"Drive", "NotStearable", &F::CheckBox_NotStearable, 0},
    {"Drive", "MinimumSpeedDown", &F::Edit_MinimumSpeedDown, 15.0},
    {"Drive", "MinimumSpeedUp", &F::Edit_MinimumSpeedUp, 15.0},
    {"Drive", "PositioningSpeed", &F::Edit_PositioningSpeed, 15.0},
    {"Controler-F", "Kp", &F::Edit_Ctrl_F_Kp, 0.3},
    {"Controler-F", "Tn", &F::Edit_Ctrl_F_Tn, 2.0},
    {"Controler-F", "Tv", &F::Edit_Ctrl_F_Tv, 0.0},
    {"Controler-F", "Ap", &F::Edit_Ctrl_F_ApFak, 0.2},
    {"Controler-VR", "Kp", &F::Edit_Ctrl_VR_Kp, 0.3},
    {"Controler-VR", "Tn", &F::Edit_Ctrl_VR_Tn, 0.5},
    {"Controler-VR", "Tv", &F::Edit_Ctrl_VR_Tv, 0.0},
    {"Controler-VR", "Ap", &F::Edit_Ctrl_VR_ApFak, 0.0},
    {"Controler-VK", "Kp", &F::Edit_Ctrl_VK_Kp, 0.1},
    {"Controler-VK", "Tn", &F::Edit_Ctrl_VK_Tn, 0.5},
    {"Controler-VK", "Tv", &F::Edit_Ctrl_VK_Tv, 0.0},
    {"Controler-VK", "Ap", &F::Edit_Ctrl_VK_ApFak, 0.0},
    {"Network", "IP1", &F::Edit_IP1, 192},
    {"Network", "IP2", &F::Edit_IP2, 168},
    {"Network", "IP3", &F::Edit_IP3, 178},
    {"Network", "IP4", &F::Edit_IP4, 2},
    {"Network", "UDP-Port", &F::Edit_UDP_Port, 2233},
    {"Network", "Router-IP1", &F::Edit_Router_IP1, 192},
    {"Network", "Router-IP2", &F::Edit_Router_IP2, 168},
    {"Network", "Router-IP3", &F::Edit_Router_IP3, 178},
    {"Network", "Router-IP4", &F::Edit_Router_IP4, 1},
    {kPasswordSection, kPasswordKey, TPasswordField{}},
    {"Simulation", "Filename", &F::Edit_SimFilename},
    {"Simulation", "SimIfFail", &F::RadioGroup_SimulationEnabled, 0},
    {"Simulation", "Endles", &F::CheckBox_SimulateEndless, 0},
  };

  static void LoadSetting(TForm_Main& form, TMachine& machine, TIniFile& ini, const TSettingKey& key,
                          std::exception_ptr& rejected);
  static void SaveSetting(TForm_Main& form, TMachine& machine, TIniFile& ini, const TSettingKey& key,
                          TSettingsSave& save);
  static void ApplyLoadedSettings(TForm_Main& form, TMachine& machine);
};

namespace {

constexpr auto& kSettingKeys = TFormMainSettingsFile::Keys;
constexpr std::size_t kKeyCount = sizeof kSettingKeys / sizeof kSettingKeys[0];
static_assert(kKeyCount == 47);

// Loading reads the same keys; only Setup (PistonRelation last) and Network
// (UDP-Port after the router) come in another order. Indices into kSettingKeys.
constexpr std::size_t kLoadOrder[kKeyCount] = {
    0,  1,  2,  3,  4,                       // Force
    5,  6,  7,  8,  9,  10, 11, 12,          // Displacement
    13, 14, 16, 17, 15,                      // Setup
    18, 19, 20, 21,                          // Drive
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33,  // Controler-F, -VR, -VK
    34, 35, 36, 37, 39, 40, 41, 42, 38,      // Network
    43,                                      // Security
    44, 45, 46,                              // Simulation
};

constexpr bool IsPermutation(const std::size_t (&order)[kKeyCount]) {
  bool seen[kKeyCount] = {};
  for (std::size_t index : order) {
    if (index >= kKeyCount || seen[index]) return false;
    seen[index] = true;
  }
  return true;
}
static_assert(IsPermutation(kLoadOrder), "loading reads every key once");

constexpr bool IsPasswordKey(const TSettingKey& key) { return std::holds_alternative<TPasswordField>(key.Control); }

constexpr std::size_t kPasswordIndex = 43;
static_assert(std::holds_alternative<TPasswordField>(kSettingKeys[kPasswordIndex].Control));

// A plain password found in a file is replaced by its stored form at once;
// a file that cannot be written keeps it and the load goes on.
void ReplacePasswordInClear(TIniFile& ini, const std::string& stored) {
  try {
    ini.WriteString(kPasswordSection, kPasswordKey, stored);
  } catch (const EIniFileError&) {
  }
}

// An item index that the radio group rejects takes the key's default, like
// any unreadable value; the rejection is handed back so that it is still
// reported once the load has gone through every key.
void LoadItemIndex(TRadioGroup& group, std::int32_t value, const TSettingKey& key, std::exception_ptr& rejected) {
  try {
    group.SetItemIndex(value);
  } catch (...) {
    if (!rejected) rejected = std::current_exception();
    group.SetItemIndex(static_cast<std::int32_t>(key.Default));
  }
}

}  // namespace

void TFormMainSettingsFile::LoadSetting(TForm_Main& form, TMachine& machine, TIniFile& ini, const TSettingKey& key,
                                        std::exception_ptr& rejected) {
  if (IsPasswordKey(key)) {
    const PasswordHashing::TStoredPassword read =
        PasswordHashing::FromSettingsText(ini.ReadString(key.Section, key.Key, ""));
    machine.Settings.TakePasswordHash(read.stored);
    if (read.foundInClear) ReplacePasswordInClear(ini, PasswordHashing::ToSettingsText(read.stored));
    form.Edit_PasswortDef->SetText("");
    return;
  }
  std::visit(
      [&](auto control) {
        using TControlPtr = decltype(control);
        if constexpr (std::is_same_v<TControlPtr, TFloatEdit* TForm_Main::*>) {
          double value = ini.ReadFloat(key.Section, key.Key, key.Default);
          if (key.Rule == TLoadRule::AbsoluteValue) value = std::fabs(value);
          (form.*control)->SetValue(value);
          if (key.Rule == TLoadRule::CopyLengthPerImp) {
            machine.Measurement.TakeLengthPerImp(static_cast<float>((form.*control)->Value()));
          }
        } else if constexpr (std::is_same_v<TControlPtr, TIntEdit* TForm_Main::*>) {
          (form.*control)->SetValue(ini.ReadInteger(key.Section, key.Key, static_cast<std::int32_t>(key.Default)));
        } else if constexpr (std::is_same_v<TControlPtr, TRadioGroup* TForm_Main::*>) {
          LoadItemIndex(*(form.*control), ini.ReadInteger(key.Section, key.Key, static_cast<std::int32_t>(key.Default)),
                        key, rejected);
        } else if constexpr (std::is_same_v<TControlPtr, TCheckBox* TForm_Main::*>) {
          (form.*control)->SetChecked(ini.ReadBool(key.Section, key.Key, key.Default != 0.0));
        } else if constexpr (std::is_same_v<TControlPtr, TEdit* TForm_Main::*>) {
          (form.*control)->SetText(ini.ReadString(key.Section, key.Key, ""));
        }
      },
      key.Control);
}

void TFormMainSettingsFile::SaveSetting(TForm_Main& form, TMachine& machine, TIniFile& ini, const TSettingKey& key,
                                        TSettingsSave& save) {
  if (IsPasswordKey(key)) {
    std::string stored = machine.Settings.PasswordHash;
    if (!form.Edit_PasswortDef->Text().empty()) {
      const std::int32_t password = form.Edit_PasswortDef->Value();
      stored = password == 0 ? std::string() : PasswordHashing::Make(password);
      save.NewPasswordHash = stored;
    }
    ini.WriteString(key.Section, key.Key, PasswordHashing::ToSettingsText(stored));
    return;
  }
  std::visit(
      [&](auto control) {
        using TControlPtr = decltype(control);
        if constexpr (std::is_same_v<TControlPtr, TFloatEdit* TForm_Main::*>) {
          // "inf" or "nan" would read back as the key's default.
          const double value = (form.*control)->Value();
          if (std::isfinite(value)) {
            ini.WriteFloat(key.Section, key.Key, value);
          } else {
            save.SkippedKeys.push_back(std::string(key.Section) + "/" + key.Key);
          }
        } else if constexpr (std::is_same_v<TControlPtr, TIntEdit* TForm_Main::*>) {
          ini.WriteInteger(key.Section, key.Key, (form.*control)->Value());
        } else if constexpr (std::is_same_v<TControlPtr, TRadioGroup* TForm_Main::*>) {
          ini.WriteInteger(key.Section, key.Key, (form.*control)->ItemIndex());
        } else if constexpr (std::is_same_v<TControlPtr, TCheckBox* TForm_Main::*>) {
          ini.WriteBool(key.Section, key.Key, (form.*control)->Checked());
        } else if constexpr (std::is_same_v<TControlPtr, TEdit* TForm_Main::*>) {
          ini.WriteString(key.Section, key.Key, (form.*control)->Text());
        }
      },
      key.Control);
}

// The copies that act only after a load; they are made also when a key failed.
void TFormMainSettingsFile::ApplyLoadedSettings(TForm_Main& form, TMachine& machine) {
  TakeConfigBits(machine.RegisterTable, form.CheckBox_CrossHead->Checked(), form.CheckBox_ToolDirection->Checked(),
                 form.CheckBox_NotStearable->Checked());

  form.AnalogMeter_F->SetMax(static_cast<float>(form.Edit_MaximumForce->Value()));
  const float tenth = static_cast<float>(form.AnalogMeter_F->Max()) * 0.1f;  // single precision: 25 gives 3 ticks
  // The rounding saturates, so the one more tick must not pass the top.
  form.AnalogMeter_F->SetTickCount(std::min(RoundToInt32(tenth), std::numeric_limits<std::int32_t>::max() - 1) + 1);

  form.UDPLink->SetEnabled(false);
  form.UDPLink->DestHost = kBroadcastHost;
  form.UDPLink->SetDestPort(static_cast<std::uint16_t>(form.Edit_UDP_Port->Value()));
  form.UDPLink->SetPort(kLocalUdpPort);
  form.UDPLink->SetEnabled(true);

  machine.Display.AskForRefresh();
}

void TForm_Main::LoadSettings(const std::string& FileName) {
  std::exception_ptr failure;
  std::exception_ptr rejected;
  {
    TIniFile ini(FileName);  // an unreadable file leaves before anything changes
    bool passwordAttempted = false;
    try {
      for (std::size_t index : kLoadOrder) {
        passwordAttempted = passwordAttempted || IsPasswordKey(kSettingKeys[index]);
        TFormMainSettingsFile::LoadSetting(*this, Machine, ini, kSettingKeys[index], rejected);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // A key that failed must not leave the settings without their password.
    if (!passwordAttempted) {
      try {
        TFormMainSettingsFile::LoadSetting(*this, Machine, ini, kSettingKeys[kPasswordIndex], rejected);
      } catch (...) {
      }
    }
  }
  TFormMainSettingsFile::ApplyLoadedSettings(*this, Machine);
  if (failure) std::rethrow_exception(failure);
  if (rejected) std::rethrow_exception(rejected);
}

bool TForm_Main::SaveSettings(const std::string& FileName) {
  bool result = false;
  std::exception_ptr failure;
  TSettingsSave save;
  try {
    TIniFile ini(FileName);
    ini.SetCacheUpdates(true);  // one complete file replaces the old one
    for (const TSettingKey& key : kSettingKeys) TFormMainSettingsFile::SaveSetting(*this, Machine, ini, key, save);
    ini.UpdateFile();
    result = true;
  } catch (const EIniFileError& error) {
    // The file keeps its password: so do the program and the entry.
    failure = Edit_PasswortDef->Text().empty()
                  ? std::current_exception()
                  : std::make_exception_ptr(EIniFileError(std::string(error.what()) + "\n" + kPasswordNotTakenText));
  } catch (...) {
    failure = std::current_exception();
  }
  if (result && save.NewPasswordHash) {
    Machine.Settings.TakePasswordHash(*save.NewPasswordHash);
    Edit_PasswortDef->SetText("");
  }
  Machine.Display.AskForRefresh();
  if (failure) std::rethrow_exception(failure);
  if (!save.SkippedKeys.empty()) throw std::runtime_error(ValuesNotSavedText(save.SkippedKeys));
  return result;
}

bool TForm_Main::SettingsPasswordSet() const { return !Machine.Settings.PasswordHash.empty(); }

bool TForm_Main::SettingsPasswordMatches(std::int32_t Entered) const {
  return CheckSettingsPassword(Entered) == PasswordHashing::TCheck::Matches;
}

PasswordHashing::TCheck TForm_Main::CheckSettingsPassword(std::int32_t Entered) const {
  return PasswordHashing::Check(Machine.Settings.PasswordHash, Entered);
}

void TForm_Main::Button_LoadClick(TObject*) {
  LoadSettings(kSettingsFile);
  Machine.Settings.NoteFileRead();
}

void TForm_Main::Button_SaveClick(TObject*) {
  if (Machine.Settings.SettingsFileUnreadable) {
    throw std::runtime_error(
        "Nicht gespeichert: \"kx.ini\" konnte beim Start nicht gelesen werden und würde mit den Werten dieser "
        "Seiten überschrieben. Bitte die Datei prüfen und mit \"Laden\" neu laden.");
  }
  SaveSettings(kSettingsFile);
}

void TForm_Main::Button_DefaultClick(TObject*) { LoadSettings(kFactoryFile); }

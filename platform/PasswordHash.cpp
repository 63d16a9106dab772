#include "platform/PasswordHash.h"

#include <crypt.h>
#include <string.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/IniFile.h"
#include "platform/PasswordSetting.h"

namespace {

constexpr std::string_view kMethodPrefix = "$y$";

// What Make's salt asks for in this library ("$y$j9T$"), read from a salt
// it makes, so that the program's own forms are never the costlier ones.
TPasswordSetting OwnSetting() {
  constexpr TPasswordSetting kDefault{.Flavor = 47, .NLog2 = 12, .R = 32, .P = 1, .T = 0};
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn(kMethodPrefix.data(), 0, nullptr, 0, salt, sizeof salt) == nullptr) return kDefault;
  return ParsePasswordSetting(std::string(salt) + "$").value_or(kDefault);
}

// crypt_r's work area is 32 KiB: keep it off the stack and wipe it afterwards.
struct TCryptArea {
  TCryptArea() : data(std::make_unique<crypt_data>()) { explicit_bzero(data.get(), sizeof(crypt_data)); }
  ~TCryptArea() { explicit_bzero(data.get(), sizeof(crypt_data)); }
  std::unique_ptr<crypt_data> data;
};

// Hash of the decimal text of `password` under `setting`; empty on failure.
std::string Hash(std::int32_t password, const std::string& setting) {
  std::string phrase = IniText::FormatInteger(password);
  TCryptArea area;
  const char* result = crypt_r(phrase.c_str(), setting.c_str(), area.data.get());
  explicit_bzero(phrase.data(), phrase.size());
  if (result == nullptr || result[0] == '*') return {};
  return result;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

bool IsCryptAlphabet(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/';
}

// The hash part of the stored form: 256 bits in the crypt alphabet.
constexpr std::size_t kHashLength = 43;

bool CryptAlphabetOnly(std::string_view text) {
  for (char c : text) {
    if (!IsCryptAlphabet(c)) return false;
  }
  return true;
}

// Method prefix, parameters, salt and a hash part of full length, each field
// non-empty and in the crypt alphabet: "$y$<parameters>$<salt>$<hash>".
bool HasStoredShape(std::string_view text) {
  if (text.substr(0, kMethodPrefix.size()) != kMethodPrefix) return false;
  text.remove_prefix(kMethodPrefix.size());
  const std::size_t parametersEnd = text.find('$');
  if (parametersEnd == std::string_view::npos) return false;
  const std::size_t saltEnd = text.find('$', parametersEnd + 1);
  if (saltEnd == std::string_view::npos) return false;
  const std::string_view parameters = text.substr(0, parametersEnd);
  const std::string_view salt = text.substr(parametersEnd + 1, saltEnd - parametersEnd - 1);
  const std::string_view hash = text.substr(saltEnd + 1);
  return !parameters.empty() && !salt.empty() && hash.size() == kHashLength && CryptAlphabetOnly(parameters) &&
         CryptAlphabetOnly(salt) && CryptAlphabetOnly(hash);
}

// The parameters and salt of a stored form, as the method reads them; none
// for a text without the whole shape or with a setting the method refuses.
std::optional<TPasswordSetting> SettingOf(std::string_view text) {
  if (!HasStoredShape(text)) return std::nullopt;
  return ParsePasswordSetting(text.substr(0, text.size() - kHashLength));
}

bool CostsMoreThanOwn(const TPasswordSetting& setting) {
  return PasswordSettingWork(setting) > PasswordSettingWork(OwnSetting());
}

}  // namespace

namespace PasswordHashing {

std::string Make(std::int32_t password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn(kMethodPrefix.data(), 0, nullptr, 0, salt, sizeof salt) == nullptr) {
    throw std::runtime_error("Cannot make a salt for the settings password");
  }
  std::string stored = Hash(password, salt);
  if (stored.empty()) throw std::runtime_error("Cannot hash the settings password");
  return stored;
}

TCheck Check(std::string_view stored, std::int32_t entered) {
  const std::optional<TPasswordSetting> setting = SettingOf(stored);
  if (!setting) return TCheck::DoesNotMatch;
  if (CostsMoreThanOwn(*setting)) return TCheck::Costlier;
  const std::string computed = Hash(entered, std::string(stored));
  if (computed.empty()) return TCheck::HashFailed;
  return ConstantTimeEqual(computed, stored) ? TCheck::Matches : TCheck::DoesNotMatch;
}

bool Matches(std::string_view stored, std::int32_t entered) { return Check(stored, entered) == TCheck::Matches; }

bool IsStoredForm(std::string_view text) { return SettingOf(text).has_value(); }

bool CostsMoreThanOwnForm(std::string_view stored) {
  const std::optional<TPasswordSetting> setting = SettingOf(stored);
  return setting && CostsMoreThanOwn(*setting);
}

}  // namespace PasswordHashing

#include "platform/PasswordHash.h"

#include <crypt.h>
#include <string.h>

#include <memory>
#include <stdexcept>

#include "platform/IniFile.h"

namespace {

constexpr std::string_view kMethodPrefix = "$y$";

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
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '/' ||
         c == '$';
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

bool Matches(std::string_view stored, std::int32_t entered) {
  if (!IsStoredForm(stored)) return false;
  const std::string computed = Hash(entered, std::string(stored));
  return !computed.empty() && ConstantTimeEqual(computed, stored);
}

bool IsStoredForm(std::string_view text) {
  if (text.size() <= kMethodPrefix.size() || text.substr(0, kMethodPrefix.size()) != kMethodPrefix) return false;
  for (char c : text) {
    if (!IsCryptAlphabet(c)) return false;
  }
  return true;
}

}  // namespace PasswordHashing

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The stored form of the settings password: a salted one-way hash (yescrypt)
// of the decimal text of the password's integer value. The stored text begins
// with "$", so it never reads as a decimal integer, and the password itself
// is never kept, logged or shown.
namespace PasswordHashing {

// Hash of `password` with a new random salt. Throws std::runtime_error when
// the system cannot make a salt or a hash.
std::string Make(std::int32_t password);

// Whether `entered` hashes, with the salt and parameters of `stored`, to `stored`.
bool Matches(std::string_view stored, std::int32_t entered);

// Whether `text` has the shape of a stored form that Make produces.
bool IsStoredForm(std::string_view text);

// How a settings file may carry the password.
struct TStoredPassword {
  std::string stored;        // stored form; empty means no password
  bool foundInClear = false; // the file held a plain number: write `stored` back
};

// Reads the text of the password key: empty, 0 or unreadable text means no
// password; a plain non-zero decimal integer is the password itself (hashed
// here with a new salt); a stored form is taken unchanged.
TStoredPassword FromSettingsText(std::string_view text);

// What the password key holds for a stored form: the form itself, "0" for none.
std::string ToSettingsText(std::string_view stored);

}  // namespace PasswordHashing

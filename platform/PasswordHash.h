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

// Whether `text` is a stored form as Make produces it: the whole shape
// (method prefix, parameters, salt, a hash part of full length), and a
// number hashes with it as the setting.
bool IsStoredForm(std::string_view text);

}  // namespace PasswordHashing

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

// What the check of an entered number against a stored form found. Only a
// hash that was made and compared says match or no match; a form that costs
// more than Make's own is not hashed, so that no stored text holds up the
// caller longer than the program's own form does.
enum class TCheck { Matches, DoesNotMatch, Costlier, HashFailed };

TCheck Check(std::string_view stored, std::int32_t entered);

// Whether `entered` hashes, with the salt and parameters of `stored`, to `stored`.
bool Matches(std::string_view stored, std::int32_t entered);

// Whether `text` is a stored form: the whole shape (method prefix,
// parameters, salt, a hash part of full length), with parameters and a salt
// the method takes. Told from the text alone, without hashing.
bool IsStoredForm(std::string_view text);

// Whether hashing with the stored form's parameters costs more than with
// Make's own (more memory or more passes); false for a text that is no
// stored form.
bool CostsMoreThanOwnForm(std::string_view stored);

}  // namespace PasswordHashing

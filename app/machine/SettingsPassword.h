#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PasswordHash.h"

// How the settings files carry the password: its stored form, 0 for none,
// or, as an operator or an update may write it, the plain number.
namespace PasswordHashing {

struct TStoredPassword {
  std::string stored;        // stored form; empty means no password
  bool foundInClear = false; // the file held a plain number: write ToSettingsText(stored) back
};

// The password a plain decimal integer (an optional sign and digits only, of
// any length) stands for: the 32-bit value the number pad's integer edit
// gives the same digits, so that typing them on the pad unlocks.
std::optional<std::int32_t> PlainPasswordValue(std::string_view text);

// Reads the text of the password key: a stored form is taken unchanged; a
// plain decimal integer is the password of its 32-bit value (hashed here
// with a new salt), none when that value is 0; any other text is none.
TStoredPassword FromSettingsText(std::string_view text);

// What the password key holds for a stored form: the form itself, "0" for none.
std::string ToSettingsText(std::string_view stored);

// Whether an entry was judged against the password: only a match or a
// mismatch; a form that could not be hashed leaves the settings locked.
bool EntryJudged(TCheck check);

// The message for an entry that could not be judged: why, and how to get
// back in (a plain number written into the settings file is the password
// from the next start on).
std::string EntryNotJudgedText(TCheck check);

}  // namespace PasswordHashing

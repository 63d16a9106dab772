/*
 * Converts the password key's text to and from its stored form, and words the message for entries
 * that could not be checked. A plain integer is parsed the way the number pad's edit parses it, so
 * its 32-bit value matches what the operator types there.
 */
#include "app/machine/SettingsPassword.h"

#include <charconv>
#include <limits>

#include "utilities/Rounding.h"

namespace PasswordHashing {

std::optional<std::int32_t> PlainPasswordValue(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  // Empty text, a lone sign and anything but digits after the sign give no value; "12a" and "1.5"
  // are refused.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  // The edit parses the text as a double, then rounds in 64 bits.
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (end != digits.data() + digits.size()) return std::nullopt;
  // from_chars leaves value untouched when it is out of range, so infinity is set here before the
  // rounding.
  if (error == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
  // The sign is applied after parsing, since only the digits went to from_chars.
  if (text.front() == '-') value = -value;
  return Low32BitsOfRounded64(value);
}

TStoredPassword FromSettingsText(std::string_view text) {
  if (IsStoredForm(text)) return {std::string(text), false};
  const std::optional<std::int32_t> plain = PlainPasswordValue(text);
  if (!plain) return {};
  // A plain 0 means no password; it counts as found in clear only when the text differs from "0",
  // so "00" or "-0" is written back as "0".
  if (*plain == 0) return {std::string(), text != ToSettingsText({})};
  return {Make(*plain), true};
}

std::string ToSettingsText(std::string_view stored) { return stored.empty() ? "0" : std::string(stored); }

bool EntryJudged(TCheck check) { return check == TCheck::Matches || check == TCheck::DoesNotMatch; }

std::string EntryNotJudgedText(TCheck check) {
  // Every check that is not Costlier is worded as a failed calculation.
  const std::string why = check == TCheck::Costlier
                              ? "seine gespeicherte Form verlangt mehr Rechenaufwand als die dieses Programms"
                              : "die Berechnung ist fehlgeschlagen (zu wenig Speicher)";
  return "Das Passwort kann nicht geprüft werden: " + why +
         ". Ein neues Passwort als Zahl in kx.ini eintragen ([Security] Password=1234) und das Programm neu "
         "starten.";
}

}  // namespace PasswordHashing

#include "platform/PasswordSetting.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kItoa64 = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The flavors the method hashes: classic scrypt, its write-once variant and
// the one read-write flavor it implements.
constexpr std::uint32_t kClassic = 0;
constexpr std::uint32_t kWriteOnce = 1;
constexpr std::uint32_t kReadWrite = 47;

constexpr std::uint32_t kHaveP = 1;
constexpr std::uint32_t kHaveT = 2;
constexpr std::uint32_t kHaveG = 4;
constexpr std::uint32_t kHaveRom = 8;

constexpr std::size_t kMaxSaltBytes = 64;

std::uint32_t Atoi64(char c) {
  const std::size_t at = kItoa64.find(c);
  return at == std::string_view::npos ? 64 : static_cast<std::uint32_t>(at);
}

// The method's variable-length number: the first character tells how many
// follow. Consumes from `text`; none when it runs out or meets a foreign character.
std::optional<std::uint32_t> DecodeNumber(std::string_view& text, std::uint32_t min) {
  if (text.empty()) return std::nullopt;
  std::uint32_t c = Atoi64(text.front());
  text.remove_prefix(1);
  if (c > 63) return std::nullopt;
  std::uint64_t value = min;
  std::uint32_t start = 0, end = 47, chars = 1, bits = 0;
  while (c > end) {
    value += static_cast<std::uint64_t>(end + 1 - start) << bits;
    start = end + 1;
    end = start + (62 - end) / 2;
    ++chars;
    bits += 6;
  }
  value += static_cast<std::uint64_t>(c - start) << bits;
  while (--chars) {
    if (text.empty()) return std::nullopt;
    c = Atoi64(text.front());
    text.remove_prefix(1);
    if (c > 63) return std::nullopt;
    bits -= 6;
    value += static_cast<std::uint64_t>(c) << bits;
  }
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// The salt decodes in groups of up to four characters, each group at least
// one whole byte, its unused high bits zero, and at most kMaxSaltBytes in all.
bool SaltDecodes(std::string_view salt) {
  if (salt.empty()) return false;
  std::size_t bytes = 0;
  while (!salt.empty()) {
    const std::string_view group = salt.substr(0, 4);
    salt.remove_prefix(group.size());
    std::uint32_t value = 0;
    std::uint32_t bits = 0;
    for (char c : group) {
      const std::uint32_t v = Atoi64(c);
      if (v > 63) return false;
      value |= v << bits;
      bits += 6;
    }
    if (bits < 12) return false;
    const std::uint32_t whole = bits / 8;
    if ((value >> (whole * 8)) != 0) return false;
    bytes += whole;
  }
  return bytes <= kMaxSaltBytes;
}

bool ParametersTaken(const TPasswordSetting& s) {
  if (s.Flavor != kClassic && s.Flavor != kWriteOnce && s.Flavor != kReadWrite) return false;
  if (s.Flavor == kClassic && s.T != 0) return false;
  if (s.NLog2 < 2 || s.NLog2 > 63 || s.R < 1 || s.P < 1) return false;
  if (static_cast<std::uint64_t>(s.R) * s.P >= (1u << 30)) return false;
  // The memory must be addressable: 128 * r * N bytes.
  if (s.NLog2 >= 64 - 7 || (std::uint64_t{1} << s.NLog2) > std::numeric_limits<std::size_t>::max() / 128 / s.R) {
    return false;
  }
  if (s.Flavor == kReadWrite && ((std::uint64_t{1} << s.NLog2) / s.P) <= 3) return false;
  return true;
}

}  // namespace

std::optional<TPasswordSetting> ParsePasswordSetting(std::string_view setting) {
  if (setting.substr(0, 3) != "$y$") return std::nullopt;
  std::string_view text = setting.substr(3);
  TPasswordSetting s;
  const auto flavor = DecodeNumber(text, 0);
  const auto nLog2 = flavor ? DecodeNumber(text, 1) : std::nullopt;
  const auto r = nLog2 ? DecodeNumber(text, 1) : std::nullopt;
  if (!r) return std::nullopt;
  s.Flavor = *flavor;
  s.NLog2 = *nLog2;
  s.R = *r;
  if (!text.empty() && text.front() != '$') {
    const auto have = DecodeNumber(text, 1);
    // Hash upgrades and a ROM the method refuses here: no ROM is given to it.
    if (!have || (*have & (kHaveG | kHaveRom)) != 0) return std::nullopt;
    if (*have & kHaveP) {
      const auto p = DecodeNumber(text, 2);
      if (!p) return std::nullopt;
      s.P = *p;
    }
    if (*have & kHaveT) {
      const auto t = DecodeNumber(text, 1);
      if (!t) return std::nullopt;
      s.T = *t;
    }
  }
  if (text.empty() || text.front() != '$') return std::nullopt;
  text.remove_prefix(1);
  if (text.empty() || text.back() != '$') return std::nullopt;
  text.remove_suffix(1);
  if (text.find('$') != std::string_view::npos || !SaltDecodes(text)) return std::nullopt;
  if (!ParametersTaken(s)) return std::nullopt;
  return s;
}

double PasswordSettingWork(const TPasswordSetting& setting) {
  // The read-write flavor passes its memory 4/3 times, scrypt's flavors
  // twice; each extra pass adds at most as much again.
  const double passes = (setting.Flavor == kReadWrite ? 4.0 / 3.0 : 2.0) * (1.0 + setting.T);
  return std::ldexp(1.0, static_cast<int>(setting.NLog2)) * setting.R * setting.P * passes;
}

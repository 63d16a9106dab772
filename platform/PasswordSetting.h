#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The parameter field and salt of a stored password form
// ("$y$<parameters>$<salt>$..."), read from the text alone as the hashing
// method reads them, so that whether a form can be hashed, and what it
// costs, is known without running the hash.
struct TPasswordSetting {
  std::uint32_t Flavor = 0;  // 0 classic, 1 write-once, 47 the read-write default
  std::uint32_t NLog2 = 0;   // memory blocks: 2^NLog2
  std::uint32_t R = 0;       // block size in 128-byte units
  std::uint32_t P = 1;       // parallel lanes
  std::uint32_t T = 0;       // extra passes
};

// The parameters when the method would take them with this salt; none for a
// field it refuses (an unknown flavor, hash upgrades, a ROM, values out of
// range, a malformed salt). `setting` runs from the "$y$" to the "$" before
// the hash part.
std::optional<TPasswordSetting> ParsePasswordSetting(std::string_view setting);

// Work of a hash under these parameters, in 128-byte blocks passed over
// (an upper bound where extra passes are asked for).
double PasswordSettingWork(const TPasswordSetting& setting);

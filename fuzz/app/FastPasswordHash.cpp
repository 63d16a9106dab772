// Linked into the targets that merge settings in place of the system's
// yescrypt, whose cost is the point in use and a waste under a fuzzer: a
// cheap hash with the same shape, a salt of "$y$" and crypt characters
// followed by a hash part of the full 43 crypt characters. What the merge does with the stored
// form is under test, not the hash.
#include <crypt.h>

#include <cstdint>
#include <cstring>

namespace {
constexpr char kCryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
}

extern "C" char* crypt_gensalt_rn(const char*, unsigned long, const char*, int, char* output, int size) {
  constexpr char salt[] = "$y$j9T$fuzzsalt";
  if (size < static_cast<int>(sizeof salt)) return nullptr;
  std::memcpy(output, salt, sizeof salt);
  return output;
}

extern "C" char* crypt_r(const char* phrase, const char* setting, struct crypt_data* data) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char* c = phrase; *c != 0; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
  char* out = reinterpret_cast<char*>(data);
  const std::size_t saltLength = std::strlen(setting) < 15 ? std::strlen(setting) : 15;
  std::memcpy(out, setting, saltLength);
  out[saltLength] = '$';
  for (int i = 0; i < 43; ++i) out[saltLength + 1 + i] = kCryptAlphabet[(h >> (6 * (i % 10))) & 63];
  out[saltLength + 44] = 0;
  return out;
}

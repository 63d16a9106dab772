/*
 * String helpers for splitting tokens, trimming blanks, padding and cutting text, plus Latin-1
 * German text handling: upper-casing umlauts and folding text to ASCII name bytes. Trimming
 * removes only the space character, not tabs. The trim functions change their argument in place
 * and also return the result.
 */
#include <cstring>

#include "utilities/Tools.h"

namespace {

// These are the Latin-1 byte values of the umlauts and of the sharp s.
constexpr unsigned char kLatin1_ae = 228, kLatin1_oe = 246, kLatin1_ue = 252;
constexpr unsigned char kLatin1_AE = 196, kLatin1_OE = 214, kLatin1_UE = 220, kLatin1_sz = 223;

void RemoveLeadingBlanks(std::string& S) {
  const std::size_t first = S.find_first_not_of(' ');
  S.erase(0, first == std::string::npos ? S.size() : first);
}

void RemoveTrailingBlanks(std::string& S) {
  const std::size_t last = S.find_last_not_of(' ');
  S.erase(last == std::string::npos ? 0 : last + 1);
}

// Name bytes are ASCII letters, digits, '-', '_' and '~'.
bool IsNameByte(unsigned char c) {
  return c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
         c == '~';
}

}  // namespace

// Token gets the text before the first Separator and Source keeps the rest: for Source "a, b" and
// ",", Token is "a", Source is " b", and the result is true. Without a separator, or with an empty
// one, the whole Source becomes Token. An empty Source leaves Token as it was.
bool SplitToken(const std::string& Separator, std::string& Source, std::string& Token, bool TrimToken,
                bool ClearSourceWhenMissing) {
  const std::size_t at = Separator.empty() ? std::string::npos : Source.find(Separator);
  bool found = false;
  if (at != std::string::npos) {
    Token = Source.substr(0, at);
    Source.erase(0, at + Separator.size());
    found = true;
  } else if (!Source.empty()) {
    Token = Source;
    if (ClearSourceWhenMissing) Source.clear();
  }
  if (TrimToken) {
    RemoveLeadingBlanks(Token);
    RemoveTrailingBlanks(Token);
  }
  return found;
}

// GetToken and SplitTokenTrim take the same path: the token is trimmed and Source is cleared when
// no separator is found.
bool GetToken(const std::string& Separator, std::string& Source, std::string& Token) {
  return SplitToken(Separator, Source, Token, true, true);
}

bool SplitTokenTrim(const std::string& Separator, std::string& Source, std::string& Token) {
  return SplitToken(Separator, Source, Token, true, true);
}

std::string TrimLeadingSpaces(std::string& S) {
  RemoveLeadingBlanks(S);
  return S;
}

std::string TrimTrailingSpaces(std::string& S) {
  RemoveTrailingBlanks(S);
  return S;
}

std::string TrimSpaces(std::string& S) {
  RemoveTrailingBlanks(S);
  RemoveLeadingBlanks(S);
  return S;
}

std::string PadRight(const std::string& S, std::int32_t Width) {
  std::string padded = S;
  if (Width > 0 && padded.size() < static_cast<std::size_t>(Width)) padded.resize(static_cast<std::size_t>(Width), ' ');
  return padded;
}

std::string PadToWidth(const std::string& S, char Fill, std::int32_t Width, bool LeftAligned) {
  if (Width <= 0) return {};
  const std::size_t width = static_cast<std::size_t>(Width);
  // Longer text is cut to Width: "12345" at width 3 gives "123" when left-aligned and "345"
  // otherwise.
  if (S.size() >= width) return LeftAligned ? S.substr(0, width) : S.substr(S.size() - width);
  const std::string filling(width - S.size(), Fill);
  return LeftAligned ? S + filling : filling + S;
}

std::string LeftStr(const std::string& S, std::int32_t Count) {
  if (Count < 0) return {};
  // substr limits the count to the string's length.
  return S.substr(0, static_cast<std::size_t>(Count));
}

std::string StripPrefix(const std::string& S, const std::string& Prefix) {
  if (!Prefix.empty() && S.compare(0, Prefix.size(), Prefix) == 0) return S.substr(Prefix.size());
  return S;
}

char* StrNewCopy(const char* S) {
  if (S == nullptr) return nullptr;
  const std::size_t length = std::strlen(S);
  // The caller owns the array and releases it with delete[].
  char* copy = new char[length + 1];
  std::memcpy(copy, S, length + 1);
  return copy;
}

std::string UpperCaseDE(const std::string& S) {
  std::string upper = S;
  for (char& ch : upper) {
    const auto c = static_cast<unsigned char>(ch);
    // The sharp s has no single-byte capital in Latin-1 and stays unchanged.
    if (c >= 'a' && c <= 'z') ch = static_cast<char>(c - 'a' + 'A');
    else if (c == kLatin1_ae) ch = static_cast<char>(kLatin1_AE);
    else if (c == kLatin1_oe) ch = static_cast<char>(kLatin1_OE);
    else if (c == kLatin1_ue) ch = static_cast<char>(kLatin1_UE);
  }
  return upper;
}

// Every byte other than name bytes, umlauts and the sharp s is dropped: Latin-1 "Größe 2" becomes
// "Groesse2".
std::string FoldToAscii(const std::string& S) {
  std::string folded;
  for (char ch : S) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsNameByte(c)) folded += ch;
    else if (c == kLatin1_AE) folded += "AE";
    else if (c == kLatin1_UE) folded += "UE";
    else if (c == kLatin1_OE) folded += "OE";
    else if (c == kLatin1_ae) folded += "ae";
    else if (c == kLatin1_ue) folded += "ue";
    else if (c == kLatin1_oe) folded += "oe";
    else if (c == kLatin1_sz) folded += "ss";
  }
  return folded;
}

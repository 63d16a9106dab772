/*
 * Tests the text helpers in utilities/Tools.h: token splitting with optional trimming and
 * clearing, blank trimming, padding and cutting to a width, prefix stripping, C-string copying,
 * and German upper-casing and ASCII folding of Latin-1 bytes. Most tests run a table of cases in a
 * loop, with SCOPED_TRACE naming the failing input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "utilities/Tools.h"

namespace {

// One SplitToken case: found is the expected return value, token the expected token, and rest what
// source must hold afterwards.
struct TSplitCase {
  std::string separator, source;
  bool trim, clearWhenMissing;
  bool found;
  std::string token, rest;
};

TEST(SplitToken, SplitsBeforeTheFirstSeparator) {
  // When the separator is missing, the token gets the whole source and the source stays, unless
  // clearWhenMissing empties it. Trimming removes spaces only, so tabs survive.
  const TSplitCase cases[] = {
      {";", "a;b;c", false, false, true, "a", "b;c"},
      {"::", "key::value::x", false, false, true, "key", "value::x"},
      {";", ";b", false, false, true, "", "b"},
      {";", "abc", false, false, false, "abc", "abc"},
      {";", "abc", false, true, false, "abc", ""},
      {";", "  x  ;y", true, false, true, "x", "y"},
      {";", "  x  ", true, true, false, "x", ""},
      {"", "a;b", false, false, false, "a;b", "a;b"},  // an empty separator occurs nowhere
      {";", "\tx\t;", true, false, true, "\tx\t", ""},  // a tab is no blank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("source \"" + c.source + "\" separator \"" + c.separator + "\"");
    std::string source = c.source;
    // Starting the token as "old" shows that every case overwrites it, even when nothing is found.
    std::string token = "old";
    EXPECT_EQ(SplitToken(c.separator, source, token, c.trim, c.clearWhenMissing), c.found);
    EXPECT_EQ(token, c.token);
    EXPECT_EQ(source, c.rest);
  }
}

// With an empty source the token is not replaced, yet trim still applies to the value it already
// holds.
TEST(SplitToken, EmptySourceLeavesTheTokenButStillTrimsIt) {
  std::string source;
  std::string token = "  kept  ";
  EXPECT_FALSE(SplitToken(";", source, token, false, true));
  EXPECT_EQ(token, "  kept  ");
  EXPECT_FALSE(SplitToken(";", source, token, true, true));
  EXPECT_EQ(token, "kept");
}

TEST(SplitToken, GetTokenAndSplitTokenTrimTrimAndClear) {
  // Both three-argument forms trim and clear: " a , b " gives "a" with source " b ", then no comma
  // is left, so the call returns false, gives "b" and empties the source.
  for (auto split : {&GetToken, &SplitTokenTrim}) {
    std::string source = " a , b ";
    std::string token;
    EXPECT_TRUE(split(",", source, token));
    EXPECT_EQ(token, "a");
    EXPECT_FALSE(split(",", source, token));
    EXPECT_EQ(token, "b");
    EXPECT_EQ(source, "");
  }
}

// Each trim works in place and also returns the result; only the space character counts as a
// blank.
TEST(TrimSpaces, RemovesBlanksOnlyAndReturnsTheText) {
  const struct {
    std::string text, leading, trailing, both;
  } cases[] = {
      {"  a b  ", "a b  ", "  a b", "a b"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::string s = c.text;
    EXPECT_EQ(TrimLeadingSpaces(s), c.leading);
    EXPECT_EQ(s, c.leading);
    s = c.text;
    EXPECT_EQ(TrimTrailingSpaces(s), c.trailing);
    s = c.text;
    EXPECT_EQ(TrimSpaces(s), c.both);
    EXPECT_EQ(s, c.both);
  }
}

// With true the start of the text is kept and the fill goes on the right; with false the end is
// kept and the fill goes on the left: "abcdef" at width 3 gives "abc" or "def". A width of zero or
// less gives an empty string.
TEST(PadToWidth, CutsOrFillsOnTheChosenSide) {
  const struct {
    std::string text;
    char fill;
    int width;
    std::string left, right;
  } cases[] = {
      {"abcdef", ' ', 3, "abc", "def"},
      {"ab", '*', 4, "ab**", "**ab"},
      {"abc", '*', 3, "abc", "abc"},
      {"abc", '*', 0, "", ""},
      {"abc", '*', -2, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.width));
    EXPECT_EQ(PadToWidth(c.text, c.fill, c.width, true), c.left);
    EXPECT_EQ(PadToWidth(c.text, c.fill, c.width, false), c.right);
  }
}

// PadRight only lengthens and never cuts; LeftStr clamps its count to 0 and to the length;
// StripPrefix changes the text only when the whole prefix is there.
TEST(WidthsAndPrefixes, PadRightLeftStrStripPrefix) {
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  EXPECT_EQ(PadRight("abcd", 2), "abcd");
  EXPECT_EQ(PadRight("ab", -1), "ab");
  EXPECT_EQ(LeftStr("abcdef", 2), "ab");
  EXPECT_EQ(LeftStr("ab", 5), "ab");
  EXPECT_EQ(LeftStr("ab", 0), "");
  EXPECT_EQ(LeftStr("ab", -1), "");
  EXPECT_EQ(StripPrefix("last_kx.ini", "last_"), "kx.ini");
  EXPECT_EQ(StripPrefix("kx.ini", "last_"), "kx.ini");
  EXPECT_EQ(StripPrefix("kx.ini", ""), "kx.ini");
  EXPECT_EQ(StripPrefix("la", "last_"), "la");
}

// The copy is held by unique_ptr<char[]>, so the caller owns it and releases it with delete[]; a
// null source gives null, not a new buffer.
TEST(StrNewCopy, CopiesWithTheTerminatorAndKeepsNull) {
  EXPECT_EQ(StrNewCopy(nullptr), nullptr);
  const char original[] = "Kraft";
  std::unique_ptr<char[]> copy(StrNewCopy(original));
  ASSERT_NE(copy.get(), original);
  EXPECT_STREQ(copy.get(), "Kraft");
  std::unique_ptr<char[]> empty(StrNewCopy(""));
  EXPECT_EQ(empty[0], '\0');
}

// Only a-z and the three Latin-1 lowercase umlauts are raised; the sharp s has no single-byte
// capital and stays.
TEST(UpperCaseDE, FoldsAsciiAndLatin1UmlautsOnly) {
  EXPECT_EQ(UpperCaseDE("abc xyz 09"), "ABC XYZ 09");
  EXPECT_EQ(UpperCaseDE("\xE4\xF6\xFC"), "\xC4\xD6\xDC");
  EXPECT_EQ(UpperCaseDE("\xDF"), "\xDF");
  // UTF-8 forms of the umlauts are two ordinary bytes
  EXPECT_EQ(UpperCaseDE("\xC3\xA4\xC3\xB6\xC3\xBC"), "\xC3\xA4\xC3\xB6\xC3\xBC");
}

// Letters, digits, '-', '_' and '~' are kept, other ASCII is dropped, and umlauts and sharp s are
// spelled out. Literals are split before "e" because a hex escape would otherwise swallow it as
// another digit.
TEST(FoldToAscii, KeepsNameBytesAndSpellsOutLatin1Letters) {
  const struct {
    std::string text, folded;
  } cases[] = {
      {"Gr\xF6\xDF" "e 1.5", "Groesse15"},
      {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "AEOEUEaeoeuess"},
      {"a-b_c~d!e/f", "a-b_c~def"},
      {"Gr\xC3\xB6\xC3\x9F" "e", "Gre"},  // UTF-8 bytes are dropped
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FoldToAscii(c.text), c.folded);
}

}  // namespace

/*
 * Checks that TTextLines splits text into lines exactly as TStringList does, whether it is given
 * the whole text, set by SetText, counted with CountLines or appended in pieces. It also checks
 * that SplitTextLines hands back each line with its own end. The rule under test is that CR LF, LF
 * and a lone CR each end one line, and that no empty line follows a final break. Further cases
 * cover the count limit, lines added verbatim, and range-checked indexing that raises EListError.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/LineEnds.h"
#include "platform/ListError.h"
#include "platform/StringList.h"
#include "platform/TextLines.h"

namespace {

struct TSplitCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Lines;
};

// Lets gtest name a failing case by its Name instead of dumping its bytes.
void PrintTo(const TSplitCase& c, std::ostream* os) { *os << c.Name; }

class TextLinesSplit : public testing::TestWithParam<TSplitCase> {};

TEST_P(TextLinesSplit, AsAStringListSplitsTheText) {
  const TSplitCase& c = GetParam();
  TStringList list;
  list.SetText(c.Text);
  // This is checked first, so a wrong expected list shows up as a fault in the table before
  // TTextLines is judged.
  ASSERT_EQ(list.Lines(), c.Lines) << "the table itself disagrees with the string list";
  const TTextLines taken{std::string(c.Text)};
  EXPECT_EQ(taken.Lines(), c.Lines);
  TTextLines set;
  set.SetText(c.Text);
  EXPECT_EQ(set.Lines(), c.Lines);
  // A limit of 100 lies above every case, so the count is exact.
  EXPECT_EQ(TTextLines::CountLines(c.Text, 100), static_cast<std::int64_t>(c.Lines.size()));
}

// A text that arrives in pieces, cut at every place (two cuts), splits as
// the whole text does: a CR LF cut between its bytes stays one break.
TEST_P(TextLinesSplit, InPiecesAsTheWholeText) {
  const TSplitCase& c = GetParam();
  const std::size_t n = c.Text.size();
  // Every pair of cuts with first <= second is tried, empty pieces included. For the six bytes of
  // "a\r\nb\r\n" that makes 28 splits, some of them falling between CR and LF.
  for (std::size_t first = 0; first <= n; ++first) {
    for (std::size_t second = first; second <= n; ++second) {
      TTextLines pieces;
      pieces.ReservePieces(n, n + 1);
      pieces.AppendPiece(c.Text.substr(0, first));
      pieces.AppendPiece(c.Text.substr(first, second - first));
      pieces.AppendPiece(c.Text.substr(second));
      pieces.FinishPieces();
      EXPECT_EQ(pieces.Lines(), c.Lines) << "cut at " << first << " and " << second;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLinesSplit,
    testing::Values(TSplitCase{"Empty", "", {}}, TSplitCase{"OneWithoutBreak", "a", {"a"}},
                    TSplitCase{"NoLineAfterTheLastBreak", "a\n", {"a"}},
                    TSplitCase{"CRLFIsOneBreak", "a\r\nb\r\n", {"a", "b"}},
                    TSplitCase{"CRAlone", "a\rb\r", {"a", "b"}},
                    TSplitCase{"LFThenCRAreTwo", "a\n\rb", {"a", "", "b"}},
                    TSplitCase{"EmptyLines", "\n\n\n", {"", "", ""}},
                    TSplitCase{"EmptyCRLFLines", "\r\n\r\n", {"", ""}},
                    TSplitCase{"CRAtTheVeryEnd", "a\r\nb\r", {"a", "b"}},
                    TSplitCase{"TabsAndBlanksStay", " 1\t2 \t\n", {" 1\t2 \t"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The one line-end rule, with each line's own end as the INI class and the
// password hiding write it back.
struct TEndsCase {
  const char* Name;
  std::string Text;
  std::vector<std::pair<std::string, std::string>> Lines;  // text, end
};

void PrintTo(const TEndsCase& c, std::ostream* os) { *os << c.Name; }

class LineEndsSplit : public testing::TestWithParam<TEndsCase> {};

TEST_P(LineEndsSplit, EachLineKeepsItsOwnEnd) {
  const TEndsCase& c = GetParam();
  std::vector<std::pair<std::string, std::string>> lines;
  std::string joined;
  for (const TTextLine& line : SplitTextLines(c.Text)) {
    lines.emplace_back(line.Text, line.End);
    joined += std::string(line.Text) + std::string(line.End);
  }
  EXPECT_EQ(lines, c.Lines);
  // The text and end of every line, joined back together, give the input byte for byte.
  EXPECT_EQ(joined, c.Text) << "nothing is lost between the lines";
  TStringList list;
  list.SetText(c.Text);
  ASSERT_EQ(list.Count(), static_cast<int>(c.Lines.size())) << "the string list splits the same way";
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list[i], c.Lines[static_cast<std::size_t>(i)].first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineEndsSplit,
    testing::Values(TEndsCase{"Empty", "", {}}, TEndsCase{"NoEnd", "a", {{"a", ""}}},
                    TEndsCase{"LF", "a\nb\n", {{"a", "\n"}, {"b", "\n"}}},
                    TEndsCase{"CRLF", "a\r\nb\r\n", {{"a", "\r\n"}, {"b", "\r\n"}}},
                    TEndsCase{"LoneCR", "[A]\rx=1\r", {{"[A]", "\r"}, {"x=1", "\r"}}},
                    TEndsCase{"MixedPerLine", "a\r\nb\nc\rd", {{"a", "\r\n"}, {"b", "\n"}, {"c", "\r"}, {"d", ""}}},
                    TEndsCase{"CRThenCRLF", "a\r\r\n", {{"a", "\r"}, {"", "\r\n"}}},
                    TEndsCase{"LFThenCR", "\n\r", {{"", "\n"}, {"", "\r"}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TextLines, CountingStopsOneBeyondTheLimit) {
  const std::string text(1000, '\n');
  // 1000 breaks make 1000 lines. With a limit of 10, counting stops at 11, one beyond the limit,
  // while limits of 999 and 1000 both reach the true 1000.
  EXPECT_EQ(TTextLines::CountLines(text, 10), 11);
  EXPECT_EQ(TTextLines::CountLines(text, 999), 1000);
  EXPECT_EQ(TTextLines::CountLines(text, 1000), 1000);
}

TEST(TextLines, AnAddedLineComesBackAsItWasEvenWithABreakInside) {
  TTextLines lines;
  lines.Add("header");
  // A line added with a CR inside is stored as one line, not split.
  lines.Add("1\t2\r");
  lines.Add("");
  EXPECT_EQ(lines.Lines(), (std::vector<std::string>{"header", "1\t2\r", ""}));
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}

TEST(TextLines, AnIndexOutOfRangeThrowsTheListError) {
  const TTextLines lines{std::string("a\nb\n")};
  EXPECT_EQ(lines[1], "b");
  // Both ends of the range are checked: index 2 of two lines raises, and so does -1.
  EXPECT_THROW(lines[2], EListError);
  EXPECT_THROW(lines[-1], EListError);
}

}  // namespace

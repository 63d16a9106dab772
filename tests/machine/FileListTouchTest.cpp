/*
 * Drives the touch scrolling of a file list through press, motion and release. StartListTouch
 * records the press point and the top index, FollowListTouch turns each pointer position into a
 * new top index clamped to the list, and ListTouchIsTap judges the release. The tables show 20 px
 * per entry, a tap only while the pointer stays within 9 px on both axes, and a drag that stays a
 * drag once it has begun.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/machine/FileListTouch.h"

namespace {

struct TTouchCase {
  const char* name;
  int entries;
  int startTop;
  int pressX, pressY;
  std::vector<std::pair<int, int>> moves;  // pointer positions after the press
  int topAfter;
  bool tap;
};

class FileListTouchScrolling : public ::testing::TestWithParam<TTouchCase> {};

TEST_P(FileListTouchScrolling, TopIndexAndTapAfterTheMoves) {
  const TTouchCase& c = GetParam();
  TFileListTouchState state;
  // The press comes first, because FollowListTouch measures every later position from the point
  // and top index stored here.
  StartListTouch(state, c.pressX, c.pressY, c.startTop);
  int top = c.startTop;
  // Each call gets the top index the previous one returned, yet the result follows the distance
  // from the press: 300 to 100 is 200 px, ten entries.
  for (const auto& [x, y] : c.moves) top = FollowListTouch(state, x, y, c.entries, top);
  EXPECT_EQ(top, c.topAfter);
  // The finger leaves where it last was.
  const auto [releaseX, releaseY] = c.moves.empty() ? std::pair{c.pressX, c.pressY} : c.moves.back();
  EXPECT_EQ(ListTouchIsTap(state, releaseX, releaseY), c.tap);
}

// Worked rows: 20 px down from top index 5 gives 4, 30 px up is one and a half entries and gives
// 2, and a far drag stops at 11 for 12 entries going up and at 0 going down.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileListTouchScrolling,
    ::testing::Values(
        TTouchCase{"NoMoveIsATap", 30, 4, 50, 200, {}, 4, true},
        TTouchCase{"NinePixelJitterIsATap", 30, 4, 50, 200, {{51, 195}, {50, 191}, {55, 209}, {50, 200}}, 4, true},
        TTouchCase{"TwoHundredPixelsUpMoveTenEntries", 30, 0, 50, 300, {{50, 250}, {50, 180}, {50, 100}}, 10, false},
        TTouchCase{"TwentyPixelsDownMoveOneEntryBack", 30, 5, 50, 100, {{50, 120}}, 4, false},
        TTouchCase{"TenPixelsAtTheTopIsADragThoughNothingMoved", 30, 0, 50, 100, {{50, 110}}, 0, false},
        TTouchCase{"DragThatReturnsIsStillADrag", 30, 3, 50, 100, {{50, 60}, {50, 100}}, 3, false},
        TTouchCase{"ListThatFitsNeverTaps", 1, 0, 50, 100, {{50, 40}}, 0, false},
        TTouchCase{"SidewaysIsADrag", 30, 2, 50, 100, {{62, 101}}, 2, false},
        TTouchCase{"FarUpStopsAtTheLastEntry", 12, 0, 50, 900, {{50, -2000}}, 11, false},
        TTouchCase{"FarDownStopsAtTheFirstEntry", 12, 6, 50, 0, {{50, 3000}}, 0, false},
        TTouchCase{"EmptyListStaysAtZero", 0, 0, 50, 300, {{50, 100}}, 0, false},
        // 30 px is one and a half entries: the half goes to the even neighbour.
        TTouchCase{"HalfEntryRoundsToEven", 30, 0, 50, 300, {{50, 270}}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A second press must clear the drag left by the first, so an unmoved release is a tap again and
// the scroll start index takes the new 5.
TEST(FileListTouch, ANewPressStartsAfresh) {
  TFileListTouchState state;
  StartListTouch(state, 0, 0, 0);
  FollowListTouch(state, 0, -100, 30, 0);
  ASSERT_FALSE(ListTouchIsTap(state, 0, -100));
  StartListTouch(state, 0, 0, 5);
  EXPECT_TRUE(ListTouchIsTap(state, 0, 0));
  EXPECT_EQ(state.ScrollStartTopIndex, 5);
}

struct TReleaseCase {
  const char* name;
  int releaseX, releaseY;  // the press was at (50, 200)
  bool tap;
};

class FileListRelease : public ::testing::TestWithParam<TReleaseCase> {};

// Press and release with no motion event between them.
TEST_P(FileListRelease, IsJudgedByItsOwnPosition) {
  const TReleaseCase& c = GetParam();
  TFileListTouchState state;
  StartListTouch(state, 50, 200, 4);
  // Press and release without a motion event: 9 px in any direction is still a tap, and 10 px is
  // not.
  EXPECT_EQ(ListTouchIsTap(state, c.releaseX, c.releaseY), c.tap);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileListRelease,
                         ::testing::Values(TReleaseCase{"WherePressed", 50, 200, true},
                                           TReleaseCase{"NinePixelsDown", 50, 209, true},
                                           TReleaseCase{"NinePixelsLeft", 41, 200, true},
                                           TReleaseCase{"TenPixelsDown", 50, 210, false},
                                           TReleaseCase{"TenPixelsUp", 50, 190, false},
                                           TReleaseCase{"TenPixelsRight", 60, 200, false},
                                           TReleaseCase{"FarAway", 400, 900, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

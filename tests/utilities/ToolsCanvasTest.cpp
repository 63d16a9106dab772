/*
 * Draws into a 100 x 100 bitmap and checks pixels: a blue pen and a red solid brush let the ring
 * routines' fills, outlines and untouched white be told apart. The ring, half-ring and 3D-ring
 * routines are checked for degenerate sizes, which halves they fill, and that pen and brush are
 * restored afterwards. Angled text must leave the font's orientation unchanged. A second fixture
 * places a string grid on a form over a virtual event loop to test cell lookup from screen points
 * and copying canvases and controls to the clipboard.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/VirtualEventLoop.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Forms.h"
#include "utilities/ToolsCanvas.h"

namespace {

// Pixels read back as RGB values, and the tests expect a new bitmap to be this white all over.
constexpr TColor kWhite = 0xFFFFFF;

class ToolsCanvasTest : public ::testing::Test {
 protected:
  // Red fill and blue outline are distinct, so each pixel shows which part of a shape drew it.
  ToolsCanvasTest() {
    canvas.Pen.Color = clBlue;
    canvas.Brush.Color = clRed;
    canvas.Brush.Style = bsSolid;
  }

  // Adds the predicate's bool result, 0 or 1, over every pixel.
  int Count(const std::function<bool(TColor)>& match) const {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) n += match(bitmap.Pixel(x, y));
    return n;
  }
  int CountOf(TColor color) const {
    // Pixels hold RGB values, so the colour constant is converted before it is compared.
    return Count([&](TColor c) { return c == ColorToRGB(color); });
  }
  // Mostly the pen's blue: smoothed outlines are never exactly the pen colour.
  int CountBluish() const {
    // Blue must exceed 128 and beat red and green by more than 64 each, which also catches the
    // blended edge pixels of a smoothed outline.
    return Count([](TColor c) { return Blue(c) > 128 && Blue(c) > Red(c) + 64 && Blue(c) > Green(c) + 64; });
  }
  // True only when all 10000 pixels are still white.
  bool Untouched() const { return CountOf(kWhite) == bitmap.Width() * bitmap.Height(); }
  TColor At(int x, int y) const { return bitmap.Pixel(x, y); }
  // White again, with the red brush.
  void Clear() {
    canvas.Brush.Color = clWhite;
    // Fills the whole bitmap white, then puts the red brush back so that later fills are red
    // again.
    canvas.FillRect(Rect(0, 0, 100, 100));
    canvas.Brush.Color = clRed;
  }

  TBitmap bitmap{100, 100};
  // Declared after bitmap, so the reference binds to an already constructed bitmap; swapping the
  // two members would break that.
  TCanvas& canvas = bitmap.Canvas();
};

TEST_F(ToolsCanvasTest, ARingWithoutSizeDrawsNothing) {
  struct Case {
    int rx, ry, rxi, ryi;
  };
  // Cases in order: inner x half-axis larger than the outer one, outer y of 0, outer x of 0, inner
  // y larger than the outer one; none of them may draw.
  for (const Case& c : {Case{20, 30, 25, 10}, Case{40, 0, 0, 0}, Case{0, 30, 0, 0}, Case{40, 20, 10, 25}}) {
    FillEllipseRing(canvas, 50, 50, c.rx, c.ry, c.rxi, c.ryi);
    FillEllipseRingHalves(canvas, 50, 50, c.rx, c.ry, c.rxi, c.ryi, true, false, false);
    EXPECT_TRUE(Untouched()) << c.rx << " " << c.ry << " " << c.rxi << " " << c.ryi;
  }
}

TEST_F(ToolsCanvasTest, ARingFillsBetweenItsEllipsesInTheBrushColourAndRestoresThePen) {
  // Ring at (50, 50) with outer half-axes 40, 30 and inner 20, 15: (20, 50) lies 30 left of
  // centre, between 20 and 40, and (50, 22) lies 28 above, between 15 and 30.
  FillEllipseRing(canvas, 50, 50, 40, 30, 20, 15);
  EXPECT_EQ(At(20, 50), ColorToRGB(clRed));  // left part of the ring
  EXPECT_EQ(At(80, 50), ColorToRGB(clRed));
  EXPECT_EQ(At(50, 22), ColorToRGB(clRed));  // a cap row
  EXPECT_EQ(At(50, 78), ColorToRGB(clRed));  // its mirror
  EXPECT_EQ(At(50, 50), kWhite);             // the hole
  EXPECT_EQ(At(50, 5), kWhite);              // outside
  // No blue anywhere: the ring is filled without an outline, and the pen colour and brush style
  // are back afterwards.
  EXPECT_EQ(CountOf(clBlue), 0);
  EXPECT_EQ(canvas.Pen.Color, clBlue);
  EXPECT_EQ(canvas.Brush.Style, bsSolid);
}

TEST_F(ToolsCanvasTest, AnInnerHalfAxisOfZeroDrawsTheWholeEllipseWithPenAndBrush) {
  // With an inner y half-axis of 0 the half flags no longer matter: the whole ellipse is filled
  // and outlined.
  FillEllipseRingHalves(canvas, 50, 50, 40, 30, 20, 0, true, false, false);
  EXPECT_EQ(At(50, 50), ColorToRGB(clRed));
  EXPECT_EQ(At(80, 50), ColorToRGB(clRed));  // the right half too
  EXPECT_GT(CountBluish(), 0);               // outlined with the pen
}

// The swap flag exchanges left and right before the halves are chosen, so left with swap draws
// only the right half.
TEST_F(ToolsCanvasTest, HalvesAreChosenAfterTheSwap) {
  struct Case {
    bool left, right, swap;
    bool leftDrawn, rightDrawn;
  };
  const Case cases[] = {
      {true, false, false, true, false}, {true, false, true, false, true}, {false, true, false, false, true},
      {true, true, true, true, true},    {false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << c.right << c.swap);
    Clear();
    FillEllipseRingHalves(canvas, 50, 50, 40, 30, 20, 15, c.left, c.right, c.swap);
    EXPECT_EQ(At(20, 50) == ColorToRGB(clRed), c.leftDrawn);
    EXPECT_EQ(At(80, 50) == ColorToRGB(clRed), c.rightDrawn);
    EXPECT_EQ(At(40, 22) == ColorToRGB(clRed), c.leftDrawn);  // left half of a cap row
    EXPECT_EQ(At(60, 22) == ColorToRGB(clRed), c.rightDrawn);
  }
}

TEST_F(ToolsCanvasTest, ARing3DWithoutSizeDrawsOnlyItsEndFaces) {
  // An outer y half-axis of 0 gives a ring with no area, and the depth of 5 adds nothing either.
  FillEllipseRing3D(canvas, 50, 50, 40, 0, 0, 0, 5, true, true, false, false, clGreen);
  EXPECT_TRUE(Untouched());

  // With x half-axis 0 and depth 5, only the red end face between cx - 5 and cx remains, and no
  // green side strip is drawn.
  FillEllipseRing3D(canvas, 50, 50, 0, 10, 0, 0, 5, true, true, false, false, clGreen);
  EXPECT_EQ(At(47, 50), ColorToRGB(clRed));  // inside (45, 40)-(50, 60)
  EXPECT_EQ(At(47, 35), kWhite);
  EXPECT_EQ(At(52, 50), kWhite);
  EXPECT_EQ(CountOf(clGreen), 0);

  // An inner half-axis of 0 with ry = 1: the cap row past the centre has no
  // half-width and is left out.
  FillEllipseRing3D(canvas, 50, 50, 10, 1, 0, 0, 3, true, true, false, true, clGreen);
  // Pen and brush colours are restored even after this degenerate call.
  EXPECT_EQ(canvas.Pen.Color, clBlue);
  EXPECT_EQ(canvas.Brush.Color, clRed);
  EXPECT_EQ(At(50, 60), kWhite);
}

TEST_F(ToolsCanvasTest, ARing3DHasSideStripsOnlyWithADepth) {
  // A depth of 0 gives no green strip; the ring is still filled and all canvas state comes back.
  FillEllipseRing3D(canvas, 50, 50, 40, 30, 20, 15, 0, true, true, false, false, clGreen);
  EXPECT_EQ(CountOf(clGreen), 0);
  EXPECT_EQ(At(20, 50), ColorToRGB(clRed));
  EXPECT_EQ(canvas.Pen.Color, clBlue);
  EXPECT_EQ(canvas.Brush.Color, clRed);
  EXPECT_EQ(canvas.Brush.Style, bsSolid);

  Clear();
  FillEllipseRing3D(canvas, 50, 50, 40, 30, 20, 15, 5, true, true, false, true, clGreen);
  // The outer edge lies at x 10, so with depth 5 the strip covers x 5 to 10 and x 7 falls inside
  // it.
  EXPECT_EQ(At(7, 50), ColorToRGB(clGreen));  // the strip left of the outer edge
  EXPECT_GT(CountBluish(), 0);                 // outlines
  // The hatched end face (45, 20)-(50, 35) over the green strip: lines in
  // the pen colour, not a fill.
  int hatch = 0, ground = 0;
  for (int y = 22; y < 34; ++y)
    for (int x = 46; x < 49; ++x) (Green(At(x, y)) > Blue(At(x, y)) ? ground : hatch)++;
  EXPECT_GT(hatch, 0);
  EXPECT_GT(ground, 0);
}

TEST_F(ToolsCanvasTest, TextAtAnAngleLeavesTheCanvasFontAsItWas) {
  canvas.Font.SetColor(clBlack);
  // "MMMMM" is drawn from (50, 90) at 900; the bounding box of the non-white pixels must then be
  // taller than wide and end no lower than y 90.
  TextOutAngle(canvas, 50, 90, 900, "MMMMM");
  EXPECT_EQ(canvas.Font.Orientation(), 0);
  int top = 100, bottom = -1, left = 100, right = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (At(x, y) != kWhite) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  EXPECT_GT(bottom - top, right - left);  // turned upright
  EXPECT_LE(bottom, 90);

  // Unlike TextOutAngle, SetFontAngle leaves the new orientation on the font.
  SetFontAngle(canvas, 450);
  EXPECT_EQ(canvas.Font.Orientation(), 450);
}

// Valid means Right > Left and Bottom > Top; negative coordinates are allowed.
TEST(ToolsRectTest, ARectangleIsValidOnlyWithWidthAndHeight) {
  struct Case {
    TRect r;
    bool valid;
  };
  const Case cases[] = {{Rect(0, 0, 1, 1), true},   {Rect(5, 5, 5, 10), false}, {Rect(5, 5, 10, 5), false},
                        {Rect(10, 0, 5, 5), false}, {Rect(-5, -5, -1, -1), true}};
  for (const Case& c : cases) EXPECT_EQ(RectIsValid(c.r), c.valid);
}

class ToolsFormTest : public ::testing::Test {
 protected:
  ToolsFormTest() {
    // Form at screen (100, 50), grid at (10, 20) inside it, 3 columns by 2 rows of 64 x 24 pixels;
    // the clipboard is emptied so that no picture from an earlier test remains.
    form->SetBounds(100, 50, 400, 300);
    grid->SetParent(form);
    grid->SetBounds(10, 20, 300, 200);
    grid->SetColCount(3);
    grid->SetRowCount(2);
    grid->SetDefaultColWidth(64);
    grid->SetDefaultRowHeight(24);
    Clipboard().Clear();
  }

  TVirtualEventLoop loop;
  TComponent root{loop};
  TForm* form = new TForm(&root);
  TStringGrid* grid = new TStringGrid(form);
};

TEST_F(ToolsFormTest, GridCellAtPointCountsColumnsAndRowsFromTheFirst) {
  struct Case {
    int x, y;
    int column, row;
  };
  // Grid x 0 lies in no column, x 1 to 64 is column 0 and 65 starts column 1; rows break the same
  // way at 24 and 25. Points past the end give the last column or row, points before the start
  // give -1.
  const Case cases[] = {{0, 10, -1, 0},   {1, 10, 0, 0},   {64, 10, 0, 0},  {65, 10, 1, 0},
                        {1000, 10, 2, 0}, {10, 1000, 0, 1}, {10, 0, 0, -1},  {10, 24, 0, 0},  {10, 25, 0, 1},
                        {-20, -20, -1, -1}};
  for (const Case& c : cases) {
    // 99 is outside the grid, so each case shows that both outputs were written.
    int column = 99, row = 99;
    // The point is in screen coordinates: form left 100 plus grid left 10 plus the grid-relative
    // x.
    GridCellAtPoint(*grid, {100 + 10 + c.x, 50 + 20 + c.y}, column, row);
    EXPECT_EQ(column, c.column) << c.x;
    EXPECT_EQ(row, c.row) << c.y;
  }
}

TEST_F(ToolsFormTest, ARectangleOfACanvasGoesToTheClipboard) {
  TBitmap source(200, 100);
  source.Canvas().SetPixel(10, 20, clNavy);
  source.Canvas().SetPixel(109, 69, clGreen);
  // Right and bottom are exclusive: (10, 20)-(110, 70) is 100 x 50, and source (109, 69) lands at
  // (99, 49).
  CopyRectToClipboard(source.Canvas(), 10, 20, 110, 70);
  ASSERT_TRUE(Clipboard().HasPicture());
  const TBitmap& picture = *Clipboard().Picture();
  EXPECT_EQ(picture.Width(), 100);
  EXPECT_EQ(picture.Height(), 50);
  EXPECT_EQ(picture.Pixel(0, 0), ColorToRGB(clNavy));
  EXPECT_EQ(picture.Pixel(99, 49), ColorToRGB(clGreen));
}

TEST_F(ToolsFormTest, AnEmptyOrInvertedRectanglePutsNothingOnTheClipboard) {
  TBitmap source(200, 100);
  // Zero width, zero height, right before left and bottom above top: none of them yields a
  // picture.
  for (TRect r : {Rect(10, 20, 10, 70), Rect(10, 20, 110, 20), Rect(110, 20, 10, 70), Rect(10, 70, 110, 20)}) {
    CopyRectToClipboard(source.Canvas(), r.Left, r.Top, r.Right, r.Bottom);
    EXPECT_FALSE(Clipboard().HasPicture());
  }
}

TEST_F(ToolsFormTest, AControlPaintsItselfOntoTheClipboard) {
  grid->SetCells(1, 1, "x");
  // The clipboard picture has the control's size and matches the grid's own PaintTo output at the
  // sampled pixels.
  ControlToBitmap(*grid);
  ASSERT_TRUE(Clipboard().HasPicture());
  EXPECT_EQ(Clipboard().Picture()->Width(), 300);
  EXPECT_EQ(Clipboard().Picture()->Height(), 200);
  TBitmap painted(300, 200);
  grid->PaintTo(painted.Canvas(), 0, 0);
  for (auto [x, y] : {std::pair{2, 2}, {70, 30}, {150, 150}})
    EXPECT_EQ(Clipboard().Picture()->Pixel(x, y), painted.Pixel(x, y));

  // Emptied first, so that HasPicture below refers to the form snapshot only.
  Clipboard().Clear();
  ControlSnapshot(*form);
  ASSERT_TRUE(Clipboard().HasPicture());
  EXPECT_EQ(Clipboard().Picture()->Width(), 400);
}

}  // namespace

/*
 * Checks the drawing layer pixel by pixel: canvas primitives with exclusive right and bottom
 * edges, shapes that do not join to earlier text, and text turned by the font orientation. It also
 * covers copying and saving bitmaps, and a form painting its controls in their places while
 * leaving hidden ones out and clipping to the repaint area and to each parent. System colors are
 * compared through ColorToRGB, plain colors directly.
 */
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "platform/ui/GraphicControls.h"
#include "tests/platform/ui/UiFixture.h"

namespace {

using RenderTest = UiFixture;

// Turns a system color such as clBtnFace into the RGB value that painted pixels hold.
TColor Rgb(TColor c) { return ColorToRGB(c); }

TEST_F(RenderTest, CanvasPrimitivesHitTheirPixels) {
  TBitmap image(100, 100);
  TCanvas& canvas = image.Canvas();
  canvas.Pen = TPen{clRed, 1, psSolid};
  canvas.Brush = TBrush{clLime, bsSolid};
  // The rectangle 10,10,30,20 covers x 10..29 and y 10..19, outline on its edges and brush inside.
  // 30,20 keeps the bitmap's white.
  canvas.Rectangle(10, 10, 30, 20);
  EXPECT_EQ(image.Pixel(10, 10), clRed) << "outline on the first pixel";
  EXPECT_EQ(image.Pixel(29, 19), clRed) << "and on the last inside";
  EXPECT_EQ(image.Pixel(30, 20), clWhite) << "right and bottom are exclusive";
  EXPECT_EQ(image.Pixel(20, 15), clLime);

  canvas.Pen.Style = psClear;
  canvas.Brush.Color = clBlue;
  // With the pen clear, only the brush paints. 41,41 lies in the bounding box's corner but outside
  // the circle.
  canvas.Ellipse(40, 40, 80, 80);
  EXPECT_EQ(image.Pixel(60, 60), clBlue);
  EXPECT_EQ(image.Pixel(41, 41), clWhite) << "the corner stays outside";

  canvas.Brush.Color = clYellow;
  // The pie's box 0,50,40,90 centres it at 20,70. Its start radial points at 40,70 to the right,
  // and its end radial at 20,50 upwards.
  canvas.Pie(0, 50, 40, 90, 40, 70, 20, 50);  // from 3 o'clock counter-clockwise to 12
  EXPECT_EQ(image.Pixel(28, 62), clYellow) << "upper right quarter";
  EXPECT_EQ(image.Pixel(12, 78), clWhite) << "lower left quarter";

  canvas.Pen = TPen{clBlack, 1, psSolid};
  canvas.MoveTo(0, 95);
  canvas.LineTo(50, 95);
  EXPECT_EQ(image.Pixel(25, 95), clBlack);
  // LineTo leaves the pen position at its end point.
  EXPECT_EQ(canvas.PenPos(), (TPoint{50, 95}));
}

TEST_F(RenderTest, ShapesAfterTextStartTheirOwnOutline) {
  TBitmap image(100, 100);
  TCanvas& canvas = image.Canvas();
  canvas.Brush.Style = bsClear;
  canvas.TextOut(0, 0, "x");
  canvas.Ellipse(60, 60, 80, 80);
  canvas.Arc(60, 10, 80, 30, 80, 20, 70, 10);
  // The diagonal 15..54 lies between the text at the origin and the ellipse at 60, so any ink
  // there would be a line joining them.
  for (int i = 15; i < 55; ++i) EXPECT_EQ(image.Pixel(i, i), clWhite) << "no line from the text to the ellipse at " << i;
  EXPECT_EQ(image.Pixel(40, 15), clWhite) << "nor to the arc";
}

TEST_F(RenderTest, TextCanBeTurnedByTheFontEscapement) {
  TBitmap image(120, 120);
  TCanvas& canvas = image.Canvas();
  canvas.Brush.Style = bsClear;
  canvas.Font.SetHeight(-20);
  const TPoint size = canvas.TextExtent("MMMM");
  EXPECT_GT(size.X, size.Y);
  canvas.Font.SetOrientation(900);  // a quarter turn counter-clockwise: upwards
  canvas.TextOut(40, 110, "MMMM");
  int inkAbove = 0, inkRight = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      if (Red(image.Pixel(x, y)) < 100) {
        // Ink higher than half the text's length above the baseline shows the text runs upward.
        // Ink right of 40 plus the text height plus 2 would mean it was drawn sideways.
        if (y < 110 - size.X / 2) ++inkAbove;
        if (x > 40 + size.Y + 2) ++inkRight;
      }
  EXPECT_GT(inkAbove, 20);
  EXPECT_EQ(inkRight, 0);
}

TEST_F(RenderTest, CopyRectAndBitmapFilesKeepThePixels) {
  TBitmap image(40, 40);
  image.Canvas().Brush.Color = clMaroon;
  image.Canvas().FillRect(Rect(0, 0, 20, 20));
  // Copies the top-left quarter onto the bottom-right quarter of the same canvas.
  image.Canvas().CopyRect(Rect(20, 20, 40, 40), image.Canvas(), Rect(0, 0, 20, 20));
  EXPECT_EQ(image.Pixel(30, 30), clMaroon);
  // The PNG round trip goes through the temp directory, and the file is removed before the checks.
  // Loading a missing path must throw std::runtime_error.
  const std::string path = (std::filesystem::temp_directory_path() / "kx_render_roundtrip.png").string();
  image.SaveToFile(path);
  TBitmap loaded;
  loaded.LoadFromFile(path);
  std::remove(path.c_str());
  EXPECT_EQ(loaded.Width(), 40);
  EXPECT_EQ(loaded.Pixel(30, 30), clMaroon);
  EXPECT_EQ(loaded.Pixel(30, 5), clWhite);
  EXPECT_THROW(loaded.LoadFromFile("/nonexistent/glyph.bmp"), std::runtime_error);
}

TEST_F(RenderTest, FormRendersItsControlsAtTheirDesignPlaces) {
  form->SetColor(clBtnFace);
  form->Font().SetName("Noto Mono");
  form->Font().SetHeight(-13);
  auto* panel = Add<TPanel>(form, 10, 10, 100, 30);
  panel->SetColor(clLime);
  panel->SetCaption("Test");
  auto* shape = Add<TPanel>(form, 200, 10, 60, 60);
  shape->SetBevelOuter(bvNone);
  auto* triangle = new TShape(form);
  triangle->SetParent(shape);
  triangle->SetBounds(4, 15, 12, 12);
  triangle->SetShape(stTriangleRight);
  triangle->Brush().Color = clMaroon;
  auto* hidden = Add<TPanel>(form, 300, 10, 50, 50);
  hidden->SetColor(clRed);
  hidden->Hide();
  auto* edit = Add<TEdit>(form, 10, 100, 120, 23);
  edit->SetText("12.5");
  auto* box = Add<TCheckBox>(form, 10, 140, 120, 20);
  box->SetChecked(true);
  auto* glyphButton = Add<TBitBtn>(form, 150, 100, 120, 70);
  glyphButton->Glyph().SetSize(20, 20);
  glyphButton->Glyph().Canvas().Brush.Color = clFuchsia;  // the bottom left pixel: transparent
  glyphButton->Glyph().Canvas().FillRect(Rect(0, 0, 20, 20));
  glyphButton->Glyph().Canvas().Brush.Color = clRed;
  glyphButton->Glyph().Canvas().Ellipse(2, 2, 18, 18);
  glyphButton->SetCaption("Start");

  TBitmap image(form->Width(), form->Height());
  form->PaintForm(image.Canvas());
  // The painted form is saved to the artefact directory for inspection.
  image.SaveToFile(std::string(KX_ARTEFACT_DIR) + "/controls.png");

  EXPECT_EQ(image.Pixel(5, 5), Rgb(clBtnFace));
  EXPECT_EQ(image.Pixel(10, 10), Rgb(clBtnHighlight)) << "raised bevel of the panel";
  EXPECT_EQ(image.Pixel(15, 35), Rgb(clLime));
  // The triangle sits at 4,15 inside the panel at 200,10, so it covers form y 25..37 from x 204.
  // 205,31 lies near its left edge, and 214,26 in the upper-right corner a right-pointing triangle
  // leaves empty.
  EXPECT_EQ(image.Pixel(200 + 5, 10 + 21), clMaroon) << "triangle near its left edge";
  EXPECT_EQ(image.Pixel(200 + 14, 10 + 16), Rgb(clBtnFace)) << "but not in its upper right corner";
  EXPECT_EQ(image.Pixel(320, 30), Rgb(clBtnFace)) << "hidden controls are not drawn";
  EXPECT_EQ(image.Pixel(125, 110), clWhite) << "edit background";
  int ink = 0;
  // Counts dark pixels, with a red channel below 100, where the edit's text is drawn.
  for (int x = 14; x < 60; ++x)
    for (int y = 104; y < 120; ++y) ink += Red(image.Pixel(x, y)) < 100;
  EXPECT_GT(ink, 10) << "the edit's text";
  int red = 0, fuchsia = 0;
  // Counts glyph pixels across the whole button. Red must appear and fuchsia must not, since the
  // glyph's background color is left out.
  for (int x = 150; x < 270; ++x)
    for (int y = 100; y < 170; ++y) {
      red += image.Pixel(x, y) == clRed;
      fuchsia += image.Pixel(x, y) == clFuchsia;
    }
  EXPECT_GT(red, 50) << "glyph drawn";
  EXPECT_EQ(fuchsia, 0) << "glyph background left out";
}

TEST_F(RenderTest, ARepaintOfPartOfTheFormPaintsOnlyTheControlsThere) {
  auto* inside = Add<TPanel>(form, 0, 0, 50, 50);
  auto* outside = Add<TPanel>(form, 200, 200, 50, 50);
  int insidePaints = 0, outsidePaints = 0;
  inside->OnPaint = [&](TObject*) { ++insidePaints; };
  outside->OnPaint = [&](TObject*) { ++outsidePaints; };
  TBitmap image(form->Width(), form->Height());
  image.Canvas().SaveState();
  // Clipped to the top-left 100x100, the repaint overlaps the first panel but not the one at
  // 200,200, so only the first panel's OnPaint runs.
  image.Canvas().TranslateAndClip(0, 0, 100, 100);  // the area to repaint
  form->PaintForm(image.Canvas());
  image.Canvas().RestoreState();
  EXPECT_EQ(insidePaints, 1);
  EXPECT_EQ(outsidePaints, 0);
}

TEST_F(RenderTest, ChildrenAreClippedToTheirParent) {
  auto* panel = Add<TPanel>(form, 10, 10, 50, 50);
  panel->SetBevelOuter(bvNone);
  // The child at 30,30 in the panel at 10,10 starts at form 40,40. The panel ends at 60, so 50,50
  // is navy and 70,70 is cut off.
  auto* child = Add<TPanel>(panel, 30, 30, 100, 100);
  child->SetBevelOuter(bvNone);
  child->SetColor(clNavy);
  TBitmap image(form->Width(), form->Height());
  form->PaintForm(image.Canvas());
  EXPECT_EQ(image.Pixel(50, 50), clNavy);
  EXPECT_NE(image.Pixel(70, 70), clNavy);
}

}  // namespace

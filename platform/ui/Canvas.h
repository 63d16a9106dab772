#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

class TBitmap;

// Drawing surface of a control or a bitmap, coordinates in pixels with the
// origin at the top left of the control. The same canvas type draws on the
// screen and off screen, so a rendering can be checked pixel by pixel.
class TCanvas {
 public:
  struct TBackend;  // the drawing context behind the canvas (private to the layer)

  explicit TCanvas(std::unique_ptr<TBackend> backend);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;
  TFont Font;

  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Line(int x1, int y1, int x2, int y2);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);

  // Outline with Pen, filled with Brush; right and bottom are exclusive.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry);
  void FillRect(const TRect& r);  // Brush only
  void FrameRect(const TRect& r);  // one pixel in the Brush colour
  void Ellipse(int x1, int y1, int x2, int y2);
  // Arc of the ellipse in the box, from the angle of (sx,sy) counter-clockwise
  // to that of (ex,ey), both seen from the centre.
  void Arc(int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey);
  // Arc by angles in 1/16 degree: start counter-clockwise from 3 o'clock, length.
  void Arc16(int x1, int y1, int x2, int y2, int startAngle16, int angleLength16);
  // Closed wedge of the ellipse, outlined with Pen and filled with Brush.
  void Pie(int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey);

  // Text with its top left at (x, y), turned by Font.Orientation; with a
  // solid Brush the text cell is filled first.
  void TextOut(int x, int y, const std::string& text);
  // Text clipped to r, drawn at (x, y).
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  int TextWidth(const std::string& text);
  int TextHeight(const std::string& text);
  TPoint TextExtent(const std::string& text);

  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const TRect& dest, const TBitmap& bitmap);
  // Copies a rectangle of another canvas (or of this one) into dest, scaled.
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);

  TColor Pixel(int x, int y);  // clNone where the canvas keeps no pixels
  void SetPixel(int x, int y, TColor color);

  // Drawing state of the layer: moves the origin and narrows the clipping
  // for a child control; Restore undoes the last Save.
  void SaveState();
  void RestoreState();
  void TranslateAndClip(int dx, int dy, int width, int height);
  // Nothing drawn now would reach the surface (outside the area to repaint).
  bool ClipIsEmpty() const;

  TBackend& Backend() { return *backend_; }

 private:
  std::unique_ptr<TBackend> backend_;
  TPoint penPos_;
};

enum TPixelFormat { pfDevice, pf24bit, pf32bit };

// Off-screen image: an offscreen surface with its canvas. Glyphs load from
// PNG or BMP files; renderings save as PNG.
class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetSize(int width, int height);  // clears to white
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  TPixelFormat PixelFormat() const { return pf32bit; }
  void SetPixelFormat(TPixelFormat) {}

  // Pixels whose colour is TransparentColor are left out when the bitmap is
  // drawn as a glyph.
  bool Transparent = false;
  TColor TransparentColor = clNone;

  TCanvas& Canvas() { return *canvas_; }

  void LoadFromFile(const std::string& fileName);  // throws on failure
  void SaveToFile(const std::string& fileName) const;  // PNG; throws on failure
  void Assign(const TBitmap& other);

  TColor Pixel(int x, int y) const;

  struct TSurface;
  TSurface& Surface() const { return *surface_; }

 private:
  void Recreate(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<TSurface> surface_;
  std::unique_ptr<TCanvas> canvas_;
};

// Whether the renderer has a font of this family (not a stand-in for it).
bool FontFamilyInstalled(const std::string& family);

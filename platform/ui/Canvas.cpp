/*
 * Draws with Cairo and lays out text with Pango behind TCanvas and TBitmap. Each canvas works
 * through its backend's single cairo_t. Shapes are built as paths in pixel coordinates and then
 * filled with Brush and stroked with Pen, with odd pen widths moved onto pixel centres. A bitmap
 * is an ARGB32 image surface that owns a canvas drawing on it, and it rebuilds both whenever its
 * size changes. SaveState, TranslateAndClip and RestoreState push and pop the Cairo state, so
 * children draw in their own coordinates and clipping.
 */
#include "platform/ui/Canvas.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/ui/CairoBackend.h"

// Passes the colour through ColorToRGB and scales each 0–255 channel to Cairo's 0–1 range, so 255
// becomes 1.0.
void SetSourceColor(cairo_t* cr, TColor color) {
  const TColor rgb = ColorToRGB(color);
  cairo_set_source_rgb(cr, Red(rgb) / 255.0, Green(rgb) / 255.0, Blue(rgb) / 255.0);
}

TCanvas::TBackend::TBackend(cairo_t* context, bool owned) : cr(context), ownsContext(owned) {}

// Frees the cached font descriptions and the shared layout. The context is destroyed only when the
// backend was told it owns it.
TCanvas::TBackend::~TBackend() {
  for (auto& entry : fonts) pango_font_description_free(entry.second);
  if (layout != nullptr) g_object_unref(layout);
  if (ownsContext) cairo_destroy(cr);
}

// Returns one PangoLayout that every call reuses, so a caller must finish with it before the next
// text call. When the layout already exists it is updated to the context's current transform.
PangoLayout* TCanvas::TBackend::LayoutFor(const TFont& font, const std::string& text) {
  if (layout == nullptr) layout = pango_cairo_create_layout(cr);
  else pango_cairo_update_layout(cr, layout);
  // Font descriptions are cached by family, pixel height and style, so each distinct font is built
  // only once per backend.
  const auto key = std::make_tuple(font.Name(), font.PixelHeight(), font.Style());
  auto found = fonts.find(key);
  if (found == fonts.end()) {
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.Name().c_str());
    // The size is absolute pixels in Pango units, so a 12-pixel font is set as 12 × PANGO_SCALE.
    pango_font_description_set_absolute_size(description, font.PixelHeight() * PANGO_SCALE);
    pango_font_description_set_weight(description, (font.Style() & fsBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, (font.Style() & fsItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    found = fonts.emplace(key, description).first;
  }
  pango_layout_set_font_description(layout, found->second);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  // A fresh attribute list replaces the previous one, so underline or strike-out from an earlier
  // call never carries over to text without it.
  PangoAttrList* attributes = pango_attr_list_new();
  if (font.Style() & fsUnderline) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.Style() & fsStrikeOut) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

namespace {

// One-pixel lines sit on pixel centres.
constexpr double Half = 0.5;

// Odd widths are shifted half a pixel so the stroke covers whole pixels. A 1-pixel line at x=3 is
// drawn at 3.5 and fills column 3 exactly.
double PenOffset(const TPen& pen) { return (pen.Width % 2 == 1) ? Half : 0.0; }

// A clear style or a zero width means no outline at all.
bool Strokes(const TPen& pen) { return pen.Style != psClear && pen.Width > 0; }

// Widths below 1 are drawn as 1. A style other than dash or dot clears any dash left from an
// earlier pen.
void ApplyPen(cairo_t* cr, const TPen& pen) {
  SetSourceColor(cr, pen.Color);
  cairo_set_line_width(cr, std::max(1, pen.Width));
  static const double dash[] = {6.0, 3.0};
  static const double dot[] = {1.0, 2.0};
  switch (pen.Style) {
    case psDash: cairo_set_dash(cr, dash, 2, 0); break;
    case psDot: cairo_set_dash(cr, dot, 2, 0); break;
    default: cairo_set_dash(cr, nullptr, 0, 0); break;
  }
}

// Fills the current path with the brush, outlines it with the pen, and
// leaves no path behind.
void FillAndStrokePath(cairo_t* cr, const TBrush& brush, const TPen& pen) {
  // cairo_fill_preserve keeps the path, so the outline can still be stroked after the fill.
  if (brush.Style == bsSolid) {
    SetSourceColor(cr, brush.Color);
    cairo_fill_preserve(cr);
  }
  if (Strokes(pen)) {
    ApplyPen(cr, pen);
    cairo_stroke(cr);
  }
  // Clears the path even when neither fill nor stroke ran, so it cannot leak into the next shape.
  cairo_new_path(cr);
}

// Boxes with no width or height add nothing. The unit circle is scaled into the box, and restoring
// the state keeps the path while dropping the scale.
void EllipsePath(cairo_t* cr, double x1, double y1, double x2, double y2) {
  const double w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x1 + w / 2, y1 + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  // Starting a new sub-path avoids a joining line from any current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr);
}

// Angle of a point seen from the centre of the box, counter-clockwise from
// 3 o'clock on the screen, in the ellipse's own unit circle.
double PointAngle(double x1, double y1, double x2, double y2, int px, int py) {
  // Radii are at least 1 so a flat box does not divide by zero. The y difference is negated
  // because screen y grows downward; in box (0,0,100,50), point (50,0) gives atan2(1,0) = π/2,
  // which is 12 o'clock.
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::max(1.0, (x2 - x1) / 2), ry = std::max(1.0, (y2 - y1) / 2);
  return std::atan2(-(py - cy) / ry, (px - cx) / rx);
}

// Path of the arc counter-clockwise from angle a1 to angle a2 (radians,
// counter-clockwise from 3 o'clock on the screen).
void ArcPath(cairo_t* cr, double x1, double y1, double x2, double y2, double a1, double a2, bool fromCentre) {
  const double w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x1 + w / 2, y1 + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  // A wedge starts at the centre and is closed back to it, and a bare arc starts a separate
  // sub-path.
  if (fromCentre) cairo_move_to(cr, 0, 0);
  else cairo_new_sub_path(cr);
  // Cairo's angles run clockwise on the screen.
  cairo_arc_negative(cr, 0, 0, 1, -a1, -a2);
  if (fromCentre) cairo_close_path(cr);
  cairo_restore(cr);
}

cairo_surface_t* SurfaceOf(TCanvas& canvas) { return cairo_get_target(canvas.Backend().cr); }

// Paints a whole surface of width x height pixels stretched onto dest.
void PaintScaled(cairo_t* cr, const TRect& dest, cairo_surface_t* surface, int width, int height) {
  // The clip keeps the scaled source inside dest. A 16×16 surface drawn into a 32×32 rectangle is
  // scaled by 2 in each direction.
  cairo_save(cr);
  cairo_rectangle(cr, dest.Left, dest.Top, dest.Width(), dest.Height());
  cairo_clip(cr);
  cairo_translate(cr, dest.Left, dest.Top);
  cairo_scale(cr, static_cast<double>(dest.Width()) / width, static_cast<double>(dest.Height()) / height);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

// A new canvas starts with a white brush and black text.
TCanvas::TCanvas(std::unique_ptr<TBackend> backend) : backend_(std::move(backend)) {
  Brush.Color = clWhite;
  Font.SetColor(clBlack);
}

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  Line(penPos_.X, penPos_.Y, x, y);
  penPos_ = {x, y};
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
  if (!Strokes(Pen)) return;
  cairo_t* cr = backend_->cr;
  // Example: (5,2)→(5,6) with width 1 fills rows 2–5, and (5,6)→(5,2) fills rows 3–6. A width of 3
  // uses across=1, so it covers columns 4–6 around x.
  if ((x1 == x2 || y1 == y2) && Pen.Style == psSolid) {
    // Straight solid lines cover whole pixels: the first one, not the last.
    const int w = std::max(1, Pen.Width), across = (w - 1) / 2;
    SetSourceColor(cr, Pen.Color);
    // A zero-length line matches neither branch, so the fill has an empty path and draws nothing.
    if (x1 == x2 && y1 != y2) {
      const int top = y2 > y1 ? y1 : y2 + 1;
      cairo_rectangle(cr, x1 - across, top, w, std::abs(y2 - y1));
    } else if (y1 == y2 && x1 != x2) {
      const int left = x2 > x1 ? x1 : x2 + 1;
      cairo_rectangle(cr, left, y1 - across, std::abs(x2 - x1), w);
    }
    cairo_fill(cr);
    penPos_ = {x2, y2};
    return;
  }
  const double o = PenOffset(Pen);
  ApplyPen(cr, Pen);
  // Butt caps end the line at its end points instead of extending it by half the width.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_move_to(cr, x1 + o, y1 + o);
  cairo_line_to(cr, x2 + o, y2 + o);
  cairo_stroke(cr);
  penPos_ = {x2, y2};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  // Fewer than two points draw nothing, and the path is only stroked, never filled.
  if (points.size() < 2 || !Strokes(Pen)) return;
  cairo_t* cr = backend_->cr;
  const double o = PenOffset(Pen);
  ApplyPen(cr, Pen);
  cairo_move_to(cr, points[0].X + o, points[0].Y + o);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].X + o, points[i].Y + o);
  cairo_stroke(cr);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  // Two points give a closed path that is only a line. It is then outlined and filled like any
  // polygon.
  if (points.size() < 2) return;
  cairo_t* cr = backend_->cr;
  const double o = PenOffset(Pen);
  cairo_move_to(cr, points[0].X + o, points[0].Y + o);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].X + o, points[i].Y + o);
  cairo_close_path(cr);
  FillAndStrokePath(cr, Brush, Pen);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  cairo_t* cr = backend_->cr;
  // Swapping the corners lets callers pass them in any order.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (Brush.Style == bsSolid) {
    SetSourceColor(cr, Brush.Color);
    cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1);
    cairo_fill(cr);
  }
  if (Strokes(Pen)) {
    // The outline is inset by half the pen width so it lies inside the box. With width 1 and x
    // from 0 to 10, the stroke runs at 0.5 to 9.5 and covers columns 0–9, leaving the right edge
    // exclusive.
    const double inset = Pen.Width / 2.0;
    ApplyPen(cr, Pen);
    cairo_rectangle(cr, x1 + inset, y1 + inset, x2 - x1 - 2 * inset, y2 - y1 - 2 * inset);
    cairo_stroke(cr);
  }
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) {
  cairo_t* cr = backend_->cr;
  const double inset = Strokes(Pen) ? Pen.Width / 2.0 : 0.0;
  const double l = x1 + inset, t = y1 + inset, r = x2 - inset, b = y2 - inset;
  // rx and ry are full corner widths, so they are halved into radii and limited to half the inset
  // box.
  const double ax = std::min(rx / 2.0, (r - l) / 2), ay = std::min(ry / 2.0, (b - t) / 2);
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero radius is raised to 0.01 so the scale never becomes zero, which would make Cairo's
    // matrix non-invertible.
    cairo_scale(cr, std::max(ax, 0.01), std::max(ay, 0.01));
    cairo_arc(cr, 0, 0, 1, from, from + std::numbers::pi / 2);
    cairo_restore(cr);
  };
  cairo_new_path(cr);
  // The corners run clockwise on the screen: top right, bottom right, bottom left, top left. Each
  // arc joins the previous one with a straight edge.
  corner(r - ax, t + ay, -std::numbers::pi / 2);
  corner(r - ax, b - ay, 0);
  corner(l + ax, b - ay, std::numbers::pi / 2);
  corner(l + ax, t + ay, std::numbers::pi);
  cairo_close_path(cr);
  FillAndStrokePath(cr, Brush, Pen);
}

// Uses the brush colour even when Brush.Style is clear.
void TCanvas::FillRect(const TRect& r) {
  cairo_t* cr = backend_->cr;
  SetSourceColor(cr, Brush.Color);
  cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_fill(cr);
}

void TCanvas::FrameRect(const TRect& r) {
  cairo_t* cr = backend_->cr;
  SetSourceColor(cr, Brush.Color);
  cairo_set_line_width(cr, 1);
  cairo_set_dash(cr, nullptr, 0, 0);
  // The half-pixel offset and the one-pixel shrink put the line on the first and last pixel rows
  // and columns of r.
  cairo_rectangle(cr, r.Left + Half, r.Top + Half, r.Width() - 1, r.Height() - 1);
  cairo_stroke(cr);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  cairo_t* cr = backend_->cr;
  // The box is inset only when there is an outline, so a clear pen fills the full box.
  const double inset = Strokes(Pen) ? Pen.Width / 2.0 : 0.0;
  EllipsePath(cr, x1 + inset, y1 + inset, x2 - inset, y2 - inset);
  FillAndStrokePath(cr, Brush, Pen);
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) {
  if (!Strokes(Pen)) return;
  cairo_t* cr = backend_->cr;
  const double a1 = PointAngle(x1, y1, x2, y2, sx, sy);
  double a2 = PointAngle(x1, y1, x2, y2, ex, ey);
  // Forcing a2 above a1 makes the sweep always counter-clockwise. When start and end give the same
  // angle, the arc is the whole ellipse.
  if (a2 <= a1) a2 += 2 * std::numbers::pi;
  const double inset = Pen.Width / 2.0;
  cairo_new_path(cr);
  ArcPath(cr, x1 + inset, y1 + inset, x2 - inset, y2 - inset, a1, a2, false);
  ApplyPen(cr, Pen);
  cairo_stroke(cr);
}

void TCanvas::Arc16(int x1, int y1, int x2, int y2, int startAngle16, int angleLength16) {
  if (!Strokes(Pen) || angleLength16 == 0) return;
  cairo_t* cr = backend_->cr;
  // 1/16 degrees become radians, so 1440 is 90° or π/2. A positive length sweeps counter-clockwise
  // on the screen, and a negative one clockwise.
  const double a1 = startAngle16 / 16.0 * std::numbers::pi / 180.0;
  const double a2 = (startAngle16 + angleLength16) / 16.0 * std::numbers::pi / 180.0;
  const double inset = Pen.Width / 2.0;
  cairo_new_path(cr);
  const double w = x2 - x1 - 2 * inset, h = y2 - y1 - 2 * inset;
  // A box smaller than the pen draws nothing.
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x1 + inset + w / 2, y1 + inset + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  if (angleLength16 > 0) cairo_arc_negative(cr, 0, 0, 1, -a1, -a2);
  else cairo_arc(cr, 0, 0, 1, -a1, -a2);
  cairo_restore(cr);
  ApplyPen(cr, Pen);
  cairo_stroke(cr);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int sx, int sy, int ex, int ey) {
  cairo_t* cr = backend_->cr;
  // Uses the same angle rules as Arc, with the wedge closed through the centre and filled.
  const double a1 = PointAngle(x1, y1, x2, y2, sx, sy);
  double a2 = PointAngle(x1, y1, x2, y2, ex, ey);
  if (a2 <= a1) a2 += 2 * std::numbers::pi;
  const double inset = Strokes(Pen) ? Pen.Width / 2.0 : 0.0;
  cairo_new_path(cr);
  ArcPath(cr, x1 + inset, y1 + inset, x2 - inset, y2 - inset, a1, a2, true);
  FillAndStrokePath(cr, Brush, Pen);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  cairo_t* cr = backend_->cr;
  PangoLayout* layout = backend_->LayoutFor(Font, text);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Orientation is in tenths of a degree counter-clockwise on the screen, so 900 turns the text
  // 90° up. The background cell and the text turn together.
  if (Font.Orientation() != 0) cairo_rotate(cr, -Font.Orientation() / 10.0 * std::numbers::pi / 180.0);
  if (Brush.Style == bsSolid) {
    SetSourceColor(cr, Brush.Color);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
  }
  SetSourceColor(cr, Font.Color());
  cairo_move_to(cr, 0, 0);
  // Pango must pick up the translation and rotation before showing the layout.
  pango_cairo_update_layout(cr, layout);
  pango_cairo_show_layout(cr, layout);
  cairo_new_path(cr);  // the path is no part of the saved state
  cairo_restore(cr);
  // The pen advances by the unrotated width along x, even for turned text.
  penPos_ = {x + w, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  cairo_t* cr = backend_->cr;
  // Save and restore bracket the clip so it ends with this call. TextOut's own save sits inside
  // it.
  cairo_save(cr);
  cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
  cairo_clip(cr);
  TextOut(x, y, text);
  cairo_restore(cr);
}

TPoint TCanvas::TextExtent(const std::string& text) {
  // Empty text is measured as a space so the height is still one line, and its width is reported
  // as 0.
  PangoLayout* layout = backend_->LayoutFor(Font, text.empty() ? std::string(" ") : text);
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  return {text.empty() ? 0 : w, h};
}

int TCanvas::TextWidth(const std::string& text) { return TextExtent(text).X; }
int TCanvas::TextHeight(const std::string& text) { return TextExtent(text).Y; }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  cairo_t* cr = backend_->cr;
  cairo_surface_t* source = bitmap.Surface().surface;
  cairo_surface_t* masked = nullptr;
  if (bitmap.Transparent) {
    // Leave out the pixels of the transparent colour (default: the bottom
    // left pixel, as glyphs are drawn).
    const TColor key = bitmap.TransparentColor == clNone ? bitmap.Pixel(0, bitmap.Height() - 1)
                                                         : ColorToRGB(bitmap.TransparentColor);
    masked = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height());
    // The surface is flushed before reading its raw memory, and mark_dirty tells Cairo the copy
    // was changed directly.
    cairo_surface_flush(source);
    const unsigned char* from = cairo_image_surface_get_data(source);
    unsigned char* to = cairo_image_surface_get_data(masked);
    const int fromStride = cairo_image_surface_get_stride(source), toStride = cairo_image_surface_get_stride(masked);
    for (int row = 0; row < bitmap.Height(); ++row) {
      // ARGB32 pixels are native 32-bit words with red in bits 16–23, green in 8–15 and blue in
      // 0–7.
      const auto* in = reinterpret_cast<const std::uint32_t*>(from + row * fromStride);
      auto* out = reinterpret_cast<std::uint32_t*>(to + row * toStride);
      for (int col = 0; col < bitmap.Width(); ++col) {
        const std::uint32_t argb = in[col];
        const TColor c = RGBToColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        out[col] = (c == key) ? 0u : argb;
      }
    }
    cairo_surface_mark_dirty(masked);
    source = masked;
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, source, x, y);
  cairo_rectangle(cr, x, y, bitmap.Width(), bitmap.Height());
  cairo_fill(cr);
  cairo_restore(cr);
  // The masked copy exists only for this draw.
  if (masked != nullptr) cairo_surface_destroy(masked);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
  // An empty bitmap or an empty destination draws nothing.
  if (bitmap.Empty() || dest.Width() <= 0 || dest.Height() <= 0) return;
  PaintScaled(backend_->cr, dest, bitmap.Surface().surface, bitmap.Width(), bitmap.Height());
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (dest.Width() <= 0 || dest.Height() <= 0 || sourceRect.Width() <= 0 || sourceRect.Height() <= 0) return;
  // Copy the source area first, so that a copy within one canvas reads the
  // old pixels.
  double sx = sourceRect.Left, sy = sourceRect.Top;
  // The source corner is turned into surface pixels through the source canvas's current transform,
  // so it still works inside a translated child.
  cairo_user_to_device(source.backend_->cr, &sx, &sy);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sourceRect.Width(), sourceRect.Height());
  cairo_t* grab = cairo_create(copy);
  cairo_set_source_surface(grab, SurfaceOf(source), -sx, -sy);
  cairo_paint(grab);
  cairo_destroy(grab);
  PaintScaled(backend_->cr, dest, copy, sourceRect.Width(), sourceRect.Height());
  cairo_surface_destroy(copy);
}

TColor TCanvas::Pixel(int x, int y) {
  cairo_surface_t* surface = SurfaceOf(*this);
  // Only image surfaces keep readable pixels. Other targets report clNone.
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return clNone;
  double dx = x, dy = y;
  // (x, y) are in the current drawing coordinates and are converted to surface pixels before the
  // bounds check.
  cairo_user_to_device(backend_->cr, &dx, &dy);
  const int px = static_cast<int>(std::floor(dx)), py = static_cast<int>(std::floor(dy));
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface) || py >= cairo_image_surface_get_height(surface))
    return clNone;
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const auto argb = *reinterpret_cast<const std::uint32_t*>(data + py * cairo_image_surface_get_stride(surface) + px * 4);
  return RGBToColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  cairo_t* cr = backend_->cr;
  SetSourceColor(cr, color);
  cairo_rectangle(cr, x, y, 1, 1);
  cairo_fill(cr);
}

void TCanvas::SaveState() { cairo_save(backend_->cr); }
void TCanvas::RestoreState() { cairo_restore(backend_->cr); }

// The changes add up and stay in force until RestoreState, so callers bracket this with SaveState.
void TCanvas::TranslateAndClip(int dx, int dy, int width, int height) {
  cairo_t* cr = backend_->cr;
  cairo_translate(cr, dx, dy);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_clip(cr);
}

bool TCanvas::ClipIsEmpty() const {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Clip extents are in the current user coordinates, so the test takes the active translation
  // into account.
  cairo_clip_extents(backend_->cr, &x1, &y1, &x2, &y2);
  return x2 <= x1 || y2 <= y1;
}

TBitmap::TBitmap() : surface_(std::make_unique<TSurface>()) { Recreate(0, 0); }

TBitmap::TBitmap(int width, int height) : surface_(std::make_unique<TSurface>()) { Recreate(width, height); }

TBitmap::~TBitmap() {
  // The canvas and its owned context are released before the surface they draw on.
  canvas_.reset();
  if (surface_->surface != nullptr) cairo_surface_destroy(surface_->surface);
}

void TBitmap::Recreate(int width, int height) {
  canvas_.reset();
  if (surface_->surface != nullptr) cairo_surface_destroy(surface_->surface);
  // Negative sizes become 0. The surface is always at least 1×1, so an empty bitmap still has a
  // surface.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  surface_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width_), std::max(1, height_));
  cairo_t* cr = cairo_create(surface_->surface);
  // The new bitmap is cleared to white before the canvas takes ownership of the context.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  canvas_ = std::make_unique<TCanvas>(std::make_unique<TCanvas::TBackend>(cr, true));
}

void TBitmap::SetSize(int width, int height) { Recreate(width, height); }

void TBitmap::LoadFromFile(const std::string& fileName) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(fileName.c_str(), &error);
  // On failure the bitmap keeps its old size and pixels, and the GLib error text goes into the
  // exception.
  if (pixbuf == nullptr) {
    const std::string reason = error != nullptr ? error->message : "unknown format";
    if (error != nullptr) g_error_free(error);
    throw std::runtime_error("Cannot load the image \"" + fileName + "\": " + reason);
  }
  // The bitmap is resized to the image and then painted with it, replacing the white fill.
  Recreate(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
  cairo_t* cr = canvas_->Backend().cr;
  cairo_save(cr);
  gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  g_object_unref(pixbuf);
}

void TBitmap::SaveToFile(const std::string& fileName) const {
  cairo_surface_flush(surface_->surface);
  if (cairo_surface_write_to_png(surface_->surface, fileName.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("Cannot write the image \"" + fileName + "\"");
}

void TBitmap::Assign(const TBitmap& other) {
  // Copies the size, the transparency settings and then the pixels.
  Recreate(other.width_, other.height_);
  Transparent = other.Transparent;
  TransparentColor = other.TransparentColor;
  cairo_t* cr = canvas_->Backend().cr;
  cairo_save(cr);
  cairo_set_source_surface(cr, other.surface_->surface, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

TColor TBitmap::Pixel(int x, int y) const {
  // Bounds are checked against the logical size, so the 1×1 surface of an empty bitmap is never
  // read.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  cairo_surface_flush(surface_->surface);
  const unsigned char* data = cairo_image_surface_get_data(surface_->surface);
  const auto argb =
      *reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_->surface) + x * 4);
  return RGBToColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

bool FontFamilyInstalled(const std::string& family) {
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  bool found = false;
  // Family names must match exactly. The family array is freed with g_free.
  for (int i = 0; i < count && !found; ++i) found = family == pango_font_family_get_name(families[i]);
  g_free(families);
  return found;
}

#pragma once

// Private to the widget layer: the Cairo and Pango state behind a canvas.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/ui/Canvas.h"

struct TCanvas::TBackend {
  // Draws through `context`; owns it (and a reference) when `owned`.
  TBackend(cairo_t* context, bool owned);
  ~TBackend();
  TBackend(const TBackend&) = delete;
  TBackend& operator=(const TBackend&) = delete;

  PangoLayout* LayoutFor(const TFont& font, const std::string& text);

  cairo_t* cr;
  bool ownsContext;
  PangoLayout* layout = nullptr;
  std::map<std::tuple<std::string, int, unsigned>, PangoFontDescription*> fonts;
};

struct TBitmap::TSurface {
  cairo_surface_t* surface = nullptr;
};

// Sets the Cairo source to a layer colour.
void SetSourceColor(cairo_t* cr, TColor color);

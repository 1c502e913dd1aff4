// gdi_font.cpp — fonts: LOGFONT to pango, metrics, and one line of text measured and drawn.
//
// One pango context serves the whole process, with hinted metrics at 96 dots per inch, so glyph
// advances are whole pixels and a text's measured width is the width it is drawn with. Text is
// Windows-1252 inside; it is converted to UTF-8 here, at the screen boundary, and a byte that is
// no character of the code page shows as the replacement character. In the fixed-width metrics
// mode every character is a 7 x 13 cell, drawn in DejaVu Sans Mono inside its cell. Wide text
// (UTF-16, for characters the code page lacks) takes the same road as a run of UTF-8 characters.
//
// Shaping a line is the dear part of text (a view draws a thousand one-letter lines per repaint),
// so each font keeps the lines it shaped, with their extents, and a line is measured and drawn
// again from the same layout. Every cache goes with the text engine, so no layout outlives the
// context it was made in. A draw is clipped to where its glyphs can reach: cairo clips a single
// box cheaply and a many-box region dearly.
#include "gdi_text.h"

#include "gdi_raster.h"
#include "library_state.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/charset.h"

namespace gdi_ns {

namespace {

constexpr char kDefaultFace[] = "DejaVu Sans";
constexpr char kFixedFace[] = "DejaVu Sans Mono";
constexpr int kDefaultCharHeight = 11;
constexpr int kFixedGlyphSize = 11;

PangoContext* Context() {
  PangoContext*& context = WinLibrary().textContext;
  if (context == nullptr) {
    PangoFontMap* map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(map);
    g_object_unref(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96.0);
    pango_context_set_round_glyph_positions(context, TRUE);
    // A fixed language: the metrics must not follow the user's locale.
    pango_context_set_language(context, pango_language_from_string("en"));
  }
  return context;
}

// UTF-8 of Windows-1252 text; starts[i] is where byte i's character begins in the UTF-8 text.
std::string ToUtf8(std::string_view text, std::vector<int>* starts) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (starts != nullptr) starts->push_back(int(out.size()));
    uint32_t code = Plat_Cp1252ToUnicode(static_cast<unsigned char>(c));
    if (code == PLAT_NO_CHAR || code == 0) code = 0xFFFD;
    char buffer[4];
    out.append(buffer, Plat_EncodeUtf8(code, buffer));
  }
  if (starts != nullptr) starts->push_back(int(out.size()));
  return out;
}

PangoLayout* MakeLayout(PangoFontDescription* description, const std::string& utf8) {
  PangoLayout* layout = pango_layout_new(Context());
  pango_layout_set_font_description(layout, description);
  // Line ends are characters of the line here: callers split lines themselves.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  return layout;
}

}  // namespace

// A line shaped in a font: its layout, and the extents drawing and measuring need.
struct Shaped {
  PangoLayout* layout = nullptr;
  PangoRectangle ink{};
  PangoRectangle logical{};
  int baseline = 0;
};

namespace {

Shaped Shape(PangoLayout* layout) {
  Shaped shaped;
  shaped.layout = layout;
  pango_layout_get_pixel_extents(layout, &shaped.ink, &shaped.logical);
  shaped.baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
  return shaped;
}

// The caches of all live fonts, so that the text engine's release can empty them.
std::unordered_set<ShapeCache*>& LiveCaches() {
  static auto* caches = new std::unordered_set<ShapeCache*>();
  return *caches;
}

}  // namespace

class ShapeCache {
 public:
  ShapeCache() { LiveCaches().insert(this); }
  ~ShapeCache() {
    Clear();
    LiveCaches().erase(this);
  }
  ShapeCache(const ShapeCache&) = delete;
  ShapeCache& operator=(const ShapeCache&) = delete;

  // The shaped line, or nullptr when the line is too long to keep (the caller shapes it itself).
  const Shaped* Find(PangoFontDescription* description, const std::string& utf8) {
    if (utf8.size() > kLongestKept) return nullptr;
    auto found = lines_.find(utf8);
    if (found != lines_.end()) return &found->second;
    // A bound on what one font holds: a view's letters and labels fit many times over.
    if (lines_.size() >= kMostKept) Clear();
    return &lines_.emplace(utf8, Shape(MakeLayout(description, utf8))).first->second;
  }

  void Clear() {
    for (auto& line : lines_) g_object_unref(line.second.layout);
    lines_.clear();
  }

 private:
  static constexpr size_t kLongestKept = 256;
  static constexpr size_t kMostKept = 2048;
  std::unordered_map<std::string, Shaped> lines_;
};

namespace {

// The width of UTF-8 text of `count` characters in the current mode.
int Utf8Width(Font& font, const std::string& utf8, size_t count) {
  if (WinLibrary().fixedMetrics) return int(count) * kFixedCharWidth;
  if (utf8.empty()) return 0;
  if (const Shaped* shaped = font.Shapes().Find(font.Description(), utf8))
    return shaped->logical.width;
  PangoLayout* layout = MakeLayout(font.Description(), utf8);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

// Ascent and descent in whole pixels of a description.
void PangoAscentDescent(PangoFontDescription* description, int* ascent, int* descent) {
  PangoFontMetrics* m = pango_context_get_metrics(Context(), description, nullptr);
  *ascent = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(m));
  *descent = PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(m));
  pango_font_metrics_unref(m);
}

PangoFontDescription* Describe(const LOGFONTA& lf, const char* face, int pixelSize) {
  PangoFontDescription* d = pango_font_description_new();
  std::string family;
  Plat_Cp1252ToUtf8(face, family);
  pango_font_description_set_family(d, family.empty() ? kDefaultFace : family.c_str());
  LONG weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  if (weight < 100) weight = 100;
  if (weight > 1000) weight = 1000;
  pango_font_description_set_weight(d, PangoWeight(weight));
  pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, double(pixelSize) * PANGO_SCALE);
  return d;
}

}  // namespace

void ReleaseTextEngine() {
  PangoContext*& context = WinLibrary().textContext;
  if (context == nullptr) return;
  for (ShapeCache* cache : LiveCaches()) cache->Clear();
  // Only our own context goes. Cairo's and fontconfig's static caches stay for the process: pango
  // may still be finishing a font on a worker thread of its own, and resetting another library's
  // static data under it aborts the process at exit.
  g_object_unref(context);
  context = nullptr;
}

bool FixedMetricsMode() { return WinLibrary().fixedMetrics; }
void SetFixedMetricsMode(bool on) { WinLibrary().fixedMetrics = on; }

Font::Font(const LOGFONTA& font) : GdiObject(Kind::Font), lf(font) {
  // The face name keeps at most 31 characters and always ends in a zero.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
}

Font::~Font() {
  if (description_ != nullptr) pango_font_description_free(description_);
}

ShapeCache& Font::Shapes() {
  if (shapes_ == nullptr) shapes_ = std::make_unique<ShapeCache>();
  return *shapes_;
}

PangoFontDescription* Font::Description() {
  if (description_ == nullptr) {
    const char* face = lf.lfFaceName[0] != '\0' ? lf.lfFaceName : kDefaultFace;
    int size = kDefaultCharHeight;
    if (lf.lfHeight < 0) {
      size = lf.lfHeight < -4096 ? 4096 : -lf.lfHeight;
    } else if (lf.lfHeight > 0) {
      // A cell height: scale the character height so ascent plus descent come out at it.
      constexpr int kProbe = 100;
      PangoFontDescription* probe = Describe(lf, face, kProbe);
      int ascent = 0, descent = 0;
      PangoAscentDescent(probe, &ascent, &descent);
      pango_font_description_free(probe);
      const int cell = ascent + descent > 0 ? ascent + descent : kProbe;
      const int height = lf.lfHeight > 4096 ? 4096 : lf.lfHeight;
      size = (height * kProbe + cell / 2) / cell;
      if (size < 1) size = 1;
    }
    description_ = Describe(lf, face, size);
  }
  return description_;
}

const FontMetrics& Font::PangoMetrics() {
  if (!haveMetrics_) {
    PangoFontDescription* d = Description();
    PangoAscentDescent(d, &metrics_.ascent, &metrics_.descent);
    const int em = pango_font_description_get_size(d) / PANGO_SCALE;
    metrics_.internalLeading = metrics_.ascent + metrics_.descent - em;
    if (metrics_.internalLeading < 0) metrics_.internalLeading = 0;
    // The average of the 52 letters, rounded, as dialog layouts measure a character.
    const int letters = TextWidth(*this, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    metrics_.aveCharWidth = (letters / 26 + 1) / 2;
    const int w = TextWidth(*this, "W"), m = TextWidth(*this, "M");
    metrics_.maxCharWidth = w > m ? w : m;
    haveMetrics_ = true;
  }
  return metrics_;
}

FontMetrics MetricsOf(Font& font) {
  if (WinLibrary().fixedMetrics) {
    FontMetrics m;
    m.ascent = kFixedAscent;
    m.descent = kFixedCharHeight - kFixedAscent;
    m.aveCharWidth = kFixedCharWidth;
    m.maxCharWidth = kFixedCharWidth;
    return m;
  }
  return font.PangoMetrics();
}

int TextWidth(Font& font, std::string_view text) {
  if (WinLibrary().fixedMetrics) return int(text.size()) * kFixedCharWidth;
  if (text.empty()) return 0;
  return Utf8Width(font, ToUtf8(text, nullptr), text.size());
}

TextRun RunOf1252(std::string_view text) {
  TextRun run;
  run.utf8 = ToUtf8(text, &run.starts);
  return run;
}

TextRun RunOfUtf16(const char16_t* text, size_t length) {
  TextRun run;
  run.utf8.reserve(length + 8);
  for (size_t i = 0; i < length; ++i) {
    run.starts.push_back(int(run.utf8.size()));
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if ((code >= 0xD800 && code <= 0xDFFF) || code == 0) {
      // A surrogate without its partner is no character; it shows as the replacement one.
      code = 0xFFFD;
    }
    char buffer[4];
    run.utf8.append(buffer, Plat_EncodeUtf8(code, buffer));
  }
  run.starts.push_back(int(run.utf8.size()));
  return run;
}

int RunWidth(Font& font, const TextRun& run) { return Utf8Width(font, run.utf8, run.Count()); }

bool DrawTextLine(Dc& dc, const std::vector<Box>& clip, int x, int y, std::string_view text,
                  int underline, uint32_t colour) {
  if (text.empty() || clip.empty()) return true;
  return DrawTextRun(dc, clip, x, y, RunOf1252(text), underline, colour);
}

namespace {

// Draws with `paint` on dc's surface within the clipping boxes, limited to `touched` (surface
// coordinates), where the drawing can reach: the pixels are fixed up there afterwards.
template <typename Paint>
bool PaintText(Surface& surface, const std::vector<Box>& clip, const Box& touched, uint32_t colour,
               Paint paint) {
  std::vector<Box> boxes;
  for (const Box& c : clip) {
    const Box b = Intersect(c, touched);
    if (!b.Empty()) boxes.push_back(b);
  }
  if (boxes.empty()) return true;
  cairo_surface_t* target = surface.Cairo();
  if (target == nullptr) return false;
  cairo_surface_mark_dirty(target);
  cairo_t* cr = cairo_create(target);
  for (const Box& b : boxes) cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                       (colour & 0xFF) / 255.0);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  if (ok) paint(cr);
  ok = ok && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_flush(target);
  // cairo may set the unused top byte; keep it zero, and snap anti-aliased edges on a
  // monochrome surface to black or white.
  for (const Box& b : boxes)
    for (int py = b.top; py < b.bottom; ++py)
      for (int px = b.left; px < b.right; ++px) {
        uint32_t& p = surface.At(px, py);
        p &= 0xFFFFFF;
        if (surface.Mono() && p != 0 && p != 0xFFFFFF) p = IsLight(p) ? 0xFFFFFF : 0x000000;
      }
  return ok;
}

// The fixed-width mode: each character alone in its cell, so drawing never leaves the cells.
bool DrawCells(Dc& dc, const std::vector<Box>& clip, int sx, int sy, const TextRun& run,
               int underline, uint32_t colour) {
  const size_t count = run.Count();
  const Box cells{sx, sy, sx + int(count) * kFixedCharWidth, sy + kFixedCharHeight};
  return PaintText(*dc.surface, clip, cells, colour, [&](cairo_t* cr) {
    PangoFontDescription* glyphs = Describe(dc.font->lf, kFixedFace, kFixedGlyphSize);
    for (size_t i = 0; i < count; ++i) {
      const std::string one =
          run.utf8.substr(size_t(run.starts[i]), size_t(run.starts[i + 1] - run.starts[i]));
      PangoLayout* layout = MakeLayout(glyphs, one);
      const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
      cairo_move_to(cr, sx + int(i) * kFixedCharWidth, sy + kFixedAscent - baseline);
      pango_cairo_show_layout(cr, layout);
      g_object_unref(layout);
    }
    pango_font_description_free(glyphs);
    if (underline >= 0 && size_t(underline) < count) {
      cairo_rectangle(cr, sx + underline * kFixedCharWidth, sy + kFixedAscent + 1,
                      kFixedCharWidth, 1);
      cairo_fill(cr);
    }
  });
}

// A run with one character underlined, shaped for this one draw.
PangoLayout* UnderlinedLayout(Font& font, const TextRun& run, int underline) {
  PangoLayout* layout = MakeLayout(font.Description(), run.utf8);
  PangoAttrList* attrs = pango_attr_list_new();
  PangoAttribute* attr = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
  attr->start_index = guint(run.starts[size_t(underline)]);
  attr->end_index = guint(run.starts[size_t(underline) + 1]);
  pango_attr_list_insert(attrs, attr);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

}  // namespace

bool DrawTextRun(Dc& dc, const std::vector<Box>& clip, int x, int y, const TextRun& run,
                 int underline, uint32_t colour) {
  const size_t count = run.Count();
  if (count == 0 || clip.empty()) return true;
  if (dc.surface->Cairo() == nullptr) return false;
  const int sx = x + dc.origin.x, sy = y + dc.origin.y;
  if (WinLibrary().fixedMetrics) return DrawCells(dc, clip, sx, sy, run, underline, colour);
  Font& font = *dc.font;
  const FontMetrics metrics = MetricsOf(font);
  const bool underlined = underline >= 0 && size_t(underline) < count;
  Shaped own;
  const Shaped* shaped = underlined ? nullptr : font.Shapes().Find(font.Description(), run.utf8);
  if (shaped == nullptr) {
    own = Shape(underlined ? UnderlinedLayout(font, run, underline)
                           : MakeLayout(font.Description(), run.utf8));
    shaped = &own;
  }
  const int oy = sy + metrics.ascent - shaped->baseline;
  const PangoRectangle& ink = shaped->ink;
  const PangoRectangle& logical = shaped->logical;
  // Ink and logical extents together, a pixel wider for the anti-aliased edges.
  const Box touched{sx + std::min(ink.x, logical.x) - 1, oy + std::min(ink.y, logical.y) - 1,
                    sx + std::max(ink.x + ink.width, logical.x + logical.width) + 1,
                    oy + std::max(ink.y + ink.height, logical.y + logical.height) + 1};
  const bool ok = PaintText(*dc.surface, clip, touched, colour, [&](cairo_t* cr) {
    cairo_move_to(cr, sx, oy);
    pango_cairo_show_layout(cr, shaped->layout);
  });
  if (own.layout != nullptr) g_object_unref(own.layout);
  return ok;
}

}  // namespace gdi_ns

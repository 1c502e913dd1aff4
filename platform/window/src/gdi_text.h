// gdi_text.h — measuring and drawing one line of text in a font.
//
// Two modes: pango lays out the text in the font's DejaVu face (proportional mode), or every
// character takes a cell of exactly 7 x 13 pixels (fixed-width metrics mode, switched on by
// tests that check a layout to the pixel). Measuring and drawing go through the same layout in
// both modes, so a measured width is the width drawn.
#ifndef PLATFORM_WINDOW_SRC_GDI_TEXT_H
#define PLATFORM_WINDOW_SRC_GDI_TEXT_H

#include <string>
#include <string_view>
#include <vector>

#include "gdi_object.h"

namespace gdi_ns {

inline constexpr int kFixedCharWidth = 7;
inline constexpr int kFixedCharHeight = 13;
inline constexpr int kFixedAscent = 10;

/// Gives back the text engine's shared state (pango context, font map and caches) at library
/// detach; a later call makes it again.
void ReleaseTextEngine();

bool FixedMetricsMode();
void SetFixedMetricsMode(bool on);

/// The metrics of a font in the current mode.
FontMetrics MetricsOf(Font& font);
inline int LineHeight(const FontMetrics& m) { return m.ascent + m.descent; }

/// The width of a line of text in the font.
int TextWidth(Font& font, std::string_view text);

/// A line of characters as UTF-8, with where each character begins (and one entry more: the end),
/// so that the fixed-width mode can give every character its own cell.
struct TextRun {
  std::string utf8;
  std::vector<int> starts;
  size_t Count() const { return starts.empty() ? 0 : starts.size() - 1; }
};

/// The run of Windows-1252 text (a byte that is no character of the code page shows as the
/// replacement character).
TextRun RunOf1252(std::string_view text);
/// The run of UTF-16 text: a surrogate pair is one character, a lone surrogate or a zero unit
/// shows as the replacement character.
TextRun RunOfUtf16(const char16_t* text, size_t length);
/// The width of a run in the font (fixed-width mode: 7 pixels per character).
int RunWidth(Font& font, const TextRun& run);

/// Draws a line of text with its top left at x, y (logical) in colour (0x00RRGGBB) within the
/// clipping rectangles (surface coordinates) of dc; underline is the index of a character to
/// underline, or -1. False when the text could not be drawn.
bool DrawTextLine(Dc& dc, const std::vector<Box>& clip, int x, int y, std::string_view text,
                  int underline, uint32_t colour);
/// DrawTextLine of a run.
bool DrawTextRun(Dc& dc, const std::vector<Box>& clip, int x, int y, const TextRun& run,
                 int underline, uint32_t colour);

}  // namespace gdi_ns

#endif  // PLATFORM_WINDOW_SRC_GDI_TEXT_H

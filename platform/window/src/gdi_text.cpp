// gdi_text.cpp — fonts and text calls: CreateFontIndirectA, metrics, extents, DrawTextA and the
// wide text calls (TextOutW, ExtTextOutW, GetTextExtentPoint32W).
//
// DrawTextA places whole lines by the selected font's line height; with prefix processing an
// ampersand is taken out of the text and underlines the character after it, so "&Datei" shows
// "Datei" with the D underlined and measures as "Datei".
#include <cstring>
#include <new>
#include <string>

#include "gdi_raster.h"
#include "gdi_text.h"

using namespace gdi_ns;

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  return Wrap<HFONT>(Register(std::unique_ptr<Font>(new (std::nothrow) Font(*font))));
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* tm) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || tm == nullptr) return FALSE;
  // Sizes come from the measured font, while weight, style flags and character set below are taken
  // from the LOGFONTA it was created with.
  const FontMetrics m = MetricsOf(*dc->font);
  const LOGFONTA& lf = dc->font->lf;
  *tm = TEXTMETRICA{};
  tm->tmHeight = LineHeight(m);
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmAveCharWidth = m.aveCharWidth;
  tm->tmMaxCharWidth = m.maxCharWidth;
  // A font created without a weight preference reports the normal weight, not 0.
  tm->tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic ? 1 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPointA(HDC handle, LPCSTR text, int length, SIZE* size) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0))
    return FALSE;
  const FontMetrics m = MetricsOf(*dc->font);
  // A null text is allowed with length 0, so no view is built over it. The height is still one
  // full line in that case.
  size->cx = length == 0 ? 0 : TextWidth(*dc->font, std::string_view(text, size_t(length)));
  size->cy = LineHeight(m);
  return TRUE;
}

namespace {

// Checks the arguments the three wide calls share and makes the run.
bool WideRun(LPCWSTR text, int64_t length, TextRun* run) {
  // length is 64 bits wide so that both the int of TextOutW and the UINT of ExtTextOutW fit: a
  // UINT of 0xFFFFFFFF stays a large count and does not turn negative.
  if (length < 0 || (text == nullptr && length > 0)) return false;
  try {
    *run = RunOfUtf16(text, size_t(length));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Draws a run with its top left at x, y, first filling its extent when fillCell is set.
void DrawRunAt(Dc& dc, int x, int y, const TextRun& run, bool fillCell, const Box* limit) {
  const FontMetrics m = MetricsOf(*dc.font);
  Raster raster(dc, limit);
  const int width = RunWidth(*dc.font, run);
  // The background has to be painted before the text, or it would cover the glyphs. The cell is
  // the run's width by one line height: x = 10 and width 30 fill columns 10 to 39.
  if (fillCell) raster.Fill(Box{x, y, x + width, y + LineHeight(m)}, raster.Convert(ToPixel(dc.bkColor)));
  DrawTextRun(dc, raster.Clip(), x, y, run, -1, raster.Convert(ToPixel(dc.textColor)));
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size) {
  Dc* dc = UnwrapDc(handle);
  TextRun run;
  // The run is made last in the test, so the text is not read for a bad handle or a null size.
  if (dc == nullptr || size == nullptr || !WideRun(text, length, &run)) return FALSE;
  size->cx = RunWidth(*dc->font, run);
  size->cy = LineHeight(MetricsOf(*dc->font));
  return TRUE;
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length) {
  Dc* dc = UnwrapDc(handle);
  TextRun run;
  if (dc == nullptr || !WideRun(text, length, &run)) return FALSE;
  DrawRunAt(*dc, x, y, run, dc->bkMode == OPAQUE, nullptr);
  return TRUE;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length,
                 const INT* dx) {
  Dc* dc = UnwrapDc(handle);
  TextRun run;
  // Caller-supplied character spacing and options other than these two are refused before anything
  // is drawn.
  if (dc == nullptr || dx != nullptr || (options & ~(ETO_OPAQUE | ETO_CLIPPED)) != 0) return FALSE;
  // Both options refer to the rectangle, so either one needs it. With no options it may be null
  // and has no effect.
  if (options != 0 && rect == nullptr) return FALSE;
  // Made before the rectangle is filled, so a failure here leaves the surface untouched.
  if (!WideRun(text, int64_t(length), &run)) return FALSE;
  if (options & ETO_OPAQUE) {
    // This raster must end with the block. Its destructor writes the fill to a DIB section's
    // memory, and the raster in DrawRunAt then pulls that memory in again; if this one were still
    // open, the pull would bring back the pixels from before the fill.
    Raster raster(*dc);
    raster.Fill(Box{rect->left, rect->top, rect->right, rect->bottom}, raster.Convert(ToPixel(dc->bkColor)));
  }
  const Box limit = rect != nullptr ? Box{rect->left, rect->top, rect->right, rect->bottom} : Box{};
  // With ETO_OPAQUE the rectangle is the background, so the text cell is not filled as well, and
  // text reaching outside the rectangle gets no background there.
  const bool fillCell = dc->bkMode == OPAQUE && (options & ETO_OPAQUE) == 0;
  DrawRunAt(*dc, x, y, run, fillCell, (options & ETO_CLIPPED) ? &limit : nullptr);
  return TRUE;
}

namespace {

// DrawTextA returns 0 for a format with any other bit. DT_LEFT and DT_TOP are zero and therefore
// always pass.
constexpr UINT kKnownFormats =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;

struct Line {
  std::string text;
  // Index into text after the ampersands are removed; -1 when nothing is underlined.
  int underline = -1;
};

// Takes the ampersands out of a line: "&&" is one '&', '&' before a character underlines it
// (the last one wins), a lone '&' at the end is dropped.
Line Unprefix(std::string_view raw) {
  Line line;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      line.text += raw[i];
      continue;
    }
    if (i + 1 >= raw.size()) break;
    ++i;
    // The size before appending is the index the character is about to get: "E&xit" becomes "Exit"
    // with underline 1.
    if (raw[i] != '&') line.underline = int(line.text.size());
    line.text += raw[i];
  }
  return line;
}

std::vector<Line> SplitLines(std::string_view text, UINT format) {
  std::vector<std::string_view> raw;
  // A single line keeps its CR and LF characters as part of the text.
  if (format & DT_SINGLELINE) {
    raw.push_back(text);
  } else {
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && text[i] != '\n') continue;
      raw.push_back(text.substr(start, i - start));
      // A CR LF pair ends one line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    // The rest after the last break is always a line, even when empty, so there is at least one
    // line and "a\n" counts as two.
    raw.push_back(text.substr(start));
  }
  std::vector<Line> lines;
  for (std::string_view r : raw) {
    if (format & DT_NOPREFIX)
      lines.push_back(Line{std::string(r), -1});
    else
      lines.push_back(Unprefix(r));
  }
  return lines;
}

}  // namespace

int DrawTextA(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
  Dc* dc = UnwrapDc(handle);
  if (dc == nullptr || text == nullptr || rect == nullptr || (format & ~kKnownFormats) != 0)
    return 0;
  // Any negative length, not just -1, means the text is null-terminated.
  const size_t n = length < 0 ? std::strlen(text) : size_t(length);
  if (n == 0) return 0;
  std::vector<Line> lines;
  try {
    lines = SplitLines(std::string_view(text, n), format);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const FontMetrics m = MetricsOf(*dc->font);
  const int lineHeight = LineHeight(m);
  const int blockHeight = lineHeight * int(lines.size());
  int top = rect->top;
  // Vertical alignment applies to single lines only, and DT_BOTTOM wins over DT_VCENTER. For a
  // rectangle from 10 to 50 and a line height of 16, top is 34 at the bottom and 22 when centred.
  if (format & DT_SINGLELINE) {
    if (format & DT_BOTTOM)
      top = rect->bottom - lineHeight;
    else if (format & DT_VCENTER)
      top = (rect->top + rect->bottom - lineHeight) / 2;
  }
  const Box limit{rect->left, rect->top, rect->right, rect->bottom};
  // One raster serves all lines, so DIB memory is synchronised once per call. Without DT_NOCLIP
  // the rectangle also cuts off lines that start above or run below it.
  Raster raster(*dc, (format & DT_NOCLIP) ? nullptr : &limit);
  const uint32_t textPixel = raster.Convert(ToPixel(dc->textColor));
  const uint32_t bkPixel = raster.Convert(ToPixel(dc->bkColor));
  // A left-aligned line on a transparent background is placed without its width.
  const bool measure = (format & (DT_RIGHT | DT_CENTER)) != 0 || dc->bkMode == OPAQUE;
  int y = top;
  for (const Line& line : lines) {
    const int width = measure ? TextWidth(*dc->font, line.text) : 0;
    int x = rect->left;
    // DT_RIGHT wins over DT_CENTER. For a rectangle from 10 to 110 and a width of 40, x is 70 when
    // right-aligned and 40 when centred.
    if (format & DT_RIGHT)
      x = rect->right - width;
    else if (format & DT_CENTER)
      x = (rect->left + rect->right - width) / 2;
    if (dc->bkMode == OPAQUE) raster.Fill(Box{x, y, x + width, y + lineHeight}, bkPixel);
    DrawTextLine(*dc, raster.Clip(), x, y, line.text, line.underline, textPixel);
    y += lineHeight;
  }
  // The result is the distance from the rectangle's top to the bottom of the line, not the line
  // height: in the example above 22 + 16 - 10 = 28 when centred.
  if (format & DT_SINGLELINE && format & (DT_VCENTER | DT_BOTTOM)) return top + lineHeight - rect->top;
  return blockHeight;
}

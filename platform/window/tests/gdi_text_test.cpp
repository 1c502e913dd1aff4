// gdi_text_test.cpp — fonts, metrics, extents, DrawTextA and wide text, in both metrics modes.
//
// What is measured must be what is drawn: the toolkit sizes controls with GetTextExtentPointA
// through one context and draws in another. OPAQUE mode fills exactly the measured extent, so
// the filled box shows where the text was placed and how wide it was drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_support.h"

using gdi_test::Canvas;
using gdi_test::FixedMetrics;
using gdi_test::kBlack;
using gdi_test::kBlue;
using gdi_test::kRed;
using gdi_test::kWhite;

namespace {

LOGFONTA GuiFont() {
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), 60, &lf), 60);
  return lf;
}

SIZE Extent(HDC dc, const char* text) {
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPointA(dc, text, int(std::strlen(text)), &size));
  return size;
}

TEXTMETRICA Metrics(HDC dc) {
  TEXTMETRICA tm{};
  EXPECT_TRUE(GetTextMetricsA(dc, &tm));
  return tm;
}

TEST(Font, DefaultGuiFontIsWellDefined) {
  static_assert(sizeof(LOGFONTA) == 60);
  const LOGFONTA lf = GuiFont();
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfItalic, 0);
}

TEST(Font, EveryContextStartsWithTheGuiFont) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  const LOGFONTA gui = GuiFont();
  HFONT other = CreateFontIndirectA(&gui);
  EXPECT_EQ(SelectObject(a, other), GetStockObject(DEFAULT_GUI_FONT));
  SelectObject(a, GetStockObject(DEFAULT_GUI_FONT));
  const TEXTMETRICA ta = Metrics(a), tb = Metrics(b);
  EXPECT_EQ(ta.tmHeight, tb.tmHeight);
  EXPECT_EQ(ta.tmAveCharWidth, tb.tmAveCharWidth);
  EXPECT_GT(ta.tmHeight, 11);
  EXPECT_LT(ta.tmHeight, 18);
  EXPECT_EQ(ta.tmHeight, ta.tmAscent + ta.tmDescent);
  EXPECT_EQ(Extent(a, "Vexa - Meldung").cx, Extent(b, "Vexa - Meldung").cx);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(other);
}

struct HeightRow {
  LONG lfHeight;
  int minHeight;
  int maxHeight;
};

TEST(Font, HeightIsCharacterOrCellHeight) {
  // Negative: character height, so the line is taller; positive: the line (cell) height.
  const HeightRow rows[] = {{-11, 12, 15}, {-20, 22, 26}, {20, 19, 21}, {13, 12, 14},
                            {40, 39, 41}, {0, 12, 15}};
  HDC dc = CreateCompatibleDC(nullptr);
  for (const HeightRow& row : rows) {
    LOGFONTA lf = GuiFont();
    lf.lfHeight = row.lfHeight;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    const TEXTMETRICA tm = Metrics(dc);
    EXPECT_GE(tm.tmHeight, row.minHeight) << row.lfHeight;
    EXPECT_LE(tm.tmHeight, row.maxHeight) << row.lfHeight;
    EXPECT_EQ(Extent(dc, "Ag").cy, tm.tmHeight);
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
}

TEST(Font, WeightItalicAndFaceNameAreKept) {
  LOGFONTA lf = GuiFont();
  lf.lfWeight = 900;
  lf.lfItalic = 1;
  // 32 characters without a terminating zero: the font keeps the first 31.
  std::memcpy(lf.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32);
  HFONT font = CreateFontIndirectA(&lf);
  ASSERT_NE(font, nullptr);
  LOGFONTA back{};
  EXPECT_EQ(GetObjectA(font, sizeof back, &back), 60);
  EXPECT_EQ(back.lfWeight, 900);
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(std::strlen(back.lfFaceName), 31u);
  DeleteObject(font);

  // Heavy text is wider than normal text of the same face and size.
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA heavy = GuiFont();
  heavy.lfWeight = 900;
  HFONT heavyFont = CreateFontIndirectA(&heavy);
  const int normal = Extent(dc, "Bearbeiten").cx;
  SelectObject(dc, heavyFont);
  EXPECT_GT(Extent(dc, "Bearbeiten").cx, normal);
  EXPECT_EQ(Metrics(dc).tmWeight, 900);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(heavyFont);
  DeleteDC(dc);
  EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
}

TEST(TextExtent, FixedModeIsSevenByThirteenForEveryFont) {
  FixedMetrics fixed(true);
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA big = GuiFont();
  big.lfHeight = -30;
  big.lfWeight = 900;
  HFONT bigFont = CreateFontIndirectA(&big);
  for (HGDIOBJ font : {GetStockObject(DEFAULT_GUI_FONT), static_cast<HGDIOBJ>(bigFont)}) {
    SelectObject(dc, font);
    const TEXTMETRICA tm = Metrics(dc);
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    const SIZE s = Extent(dc, "Datei \xE4");  // with a Windows-1252 umlaut
    EXPECT_EQ(s.cx, 7 * 7);
    EXPECT_EQ(s.cy, 13);
  }
  SIZE empty{-1, -1};
  EXPECT_TRUE(GetTextExtentPointA(dc, "x", 0, &empty));
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, 13);
  EXPECT_FALSE(GetTextExtentPointA(dc, "x", -1, &empty));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(bigFont);
  DeleteDC(dc);
}

struct DrawRow {
  const char* name;
  const char* text;
  UINT format;
  RECT rect;
  RECT filled;  // expected box of everything drawn, from the fixed 7 x 13 cells
  int answer;
  int area;     // pixels OPAQUE mode paints: each line's own extent; 0: the whole box
};

TEST(DrawText, PlacesLinesByTheFormatInFixedMode) {
  FixedMetrics fixed(true);
  const DrawRow rows[] = {
      {"format 0: top left", "Datei", 0, {10, 5, 90, 40}, {10, 5, 45, 18}, 13, 0},
      {"right aligned", "Strg+C", DT_RIGHT, {10, 5, 90, 40}, {48, 5, 90, 18}, 13, 0},
      {"centred single line", "Hilfe", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP,
       {10, 5, 90, 40}, {32, 16, 67, 29}, 24, 0},
      {"bottom single line", "ab", DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX, {0, 0, 50, 30},
       {0, 17, 14, 30}, 30, 0},
      {"prefix character is taken out", "&Datei", 0, {10, 5, 90, 40}, {10, 5, 45, 18}, 13, 0},
      {"no prefix keeps the ampersand", "&Datei", DT_NOPREFIX, {10, 5, 90, 40}, {10, 5, 52, 18},
       13, 0},
      {"double ampersand shows one", "a&&b", 0, {0, 0, 60, 20}, {0, 0, 21, 13}, 13, 0},
      {"CR LF is one line break", "ab\r\nlonger", 0, {0, 0, 90, 40}, {0, 0, 42, 26}, 26,
       (2 + 6) * 7 * 13},
      {"LF and CR each break", "a\nb\rc", 0, {0, 0, 90, 60}, {0, 0, 7, 39}, 39, 0},
      {"single line keeps the break as a character", "a\nb", DT_SINGLELINE, {0, 0, 90, 60},
       {0, 0, 21, 13}, 13, 0},
  };
  for (const DrawRow& row : rows) {
    SCOPED_TRACE(row.name);
    Canvas canvas(100, 60);
    SetBkMode(canvas.Dc(), OPAQUE);
    SetBkColor(canvas.Dc(), kBlue);
    SetTextColor(canvas.Dc(), kRed);
    RECT rect = row.rect;
    EXPECT_EQ(DrawTextA(canvas.Dc(), row.text, -1, &rect, row.format), row.answer);
    // Everything drawn lies in the filled box, and the box is filled: text or background.
    const RECT ink = canvas.Ink(kWhite);
    EXPECT_TRUE(gdi_test::SameRect(ink, row.filled))
        << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
    const RECT& f = row.filled;
    EXPECT_EQ(canvas.CountNot(kWhite, f.left, f.top, f.right, f.bottom),
              row.area != 0 ? row.area : (f.right - f.left) * (f.bottom - f.top));
    EXPECT_GT(canvas.CountNot(kBlue, f.left, f.top, f.right, f.bottom), 0);  // some glyph ink
  }
}

TEST(DrawText, TransparentModeDrawsOnlyGlyphsWithinTheExtent) {
  for (bool fixedMode : {true, false}) {
    SCOPED_TRACE(fixedMode ? "fixed" : "proportional");
    FixedMetrics fixed(fixedMode);
    Canvas canvas(200, 40);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextColor(canvas.Dc(), kBlack);
    const char* text = "Projekt \xF6" "ffnen ...";
    const SIZE extent = Extent(canvas.Dc(), text);
    RECT rect{20, 10, 200, 40};
    EXPECT_EQ(DrawTextA(canvas.Dc(), text, -1, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP),
              extent.cy);
    const RECT ink = canvas.Ink(kWhite);
    EXPECT_GT(canvas.CountNot(kWhite), 50);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + extent.cx);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + extent.cy);
    // The glyphs reach across the extent: the last character ends near its right edge.
    EXPECT_GT(ink.right, 20 + extent.cx - 8);
  }
}

TEST(DrawText, OpaqueFillMatchesTheMeasuredExtentInProportionalMode) {
  FixedMetrics fixed(false);
  Canvas canvas(220, 40);
  SetBkColor(canvas.Dc(), kBlue);
  SetTextColor(canvas.Dc(), kWhite);
  const char* label = "&Fenster";
  const SIZE shown = Extent(canvas.Dc(), "Fenster");
  RECT rect{5, 3, 215, 40};
  EXPECT_EQ(DrawTextA(canvas.Dc(), label, -1, &rect, 0), shown.cy);
  const RECT ink = canvas.Ink(kWhite);
  EXPECT_TRUE(gdi_test::SameRect(ink, RECT{5, 3, 5 + shown.cx, 3 + shown.cy}))
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  // Right-aligned in the same rectangle, the extent ends at the right edge.
  Canvas right(220, 40);
  SetBkColor(right.Dc(), kBlue);
  RECT r2{5, 3, 215, 40};
  DrawTextA(right.Dc(), "Strg+F", -1, &r2, DT_RIGHT);
  const SIZE e2 = Extent(right.Dc(), "Strg+F");
  EXPECT_TRUE(gdi_test::SameRect(right.Ink(kWhite), RECT{215 - e2.cx, 3, 215, 3 + e2.cy}));
}

TEST(DrawText, UnderlinesThePrefixedCharacter) {
  FixedMetrics fixed(true);
  Canvas canvas(60, 20);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  RECT rect{0, 0, 60, 20};
  DrawTextA(canvas.Dc(), "a&bc", -1, &rect, 0);
  // The underline runs under the second cell (x 7..13), one row below the baseline.
  EXPECT_EQ(canvas.CountNot(kBlack, 7, 11, 14, 12), 0);
  Canvas plain(60, 20);
  SetBkMode(plain.Dc(), TRANSPARENT);
  DrawTextA(plain.Dc(), "abc", -1, &rect, 0);
  EXPECT_GT(plain.CountNot(kBlack, 7, 11, 14, 12), 0);
  // Nothing else differs.
  EXPECT_EQ(canvas.CountNot(kWhite, 0, 0, 7, 20), plain.CountNot(kWhite, 0, 0, 7, 20));
}

TEST(DrawText, ClipsToTheRectangleUnlessToldNotTo) {
  FixedMetrics fixed(true);
  Canvas clipped(100, 30);
  RECT small{0, 0, 20, 8};
  SetBkColor(clipped.Dc(), kBlue);
  DrawTextA(clipped.Dc(), "Ansicht", -1, &small, 0);
  EXPECT_TRUE(gdi_test::SameRect(clipped.Ink(kWhite), RECT{0, 0, 20, 8}));
  Canvas free(100, 30);
  SetBkColor(free.Dc(), kBlue);
  DrawTextA(free.Dc(), "Ansicht", -1, &small, DT_NOCLIP);
  EXPECT_TRUE(gdi_test::SameRect(free.Ink(kWhite), RECT{0, 0, 49, 13}));
}

TEST(DrawText, RefusesWhatItCannotDraw) {
  Canvas canvas(40, 20);
  RECT rect{0, 0, 40, 20};
  EXPECT_EQ(DrawTextA(canvas.Dc(), "x", -1, &rect, 0x400 /* rectangle calculation */), 0);
  EXPECT_EQ(DrawTextA(canvas.Dc(), "", -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextA(canvas.Dc(), nullptr, -1, &rect, 0), 0);
  EXPECT_EQ(DrawTextA(canvas.Dc(), "x", -1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(nullptr, "x", -1, &rect, 0), 0);
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

TEST(TextColours, SettersAnswerThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetTextColor(dc, kRed), kBlack);
  EXPECT_EQ(SetTextColor(dc, kBlack), kRed);
  EXPECT_EQ(SetBkColor(dc, kBlue), kWhite);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  DeleteDC(dc);
  EXPECT_EQ(SetTextColor(dc, kRed), CLR_INVALID);
}

// Wide text: characters Windows-1252 lacks, measured and drawn as the characters they are.
// "→" (U+2192), "ł" (U+0142) and a character outside the basic plane, U+1D538 as a surrogate
// pair, which the DejaVu face carries.
constexpr char16_t kArrow[] = u"\u2192";
constexpr char16_t kLStroke[] = u"\u0142";
constexpr char16_t kDoubleA[] = u"\U0001D538";
constexpr char16_t kMixed[] = u"a\u2192b \u0142\U0001D538";

SIZE WideExtent(HDC dc, const char16_t* text) {
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPoint32W(dc, text, int(std::char_traits<char16_t>::length(text)), &size));
  return size;
}

TEST(WideText, EveryCharacterIsOneCellInFixedMode) {
  FixedMetrics fixed(true);
  Canvas canvas(10, 10);
  struct Row {
    const char16_t* text;
    int cells;
  };
  const Row rows[] = {{kArrow, 1}, {kLStroke, 1}, {kDoubleA, 1}, {kMixed, 6}, {u"", 0}};
  for (const Row& row : rows) {
    const SIZE size = WideExtent(canvas.Dc(), row.text);
    EXPECT_EQ(size.cx, 7 * row.cells);
    EXPECT_EQ(size.cy, 13);
  }
  // A lone surrogate is one character too (shown as the replacement character).
  const char16_t lone[] = {0xD835, u'x'};
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32W(canvas.Dc(), lone, 2, &size));
  EXPECT_EQ(size.cx, 14);
}

TEST(WideText, ProportionalExtentsAreTheCharactersOwn) {
  FixedMetrics fixed(false);
  Canvas canvas(10, 10);
  const SIZE arrow = WideExtent(canvas.Dc(), kArrow);
  const SIZE lstroke = WideExtent(canvas.Dc(), kLStroke);
  const SIZE doubleA = WideExtent(canvas.Dc(), kDoubleA);
  const SIZE l = Extent(canvas.Dc(), "l");
  EXPECT_GT(arrow.cx, 0);
  EXPECT_GT(doubleA.cx, 0);
  EXPECT_EQ(arrow.cy, Metrics(canvas.Dc()).tmHeight);
  // "ł" is about as wide as "l" and much narrower than the arrow; the pair is one glyph, not two
  // replacement characters.
  EXPECT_LE(std::abs(lstroke.cx - l.cx), 2);
  EXPECT_GT(arrow.cx, lstroke.cx);
  const char16_t replacement[] = {0xFFFD, 0xFFFD};
  SIZE two{};
  EXPECT_TRUE(GetTextExtentPoint32W(canvas.Dc(), replacement, 2, &two));
  EXPECT_NE(doubleA.cx, two.cx);
  // Text of Windows-1252 characters measures as the A form does.
  const SIZE wide = WideExtent(canvas.Dc(), u"Fenster \u00F6ffnen");
  const SIZE narrow = Extent(canvas.Dc(), "Fenster \xF6" "ffnen");
  EXPECT_EQ(wide.cx, narrow.cx);
  EXPECT_EQ(wide.cy, narrow.cy);
}

TEST(WideText, DrawsWhatWasMeasuredInBothModes) {
  for (bool fixedMode : {true, false}) {
    SCOPED_TRACE(fixedMode ? "fixed" : "proportional");
    FixedMetrics fixed(fixedMode);
    for (const char16_t* text : {kArrow, kLStroke, kDoubleA, kMixed}) {
      Canvas canvas(120, 30);
      SetBkColor(canvas.Dc(), kBlue);
      SetTextColor(canvas.Dc(), kWhite);
      const SIZE extent = WideExtent(canvas.Dc(), text);
      // Opaque: the cell fill is exactly the measured extent.
      EXPECT_TRUE(TextOutW(canvas.Dc(), 10, 5, text, int(std::char_traits<char16_t>::length(text))));
      EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{10, 5, 10 + extent.cx, 5 + extent.cy}));
      // Transparent: glyph pixels only, inside the extent (a glyph may overhang its advance by a
      // pixel, as "ł" does).
      Canvas glyphs(120, 30);
      SetBkMode(glyphs.Dc(), TRANSPARENT);
      EXPECT_TRUE(TextOutW(glyphs.Dc(), 10, 5, text, int(std::char_traits<char16_t>::length(text))));
      const RECT ink = glyphs.Ink(kWhite);
      EXPECT_GT(glyphs.CountNot(kWhite), 3);
      EXPECT_GE(ink.left, 10);
      EXPECT_LE(ink.right, 10 + extent.cx + 1);
      EXPECT_GE(ink.top, 5);
      EXPECT_LE(ink.bottom, 5 + extent.cy);
    }
  }
}

TEST(WideText, ExtTextOutFillsAndClipsItsRectangle) {
  FixedMetrics fixed(true);
  Canvas canvas(100, 30);
  SetBkColor(canvas.Dc(), kBlue);
  SetTextColor(canvas.Dc(), kBlue);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  RECT rect{2, 2, 40, 20};
  // ETO_OPAQUE fills the whole rectangle, whatever the mode (the text is blue too here).
  EXPECT_TRUE(ExtTextOutW(canvas.Dc(), 4, 4, ETO_OPAQUE, &rect, kArrow, 1, nullptr));
  EXPECT_EQ(canvas.CountNot(kBlue, 2, 2, 40, 20), 0);
  EXPECT_EQ(canvas.CountNot(kWhite, 0, 0, 2, 30), 0);
  // ETO_CLIPPED keeps six characters (42 pixels) inside a 14-pixel rectangle.
  Canvas clipped(100, 30);
  SetBkColor(clipped.Dc(), kBlue);
  RECT narrow{10, 0, 24, 30};
  EXPECT_TRUE(ExtTextOutW(clipped.Dc(), 10, 0, ETO_CLIPPED, &narrow, kMixed, 7, nullptr));
  EXPECT_TRUE(gdi_test::SameRect(clipped.Ink(kWhite), RECT{10, 0, 24, 13}));
  // Without options it is TextOutW.
  Canvas plain(100, 30);
  SetBkColor(plain.Dc(), kBlue);
  EXPECT_TRUE(ExtTextOutW(plain.Dc(), 0, 0, 0, nullptr, kMixed, 7, nullptr));
  EXPECT_TRUE(gdi_test::SameRect(plain.Ink(kWhite), RECT{0, 0, 42, 13}));
}

TEST(WideText, RefusesWhatItCannotDraw) {
  Canvas canvas(40, 20);
  RECT rect{0, 0, 40, 20};
  const INT dx[] = {7};
  SIZE size{};
  EXPECT_FALSE(GetTextExtentPoint32W(nullptr, kArrow, 1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), kArrow, -1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), nullptr, 1, &size));
  EXPECT_FALSE(GetTextExtentPoint32W(canvas.Dc(), kArrow, 1, nullptr));
  EXPECT_FALSE(TextOutW(canvas.Dc(), 0, 0, kArrow, -1));
  EXPECT_FALSE(TextOutW(canvas.Dc(), 0, 0, nullptr, 1));
  EXPECT_FALSE(ExtTextOutW(canvas.Dc(), 0, 0, ETO_OPAQUE, nullptr, kArrow, 1, nullptr));
  EXPECT_FALSE(ExtTextOutW(canvas.Dc(), 0, 0, 0x10, &rect, kArrow, 1, nullptr));
  EXPECT_FALSE(ExtTextOutW(canvas.Dc(), 0, 0, 0, nullptr, kArrow, 1, dx));
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
  EXPECT_TRUE(TextOutW(canvas.Dc(), 0, 0, nullptr, 0));
  EXPECT_EQ(canvas.CountNot(kWhite), 0);
}

TEST(WideText, PictureOfTheCharacters) {
  // Both modes one above the other, to be looked at.
  Canvas canvas(220, 40);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  {
    FixedMetrics fixed(true);
    EXPECT_TRUE(TextOutW(canvas.Dc(), 4, 4, kMixed, 7));
  }
  {
    FixedMetrics fixed(false);
    EXPECT_TRUE(TextOutW(canvas.Dc(), 4, 22, kMixed, 7));
  }
  const std::string png = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/wide_text.png";
  EXPECT_TRUE(Headless_WriteDCPng(canvas.Dc(), png.c_str()));
  EXPECT_GT(canvas.CountNot(kWhite, 0, 0, 220, 20), 10);
  EXPECT_GT(canvas.CountNot(kWhite, 0, 20, 220, 40), 10);
}

}  // namespace

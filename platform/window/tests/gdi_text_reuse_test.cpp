// gdi_text_reuse_test.cpp — a line of text shaped once in a font is measured and drawn again from
// what was kept, and each draw is clipped to where its glyphs reach.
//
// A font that has never seen a text shapes it afresh; a font that has measured and drawn many
// texts (in other fonts beside it, with underlines, past the number of lines a font keeps) must
// give the same widths and the same pixels. A clipped draw must be exactly the unclipped draw
// inside the clip and leave every other pixel alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_support.h"

using gdi_test::Canvas;
using gdi_test::FixedMetrics;
using gdi_test::kBlack;
using gdi_test::kWhite;

namespace {

struct FontCase {
  LONG height;
  LONG weight;
  BYTE italic;
  const char* face;
};

const FontCase kFonts[] = {
    {-11, FW_NORMAL, 0, "DejaVu Sans"},
    {-16, FW_BOLD, 0, "DejaVu Sans"},
    {-24, FW_NORMAL, 1, "DejaVu Serif"},
    {13, FW_NORMAL, 0, "DejaVu Sans Mono"},
};

const char* const kTexts[] = {"W", "i", "Wi", "iW", "Vexa", "&Datei", "Datei", "f", "\xF6" "ffnen",
                              "AVAV", "1.000,5"};

LOGFONTA Logfont(const FontCase& f) {
  LOGFONTA lf{};
  lf.lfHeight = f.height;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic;
  std::strncpy(lf.lfFaceName, f.face, LF_FACESIZE - 1);
  return lf;
}

constexpr int kRow = 40;
constexpr int kWidth = 160;

// Draws text (prefix processing on) transparently in black at the start of row `row`.
void DrawRow(HDC dc, const char* text, int row) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  RECT rect{4, row * kRow + 4, kWidth, (row + 1) * kRow};
  DrawTextA(dc, text, -1, &rect, DT_NOCLIP);
}

int Width(HDC dc, const char* text) {
  SIZE size{-1, -1};
  EXPECT_TRUE(GetTextExtentPointA(dc, text, int(std::strlen(text)), &size));
  return size.cx;
}

// Pixels where the two canvases differ.
int Differences(const Canvas& a, const Canvas& b, int width, int height) {
  int n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// Every text in a font made for it alone: nothing kept from before.
void DrawFresh(const LOGFONTA& lf, Canvas& canvas, std::vector<int>* widths) {
  int row = 0;
  for (const char* text : kTexts) {
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    widths->push_back(Width(canvas.Dc(), text));
    DrawRow(canvas.Dc(), text, row++);
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
  }
}

// Measures and draws many texts in `font`, and in another font between, before the rows.
void Warm(HFONT font, HFONT other) {
  Canvas scratch(kWidth, kRow);
  for (int round = 0; round < 2; ++round)
    for (int i = int(std::size(kTexts)) - 1; i >= 0; --i) {
      SelectObject(scratch.Dc(), other);
      Width(scratch.Dc(), kTexts[i]);
      DrawRow(scratch.Dc(), kTexts[i], 0);
      SelectObject(scratch.Dc(), font);
      Width(scratch.Dc(), kTexts[i]);
      DrawRow(scratch.Dc(), kTexts[i], 0);
    }
  SelectObject(scratch.Dc(), GetStockObject(DEFAULT_GUI_FONT));
}

TEST(TextReuse, AWarmFontMeasuresAndDrawsAsAFreshOne) {
  FixedMetrics fixed(false);
  const int height = int(std::size(kTexts)) * kRow;
  for (size_t f = 0; f < std::size(kFonts); ++f) {
    SCOPED_TRACE(kFonts[f].face + std::string(" ") + std::to_string(kFonts[f].height));
    const LOGFONTA lf = Logfont(kFonts[f]);
    Canvas fresh(kWidth, height);
    std::vector<int> freshWidths;
    DrawFresh(lf, fresh, &freshWidths);

    HFONT font = CreateFontIndirectA(&lf);
    const LOGFONTA otherLf = Logfont(kFonts[(f + 1) % std::size(kFonts)]);
    HFONT other = CreateFontIndirectA(&otherLf);
    Warm(font, other);
    Canvas warm(kWidth, height);
    HGDIOBJ old = SelectObject(warm.Dc(), font);
    int row = 0;
    for (const char* text : kTexts) {
      EXPECT_EQ(Width(warm.Dc(), text), freshWidths[size_t(row)]) << text;
      DrawRow(warm.Dc(), text, row++);
    }
    SelectObject(warm.Dc(), old);
    EXPECT_GT(fresh.CountNot(kWhite), 100);
    EXPECT_EQ(Differences(fresh, warm, kWidth, height), 0);
    DeleteObject(font);
    DeleteObject(other);
  }
}

TEST(TextReuse, AFontThatSawMoreTextsThanItKeepsStillDrawsTheFirstRight) {
  FixedMetrics fixed(false);
  const LOGFONTA lf = Logfont(kFonts[1]);
  Canvas fresh(kWidth, kRow);
  HFONT once = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(fresh.Dc(), once);
  const int first = Width(fresh.Dc(), "Vexa");
  DrawRow(fresh.Dc(), "Vexa", 0);
  SelectObject(fresh.Dc(), old);
  DeleteObject(once);

  HFONT font = CreateFontIndirectA(&lf);
  Canvas warm(kWidth, kRow);
  old = SelectObject(warm.Dc(), font);
  Width(warm.Dc(), "Vexa");
  for (int i = 0; i < 5000; ++i) Width(warm.Dc(), std::to_string(i).c_str());
  EXPECT_EQ(Width(warm.Dc(), "Vexa"), first);
  DrawRow(warm.Dc(), "Vexa", 0);
  SelectObject(warm.Dc(), old);
  DeleteObject(font);
  EXPECT_GT(fresh.CountNot(kWhite), 20);
  EXPECT_EQ(Differences(fresh, warm, kWidth, kRow), 0);
}

TEST(TextReuse, TheSameTextIsWiderInALargerFont) {
  FixedMetrics fixed(false);
  Canvas canvas(10, 10);
  std::vector<int> widths;
  for (LONG h : {-9, -11, -16, -24, -11}) {
    LOGFONTA lf = Logfont(kFonts[0]);
    lf.lfHeight = h;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    widths.push_back(Width(canvas.Dc(), "WWW"));
    SelectObject(canvas.Dc(), old);
    DeleteObject(font);
  }
  EXPECT_LT(widths[0], widths[1]);
  EXPECT_LT(widths[1], widths[2]);
  EXPECT_LT(widths[2], widths[3]);
  EXPECT_EQ(widths[4], widths[1]);
}

// Draws text (no prefix processing) transparently in black with its left at x.
void DrawAt(HDC dc, const std::string& text, int x) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kBlack);
  RECT rect{x, 4, kWidth, kRow};
  DrawTextA(dc, text.c_str(), -1, &rect, DT_NOCLIP | DT_NOPREFIX);
}

// A draw reaches every pixel of its glyphs: the same glyphs drawn with a space before or after
// them (which widens the line but adds no ink) show the same pixels.
TEST(TextReuse, ADrawKeepsAllOfItsGlyphs) {
  FixedMetrics fixed(false);
  for (const FontCase& f : kFonts) {
    const LOGFONTA lf = Logfont(f);
    HFONT font = CreateFontIndirectA(&lf);
    for (const std::string text : {"Wi", "f", "jW", "Vexa", "g\xF6"}) {
      SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.height) + " \"" + text + "\"");
      Canvas bare(kWidth, kRow), after(kWidth, kRow), before(kWidth, kRow);
      HGDIOBJ o1 = SelectObject(bare.Dc(), font);
      DrawAt(bare.Dc(), text, 30);
      SelectObject(bare.Dc(), o1);
      HGDIOBJ o2 = SelectObject(after.Dc(), font);
      DrawAt(after.Dc(), text + " ", 30);
      SelectObject(after.Dc(), o2);
      HGDIOBJ o3 = SelectObject(before.Dc(), font);
      DrawAt(before.Dc(), " " + text, 30 - Width(before.Dc(), " "));
      SelectObject(before.Dc(), o3);
      EXPECT_GT(bare.CountNot(kWhite), 10);
      EXPECT_EQ(Differences(bare, after, kWidth, kRow), 0);
      EXPECT_EQ(Differences(bare, before, kWidth, kRow), 0);
    }
    DeleteObject(font);
  }
}

// A clip region of one or more boxes over the text rows.
struct ClipCase {
  const char* name;
  std::vector<RECT> boxes;
};

HRGN RegionOf(const std::vector<RECT>& boxes) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (const RECT& r : boxes) {
    HRGN box = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, box, RGN_OR);
    DeleteObject(box);
  }
  return region;
}

// Whether two pixels agree to within rounding. cairo blends an anti-aliased underline under a
// clip of several boxes a level or two apart from the same underline unclipped; a glyph cut
// wrongly loses whole pixels of ink, far beyond that.
bool Near(COLORREF a, COLORREF b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (d < -3 || d > 3) return false;
  }
  return true;
}

TEST(TextReuse, AClippedDrawIsTheUnclippedDrawWithinTheClip) {
  FixedMetrics fixed(false);
  const ClipCase clips[] = {
      {"band through the middle of the glyphs", {{0, 12, kWidth, 16}}},
      {"left half", {{0, 0, 14, kRow}}},
      {"three boxes", {{2, 2, 9, 30}, {11, 6, 20, 12}, {22, 14, 60, 40}}},
      {"checkerboard",
       {{0, 0, 6, 6}, {6, 6, 12, 12}, {12, 0, 18, 6}, {0, 12, 6, 18}, {12, 12, 40, 40}}},
      {"beside the text", {{100, 0, kWidth, kRow}}},
  };
  for (const FontCase& f : kFonts) {
    const LOGFONTA lf = Logfont(f);
    HFONT font = CreateFontIndirectA(&lf);
    for (const char* text : {"Wi", "f", "AVAV", "&Datei"}) {
      Canvas whole(kWidth, kRow);
      HGDIOBJ oldWhole = SelectObject(whole.Dc(), font);
      DrawRow(whole.Dc(), text, 0);
      SelectObject(whole.Dc(), oldWhole);
      for (const ClipCase& clip : clips) {
        SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.height) + " \"" + text + "\" " +
                     clip.name);
        Canvas part(kWidth, kRow);
        HRGN region = RegionOf(clip.boxes);
        // Selecting a region clips the context to a copy of it.
        SelectObject(part.Dc(), region);
        HGDIOBJ old = SelectObject(part.Dc(), font);
        DrawRow(part.Dc(), text, 0);
        SelectObject(part.Dc(), old);
        int wrong = 0;
        for (int y = 0; y < kRow; ++y)
          for (int x = 0; x < kWidth; ++x) {
            const COLORREF want = PtInRegion(region, x, y) ? whole.At(x, y) : kWhite;
            wrong += !Near(part.At(x, y), want);
          }
        EXPECT_EQ(wrong, 0);
        DeleteObject(region);
      }
    }
    DeleteObject(font);
  }
}

}  // namespace

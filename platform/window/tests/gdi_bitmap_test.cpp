// gdi_bitmap_test.cpp — DIB sections, BitBlt raster operations, monochrome copies and PNG output.
//
// The disabled image of the toolkit is the heaviest user: a monochrome copy of an image, copied
// into a 1-bit section, then drawn twice with the brush where the mask is black. Each step is
// checked on its own and then the whole etched result.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdi_test_support.h"
#include "win32/user.h"

using gdi_test::Canvas;
using gdi_test::kBlack;
using gdi_test::kBlue;
using gdi_test::kRed;
using gdi_test::kWhite;

namespace {

// Makes a 1-bit section whose set bits are white: the zeroed structure leaves colour 0 black, and
// entry 1 is filled in by hand. The negative height makes it top-down, so row 0 starts at *bits.
// The caller owns the bitmap and has to delete it.
HBITMAP MonoSection(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 1;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS,
                          bits, nullptr, 0);
}

TEST(DibSection, TopDownMemoryIsTheSurface) {
  // Rows of 32-bit pixels need no padding, so pixel x,y is word y * 4 + x.
  Canvas canvas(4, 3);
  RECT r{1, 1, 3, 2};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(canvas.Dc(), &r, red);
  DeleteObject(red);
  // Blue, green, red, unused per pixel: red is 0x00FF0000 as a little-endian word.
  EXPECT_EQ(canvas.Bits()[1 * 4 + 1], 0x00FF0000u);
  // The rectangle covers columns 1 and 2 of row 1, so column 3 is the first pixel past its
  // excluded right edge.
  EXPECT_EQ(canvas.Bits()[1 * 4 + 3], 0x00FFFFFFu);
  canvas.Bits()[2 * 4 + 0] = 0x000000FF;  // blue, written by the caller
  EXPECT_EQ(canvas.At(0, 2), kBlue);
}

TEST(DibSection, BottomUpMemoryStartsWithTheLastRow) {
  // With a positive height, row y sits at word (3 - 1 - y) * 2: the top row starts at word 4 and
  // the bottom row at word 0.
  Canvas canvas(2, 3, /*bottomUp=*/true);
  RECT top{0, 0, 2, 1};
  FillRect(canvas.Dc(), &top, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.Bits()[2 * 2 + 0], 0u);  // the top row is the last in memory
  EXPECT_EQ(canvas.Bits()[0], 0x00FFFFFFu);
  canvas.Bits()[0] = 0x00FF0000;  // bottom-left pixel, written by the caller
  EXPECT_EQ(canvas.At(0, 2), kRed);
  EXPECT_EQ(canvas.At(0, 0), kBlack);
}

TEST(DibSection, OneBitRowsArePaddedToWords) {
  void* bits = nullptr;
  // 33 pixels need 33 bits, or 5 bytes, which round up to 8 because rows end on a 4-byte boundary.
  // Row 1 therefore starts at byte 8, and pixel 32 is the top bit of byte 32 / 8 = 4.
  HBITMAP bitmap = MonoSection(33, 2, &bits);
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  EXPECT_EQ(GetObjectA(bitmap, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 33);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 8);
  EXPECT_EQ(bm.bmBits, bits);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT r{0, 1, 1, 2};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT last{32, 0, 33, 1};
  // A fill settles on the nearer of the two table colours, so light grey sets the bit. The
  // monochrome CopyImage below follows a stricter rule, where anything short of pure white turns
  // black.
  FillRect(dc, &last, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));  // light: white
  const auto* bytes = static_cast<const uint8_t*>(bits);
  EXPECT_EQ(bytes[8], 0x80);  // row 1, leftmost pixel in the top bit
  EXPECT_EQ(bytes[4], 0x80);  // row 0, pixel 32
  EXPECT_EQ(bytes[0], 0x00);
  // A selected bitmap cannot be deleted, so the old object goes back into the context first and
  // the same call then succeeds.
  EXPECT_FALSE(DeleteObject(bitmap));  // selected
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(dc);
}

TEST(DibSection, RefusesWhatItCannotHold) {
  struct Row {
    const char* name;
    LONG width;
    LONG height;
    WORD bits;
    DWORD compression;
  };
  // Each row breaks one requirement of an otherwise valid 32-bit request. The last would need
  // 100000 * 100000 * 4 = 40,000,000,000 bytes, more than a 32-bit size can express.
  const Row rows[] = {{"24 bits", 4, 4, 24, BI_RGB}, {"8 bits", 4, 4, 8, BI_RGB},
                      {"compressed", 4, 4, 32, 3},   {"no width", 0, 4, 32, BI_RGB},
                      {"no height", 4, 0, 32, BI_RGB}, {"too large", 100000, 100000, 32, BI_RGB}};
  for (const Row& row : rows) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = row.width;
    info.bmiHeader.biHeight = row.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = row.bits;
    info.bmiHeader.biCompression = row.compression;
    // Starts as a non-null pointer, so the check below proves that a refused call resets it to
    // null.
    void* bits = &info;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
        << row.name;
    EXPECT_EQ(bits, nullptr) << row.name;
  }
}

TEST(BitBlt, CopiesWithOffsetsAndClipsToTheSource) {
  Canvas src(10, 10), dst(10, 10);
  RECT r{2, 2, 4, 4};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(src.Dc(), &r, red);
  DeleteObject(red);
  // Source 1,1 lands on 5,6, a shift of +4,+5. The red pixels at 2..3,2..3 therefore arrive at
  // 6..7,7..8, and the other five copied pixels are white on white.
  EXPECT_TRUE(BitBlt(dst.Dc(), 5, 6, 3, 3, src.Dc(), 1, 1, SRCCOPY));
  EXPECT_EQ(dst.At(6, 7), kRed);
  EXPECT_EQ(dst.At(7, 8), kRed);
  EXPECT_EQ(dst.At(5, 6), kWhite);
  EXPECT_EQ(dst.CountNot(kWhite), 4);
  // Source pixels beyond its surface leave the destination alone.
  dst.Clear(kBlue);
  // Only the 2 x 2 corner at 8..9,8..9 exists in the source, so four white pixels arrive at
  // 0..1,0..1 and the rest stays blue. The partial copy still counts as success.
  EXPECT_TRUE(BitBlt(dst.Dc(), 0, 0, 10, 10, src.Dc(), 8, 8, SRCCOPY));
  EXPECT_EQ(dst.CountNot(kBlue), 4);
  EXPECT_EQ(dst.At(1, 1), kWhite);
  EXPECT_EQ(dst.At(2, 2), kBlue);
  EXPECT_FALSE(BitBlt(dst.Dc(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.Dc(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));  // needs no source
  EXPECT_EQ(dst.At(0, 0), kBlack);
}

TEST(BitBlt, OverlappingCopyWithinOneSurface) {
  Canvas canvas(10, 1);
  // Every pixel gets its own value, so a pixel read after it was overwritten shows up. A plain
  // left to right copy would smear the 0 of pixel 0 across the whole row.
  for (int x = 0; x < 10; ++x) canvas.Bits()[x] = uint32_t(x);
  // Scrolling right by one: every pixel takes its left neighbour's old value.
  EXPECT_TRUE(BitBlt(canvas.Dc(), 1, 0, 9, 1, canvas.Dc(), 0, 0, SRCCOPY));
  for (int x = 1; x < 10; ++x) EXPECT_EQ(canvas.Bits()[x], uint32_t(x - 1)) << x;
  // Moving back needs the opposite safe order, so no single fixed copy direction passes both
  // halves. Pixel 9 is not written here and keeps its 8, which is why the loop below stops before
  // it.
  EXPECT_TRUE(BitBlt(canvas.Dc(), 0, 0, 9, 1, canvas.Dc(), 1, 0, SRCCOPY));
  for (int x = 0; x < 9; ++x) EXPECT_EQ(canvas.Bits()[x], uint32_t(x)) << x;
}

// One pixel's worth of input for a raster operation. The brush is the one selected into the
// destination context, not the source.
struct RopRow {
  const char* name;
  DWORD rop;
  COLORREF source;
  COLORREF dest;
  COLORREF brush;
  COLORREF expected;
};

TEST(BitBlt, CarriesOutTheRasterOperationsTruthTable) {
  // The operations work bit by bit, so expected values can be computed directly on COLORREFs.
  // Inversions are masked with 0xFFFFFF because the top byte is no part of the colour. In the
  // mixed mask row the red channel gives ((0xCC ^ 0x12) & 0xF0) ^ 0x12 = 0xC2: the high half comes
  // from the destination, the low half from the brush.
  const COLORREF s = RGB(0xF0, 0x0F, 0x33), d = RGB(0xCC, 0xAA, 0x55), p = RGB(0x12, 0x34, 0x56);
  const RopRow rows[] = {
      {"copy", SRCCOPY, s, d, p, s},
      {"paint", SRCPAINT, s, d, p, s | d},
      {"and", SRCAND, s, d, p, s & d},
      {"invert", SRCINVERT, s, d, p, s ^ d},
      {"not source", NOTSRCCOPY, s, d, p, ~s & 0xFFFFFF},
      {"pattern", PATCOPY, s, d, p, p},
      {"destination inverted", DSTINVERT, s, d, p, ~d & 0xFFFFFF},
      {"whiteness", WHITENESS, s, d, p, 0xFFFFFF},
      {"brush where mask is black", 0x00B8074A, RGB(0, 0, 0), d, p, p},
      {"destination where mask is white", 0x00B8074A, RGB(255, 255, 255), d, p, d},
      {"mixed mask bits", 0x00B8074A, s, d, p, (((d ^ p) & s) ^ p) & 0xFFFFFF},
  };
  for (const RopRow& row : rows) {
    // Fresh surfaces for each row keep one operation's result from becoming the next one's input.
    Canvas src(1, 1), dst(1, 1);
    src.Clear(row.source);
    dst.Clear(row.dest);
    HBRUSH brush = CreateSolidBrush(row.brush);
    HGDIOBJ old = SelectObject(dst.Dc(), brush);
    EXPECT_TRUE(BitBlt(dst.Dc(), 0, 0, 1, 1, src.Dc(), 0, 0, row.rop)) << row.name;
    EXPECT_EQ(dst.At(0, 0), row.expected) << row.name;
    SelectObject(dst.Dc(), old);
    DeleteObject(brush);
  }
}

TEST(CopyImage, MonochromeKeepsOnlyWhiteAsWhite) {
  Canvas colour(3, 1);
  colour.Bits()[0] = 0x00FFFFFF;
  colour.Bits()[1] = 0x00FF0000;
  colour.Bits()[2] = 0x00FEFEFE;  // almost white is shape
  // Width and height 0 keep the source's own size, here 3 x 1.
  HBITMAP mono = static_cast<HBITMAP>(CopyImage(colour.Bitmap(), IMAGE_BITMAP, 0, 0,
                                                LR_MONOCHROME));
  ASSERT_NE(mono, nullptr);
  BITMAP bm{};
  GetObjectA(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 3);
  // The copy is a plain bitmap and not a section, so it exposes no memory and its pixels can only
  // be checked by blitting them.
  EXPECT_EQ(bm.bmBits, nullptr);
  // Blitted onto colour, black shows the text colour and white the background colour.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  Canvas target(3, 1);
  SetTextColor(target.Dc(), kRed);
  SetBkColor(target.Dc(), kBlue);
  // The colours come from the destination context, because this bitmap has no colour table of its
  // own. A 1-bit section behaves differently, as the etched image test shows.
  BitBlt(target.Dc(), 0, 0, 3, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(target.At(0, 0), kBlue);
  EXPECT_EQ(target.At(1, 0), kRed);
  EXPECT_EQ(target.At(2, 0), kRed);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(mono);
  // The source is 3 x 1, so a 5 x 5 copy would need scaling, which is refused.
  EXPECT_EQ(CopyImage(colour.Bitmap(), IMAGE_BITMAP, 5, 5, LR_MONOCHROME), nullptr);
  EXPECT_EQ(CopyImage(colour.Bitmap(), 1 /* an icon */, 0, 0, 0), nullptr);
  EXPECT_EQ(CopyImage(nullptr, IMAGE_BITMAP, 0, 0, 0), nullptr);
}

// Draws the highlight one pixel right of and below the shadow, and draws it first, so that the
// shadow covers the overlap. Reversing the two blits would put the highlight on top.
TEST(BitBlt, DrawsAnEtchedDisabledImage) {
  // The image: a 2 x 2 dark square at 1,1 in a white 6 x 6 image.
  Canvas image(6, 6);
  RECT square{1, 1, 3, 3};
  // Dark grey is not white, so the square becomes black in the monochrome copy and thereby the
  // part the brush paints.
  FillRect(image.Dc(), &square, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
  HBITMAP mono = static_cast<HBITMAP>(CopyImage(image.Bitmap(), IMAGE_BITMAP, 0, 0,
                                                LR_MONOCHROME));
  ASSERT_NE(mono, nullptr);
  void* bits = nullptr;
  HBITMAP mask = MonoSection(6, 6, &bits);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HDC maskDc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldMono = SelectObject(monoDc, mono);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  EXPECT_TRUE(BitBlt(maskDc, 0, 0, 6, 6, monoDc, 0, 0, SRCCOPY));
  // Six 1-bit pixels still take a 4-byte row, so byte 4 is the start of row 1.
  EXPECT_EQ(static_cast<const uint8_t*>(bits)[4], 0x9C);  // row 1: 1 0 0 1 1 1, then zero padding

  Canvas target(10, 10);
  const COLORREF face = RGB(192, 192, 192);
  target.Clear(face);
  // Text colours of the disabled text are still set: the section's colour table decides.
  SetTextColor(target.Dc(), GetSysColor(COLOR_GRAYTEXT));
  SetBkColor(target.Dc(), face);
  HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldBrush = SelectObject(target.Dc(), highlight);
  // The image's square at 1..2 moves to 4..5 here and to 3..4 in the second blit. Where the mask
  // is white the destination stays, so the image's white background does not cover the face
  // colour.
  BitBlt(target.Dc(), 3, 3, 6, 6, maskDc, 0, 0, 0x00B8074A);
  SelectObject(target.Dc(), shadow);
  BitBlt(target.Dc(), 2, 2, 6, 6, maskDc, 0, 0, 0x00B8074A);
  SelectObject(target.Dc(), oldBrush);
  // Shadow square at 3..4, highlight showing at its lower right edge only.
  EXPECT_EQ(target.At(3, 3), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(target.At(4, 4), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(target.At(5, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(target.At(5, 4), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(target.At(2, 2), face);
  // Four shadow pixels, plus the highlight's four less the one hidden at 4,4.
  EXPECT_EQ(target.CountNot(face), 4 + 3);
  // Both bitmaps have to leave their contexts before they can be deleted.
  SelectObject(monoDc, oldMono);
  SelectObject(maskDc, oldMask);
  DeleteDC(monoDc);
  DeleteDC(maskDc);
  DeleteObject(mono);
  DeleteObject(mask);
  DeleteObject(highlight);
  DeleteObject(shadow);
}

TEST(HeadlessGdi, WritesADrawingAsPng) {
  // Turns the fixed-width metrics off for this drawing. The destructor restores the earlier
  // setting even when the ASSERT below leaves the test early.
  gdi_test::FixedMetrics fixed(false);
  Canvas canvas(160, 60);
  canvas.Clear(GetSysColor(COLOR_BTNFACE));
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 192));
  SelectObject(canvas.Dc(), pen);
  SelectObject(canvas.Dc(), brush);
  Rectangle(canvas.Dc(), 4, 4, 156, 56);
  Ellipse(canvas.Dc(), 10, 10, 40, 50);
  SetBkMode(canvas.Dc(), TRANSPARENT);
  RECT text{46, 4, 156, 56};
  // The literal is split because a hex escape takes every hex digit that follows, and the two f's
  // would otherwise join \xF6. The & marks the next letter for underlining, and -1 means the text
  // is null-terminated.
  DrawTextA(canvas.Dc(), "&Datei \xF6" "ffnen", -1, &text, DT_SINGLELINE | DT_VCENTER);
  // Stock objects replace the pen and brush, since neither could be deleted while selected.
  SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
  SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  // The picture goes one level above the executable's folder: for /b/bin/test it is
  // /b/gdi_drawing.png.
  const std::string path = (exe.parent_path().parent_path() / "gdi_drawing.png").string();
  // Removes the result of an earlier run, which could otherwise satisfy the signature check.
  std::remove(path.c_str());
  ASSERT_TRUE(Headless_WriteDCPng(canvas.Dc(), path.c_str()));
  std::ifstream in(path, std::ios::binary);
  // Zeroed so that a file shorter than 8 bytes fails the comparison.
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_FALSE(Headless_WriteDCPng(canvas.Dc(), "/nonexistent-folder/x.png"));
  EXPECT_FALSE(Headless_WriteDCPng(nullptr, path.c_str()));
}

}  // namespace

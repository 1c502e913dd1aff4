// imagelist_test.cpp — image lists: icons and bitmaps added, drawn, copied out and described.
//
// The images come from this test binary's resources (see resource_test.cpp): icon 1 holds 16
// (red), 32 (green) and 48 px (blue) images, each with a transparent top-left quadrant and a
// half-covering bottom-right one; bitmap 1 is 8 x 2 pixels, pairs of red, green, blue and white
// over a black row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gdi_test_support.h"
#include "platform/module.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using gdi_test::Canvas;
using gdi_test::kBlack;
using gdi_test::kWhite;

// These are the opaque colours of the icon's 16, 32 and 48 px images, so a sampled pixel tells
// which image a list took.
constexpr COLORREF kIconRed = RGB(255, 0, 0);
constexpr COLORREF kIconGreen = RGB(0, 160, 0);
constexpr COLORREF kIconBlue = RGB(0, 0, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr UINT kToolkitFlags = ILC_COLORDDB | ILC_MASK;  // 0xFF, as the toolkit creates lists

// Resources load through this instance. The one null instance in this file, in the LoadCursorA
// call, asks for a system cursor instead.
HINSTANCE Program() { return InstanceFromModule(Plat_ProgramModule()); }
// LoadIconA hands out a shared icon, so the tests here never destroy what this returns. Contrast
// the icons from ImageList_GetIcon, which are destroyed after use.
HICON TestIcon() { return LoadIconA(Program(), MAKEINTRESOURCEA(1)); }

class ImageListTest : public wm_test::WmTest {};

// Zero in either direction and a negative width must give a null list. The 20 x 10 row is the one
// that is not square, so it would show width and height being swapped.
TEST_F(ImageListTest, CreateRefusesEmptySizes) {
  struct Row {
    int cx, cy;
    bool made;
  };
  const Row rows[] = {{16, 16, true}, {32, 32, true}, {48, 48, true}, {20, 10, true},
                      {0, 16, false}, {16, 0, false}, {-16, 16, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.cx << "x" << row.cy);
    HIMAGELIST list = ImageList_Create(row.cx, row.cy, kToolkitFlags, 4, 8);
    EXPECT_EQ(list != nullptr, row.made);
    // The refused rows end here, since there is no list left to question or destroy.
    if (list == nullptr) continue;
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, row.cx);
    EXPECT_EQ(cy, row.cy);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
  }
}

// Index -1 appends and answers the new index, and ImageList_AddIcon does the same, so the two
// calls give 0 and 1. Image 1 is the one drawn, which also checks that a second image is cut from
// its own place in the list.
TEST_F(ImageListTest, ReplaceIconAppendsTheImageOfTheListsSize) {
  struct Row {
    int size;
    COLORREF colour;  // of the opaque top-right quadrant
  };
  const Row rows[] = {
      {16, kIconRed}, {32, kIconGreen}, {48, kIconBlue},
      {24, kIconGreen},  // the smallest larger image, scaled down
      {64, kIconBlue},   // none larger: the largest, scaled up
  };
  HICON icon = TestIcon();
  ASSERT_NE(icon, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    HIMAGELIST list = ImageList_Create(row.size, row.size, kToolkitFlags, 4, 8);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 0);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 1);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    Canvas canvas(70, 70);
    ASSERT_TRUE(ImageList_Draw(list, 1, canvas.Dc(), 2, 3, ILD_TRANSPARENT));
    // A quarter of the size puts q and 3q at the middle of the quadrants, away from edges that
    // scaling may blur. For size 16, q is 4: with the image at 2,3 the samples are 14,7 (top
    // right), 6,15 (bottom left) and 6,7 (transparent).
    const int q = row.size / 4;
    EXPECT_EQ(canvas.At(2 + 3 * q, 3 + q), row.colour);
    EXPECT_EQ(canvas.At(2 + q, 3 + 3 * q), row.colour);
    EXPECT_EQ(canvas.At(2 + q, 3 + q), kWhite);  // transparent quadrant
    // The top-right and bottom-left quadrants together touch all four sides, so the box of drawn
    // pixels is the full square although one corner is transparent. The largest case ends at 3 +
    // 64 = 67, inside the 70-pixel canvas.
    EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{2, 3, 2 + row.size, 3 + row.size}));
    EXPECT_TRUE(ImageList_Destroy(list));
  }
}

TEST_F(ImageListTest, MaskedImagesBlendAndNormalDrawsLikeTransparent) {
  HIMAGELIST list = ImageList_Create(16, 16, kToolkitFlags, 1, 1);
  ASSERT_EQ(ImageList_AddIcon(list, TestIcon()), 0);
  for (UINT style : {ILD_NORMAL, ILD_TRANSPARENT}) {
    SCOPED_TRACE(style);
    Canvas canvas(16, 16);
    canvas.Clear(kYellow);
    ASSERT_TRUE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, style));
    EXPECT_EQ(canvas.At(2, 2), kYellow);
    EXPECT_EQ(canvas.At(12, 2), kIconRed);
    // Half-covering red over yellow: red stays, green is halved.
    const COLORREF half = canvas.At(12, 12);
    EXPECT_EQ(GetRValue(half), 255);
    // Half cover leaves about half of yellow's green, 255 / 2 = 127. The tolerance of 2 allows for
    // rounding in the alpha and in the blend.
    EXPECT_NEAR(GetGValue(half), 127, 2);
    EXPECT_EQ(GetBValue(half), 0);
  }
  Canvas mask(16, 16);
  mask.Clear(kYellow);
  // ILD_MASK paints the mask itself in place of the image. Pixel 2,2 must turn white rather than
  // stay yellow, so transparent areas are written too.
  ASSERT_TRUE(ImageList_Draw(list, 0, mask.Dc(), 0, 0, ILD_MASK));
  EXPECT_EQ(mask.At(2, 2), kWhite);
  EXPECT_EQ(mask.At(12, 2), kBlack);
  ImageList_Destroy(list);
}

// Without ILC_MASK the list keeps no transparency: the transparent quadrant comes out black even
// under ILD_TRANSPARENT, and the image info has a null mask bitmap.
TEST_F(ImageListTest, UnmaskedListDrawsOpaqueOnBlack) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLORDDB, 1, 1);
  ASSERT_EQ(ImageList_AddIcon(list, TestIcon()), 0);
  Canvas canvas(16, 16);
  canvas.Clear(kYellow);
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(canvas.At(2, 2), kBlack);
  EXPECT_EQ(canvas.At(12, 2), kIconRed);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 0, &info));
  EXPECT_NE(info.hbmImage, nullptr);
  EXPECT_EQ(info.hbmMask, nullptr);
  ImageList_Destroy(list);
}

TEST_F(ImageListTest, ReplaceIconAtAnIndexAndRefusals) {
  HIMAGELIST list = ImageList_Create(16, 16, kToolkitFlags, 2, 2);
  HICON icon = TestIcon();
  ASSERT_EQ(ImageList_AddIcon(list, icon), 0);
  // Replacing at an existing index answers that index and adds nothing, which is why the count
  // further down is still 1.
  EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
  // The list was created with room for two images but holds one. The limit is the count, not the
  // room, so index 1 is refused.
  EXPECT_EQ(ImageList_ReplaceIcon(list, 1, icon), -1);   // past the end
  EXPECT_EQ(ImageList_ReplaceIcon(list, -2, icon), -1);
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, nullptr), -1);
  EXPECT_EQ(ImageList_ReplaceIcon(list, -1, LoadCursorA(nullptr, IDC_ARROW)), -1);  // no images
  EXPECT_EQ(ImageList_ReplaceIcon(nullptr, -1, icon), -1);
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  Canvas canvas(4, 4);
  EXPECT_FALSE(ImageList_Draw(list, 1, canvas.Dc(), 0, 0, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(list, 0, nullptr, 0, 0, ILD_NORMAL));
  IMAGEINFO info{};
  EXPECT_FALSE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_FALSE(ImageList_GetImageInfo(list, 0, nullptr));
  EXPECT_TRUE(ImageList_Destroy(list));
  // A destroyed list is no list any more.
  EXPECT_FALSE(ImageList_Destroy(list));
  // The old handle value is passed on purpose: after destruction the calls must answer 0, -1 or
  // false, as they would for no list at all.
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(ImageList_AddIcon(list, icon), -1);
  int cx = 0, cy = 0;
  EXPECT_FALSE(ImageList_GetIconSize(list, &cx, &cy));
}

// The 8-pixel-wide bitmap is cut into 2-pixel images, 8 / 2 = 4, one for each colour pair. Pixels
// of the mask colour become transparent, so the yellow canvas shows through them: with white as
// the mask that is the top of image 3, with black it is the bottom row of all four.
TEST_F(ImageListTest, AddMaskedCutsTheBitmapAndKeysOutTheMaskColour) {
  HBITMAP bitmap = LoadBitmapA(Program(), MAKEINTRESOURCEA(1));
  ASSERT_NE(bitmap, nullptr);
  struct Row {
    COLORREF mask;
    COLORREF expectTop[4];     // pixel 0,0 of each image drawn on yellow
    COLORREF expectBottom[4];  // pixel 0,1
  };
  const Row rows[] = {
      {kWhite, {kIconRed, RGB(0, 255, 0), kIconBlue, kYellow}, {kBlack, kBlack, kBlack, kBlack}},
      {kBlack, {kIconRed, RGB(0, 255, 0), kIconBlue, kWhite}, {kYellow, kYellow, kYellow, kYellow}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    HIMAGELIST list = ImageList_Create(2, 2, kToolkitFlags, 1, 1);
    ASSERT_EQ(ImageList_AddMasked(list, bitmap, row.mask), 0);
    ASSERT_EQ(ImageList_GetImageCount(list), 4);
    // A second add starts after the four images already there, so it answers 4. The loop below
    // still draws the first four.
    EXPECT_EQ(ImageList_AddMasked(list, bitmap, row.mask), 4) << "the index of the first";
    for (int i = 0; i < 4; ++i) {
      Canvas canvas(2, 2);
      canvas.Clear(kYellow);
      ASSERT_TRUE(ImageList_Draw(list, i, canvas.Dc(), 0, 0, ILD_TRANSPARENT));
      // The sample is taken at x 1. Both columns of an image have the same colour, because the
      // bitmap's colours come in pairs.
      EXPECT_EQ(canvas.At(1, 0), row.expectTop[i]) << i;
      EXPECT_EQ(canvas.At(1, 1), row.expectBottom[i]) << i;
    }
    ImageList_Destroy(list);
  }
  // The caller's bitmap is left as it was.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Pixel 6,0 belongs to the white pair, which the first row keyed out. It would have changed if
  // the keying had been done in the caller's bitmap instead of in a copy.
  EXPECT_EQ(Headless_GetDCPixel(dc, 6, 0), kWhite);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Narrower than one image: nothing.
  HIMAGELIST wide = ImageList_Create(16, 16, kToolkitFlags, 1, 1);
  // 8 / 16 gives no whole image, so the add fails with -1 and the count stays 0.
  EXPECT_EQ(ImageList_AddMasked(wide, bitmap, kWhite), -1);
  EXPECT_EQ(ImageList_GetImageCount(wide), 0);
  EXPECT_EQ(ImageList_AddMasked(wide, nullptr, kWhite), -1);
  ImageList_Destroy(wide);
  DeleteObject(bitmap);
}

TEST_F(ImageListTest, AddTakesAMonochromeMask) {
  HBITMAP bitmap = LoadBitmapA(Program(), MAKEINTRESOURCEA(1));
  // A 1-bit mask of the bitmap's size, set (transparent) in its left column only.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 8;
  // A negative height makes the section top-down, so the first bytes of the bits are row 0.
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 1;
  info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP mask = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS,
                                  &bits, nullptr, 0);
  ASSERT_NE(mask, nullptr);
  // Rows of a DIB are padded to 4 bytes, so row 1 starts at byte 4 although 8 one-bit pixels fill
  // just one byte. The highest bit is the leftmost pixel, hence 0x80 for x 0.
  static_cast<uint8_t*>(bits)[0] = 0x80;  // row 0: x 0
  static_cast<uint8_t*>(bits)[4] = 0x80;  // row 1: x 0
  // One image is as large as the whole bitmap, so each add makes a single image: index 0 with the
  // mask, index 1 without.
  HIMAGELIST list = ImageList_Create(8, 2, kToolkitFlags, 1, 1);
  ASSERT_EQ(ImageList_Add(list, bitmap, mask), 0);
  EXPECT_EQ(ImageList_Add(list, bitmap, nullptr), 1);
  Canvas canvas(8, 4);
  canvas.Clear(kYellow);
  ImageList_Draw(list, 0, canvas.Dc(), 0, 0, ILD_TRANSPARENT);
  // The unmasked image goes two rows lower, so canvas row 2 is its top row.
  ImageList_Draw(list, 1, canvas.Dc(), 0, 2, ILD_TRANSPARENT);
  EXPECT_EQ(canvas.At(0, 0), kYellow);
  EXPECT_EQ(canvas.At(1, 0), kIconRed);
  EXPECT_EQ(canvas.At(0, 1), kYellow);
  EXPECT_EQ(canvas.At(0, 2), kIconRed);  // without a mask every pixel shows
  EXPECT_EQ(canvas.At(7, 2), kWhite);
  ImageList_Destroy(list);
  DeleteObject(mask);
  DeleteObject(bitmap);
}

TEST_F(ImageListTest, GetIconHandsOutANewIconTheCallerOwns) {
  HIMAGELIST list = ImageList_Create(32, 32, kToolkitFlags, 4, 8);
  ASSERT_EQ(ImageList_AddIcon(list, TestIcon()), 0);
  for (UINT style : {ILD_NORMAL, ILD_TRANSPARENT}) {
    HICON copy = ImageList_GetIcon(list, 0, style);
    ASSERT_NE(copy, nullptr);
    // The icon must be a new one, not the shared icon the list was filled from, because it is
    // destroyed below.
    EXPECT_NE(copy, TestIcon());
    Canvas canvas(40, 40);
    // With width and height 0 and no DI_DEFAULTSIZE the icon is drawn at its own size, which the
    // 32 x 32 ink box below confirms.
    ASSERT_TRUE(DrawIconEx(canvas.Dc(), 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(24, 8), kIconGreen);
    EXPECT_EQ(canvas.At(8, 8), kWhite);
    EXPECT_TRUE(gdi_test::SameRect(canvas.Ink(kWhite), RECT{0, 0, 32, 32}));
    // The copy can go into another list, as the toolkit copies images between lists.
    HIMAGELIST small = ImageList_Create(16, 16, kToolkitFlags, 1, 1);
    // The 32 px copy goes into a 16 px list, so the add must accept an icon of another size.
    EXPECT_EQ(ImageList_AddIcon(small, copy), 0);
    ImageList_Destroy(small);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DestroyIcon(copy)) << "not shared: destroying it ends it";
  }
  EXPECT_EQ(ImageList_GetIcon(list, 1, ILD_NORMAL), nullptr);
  // Here -1 is simply out of range. It has no special meaning as it has for ImageList_ReplaceIcon.
  EXPECT_EQ(ImageList_GetIcon(list, -1, ILD_NORMAL), nullptr);
  ImageList_Destroy(list);
  EXPECT_EQ(ImageList_GetIcon(list, 0, ILD_NORMAL), nullptr);
}

TEST_F(ImageListTest, ImageInfoStaysValidAsTheListGrows) {
  HIMAGELIST list = ImageList_Create(16, 16, kToolkitFlags, 1, 1);
  HICON icon = TestIcon();
  ASSERT_EQ(ImageList_AddIcon(list, icon), 0);
  IMAGEINFO first{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 0, &first));
  EXPECT_TRUE(gdi_test::SameRect(first.rcImage, RECT{0, 0, 16, 16}));
  // The list starts with room for one image and is asked to grow by one, so these 29 adds force it
  // to grow after the first info was taken.
  for (int i = 1; i < 30; ++i) ASSERT_EQ(ImageList_AddIcon(list, icon), i);
  IMAGEINFO last{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 29, &last));
  // Growing must keep both bitmap handles, or an IMAGEINFO fetched earlier would name bitmaps that
  // are gone.
  EXPECT_EQ(last.hbmImage, first.hbmImage);
  EXPECT_EQ(last.hbmMask, first.hbmMask);
  // Four images to a row: image 29 is the second of the eighth row.
  EXPECT_TRUE(gdi_test::SameRect(last.rcImage, RECT{16, 112, 32, 128}));
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(last.hbmImage, sizeof bm, &bm), int(sizeof bm));
  // Eight rows of 16 pixels need 128. The height may be larger, since a list can hold spare room.
  EXPECT_GE(bm.bmHeight, 128);
  // Both bitmaps hold the image: colours where it is opaque, white where it is transparent;
  // the mask black where it is opaque.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, last.hbmImage);
  EXPECT_EQ(Headless_GetDCPixel(dc, 16 + 12, 112 + 2), kIconRed);
  EXPECT_EQ(Headless_GetDCPixel(dc, 16 + 2, 112 + 2), kWhite);
  SelectObject(dc, last.hbmMask);
  EXPECT_EQ(Headless_GetDCPixel(dc, 16 + 12, 112 + 2), kBlack);
  EXPECT_EQ(Headless_GetDCPixel(dc, 16 + 2, 112 + 2), kWhite);
  // The list owns both bitmaps, so the test takes them out of the context before destroying the
  // list and does not delete them itself.
  SelectObject(dc, old);
  DeleteDC(dc);
  ImageList_Destroy(list);
}

// The toolkit draws a disabled image as an etched shape: a monochrome copy of the list's image
// bitmap, cut to the image's rectangle in a 1-bit section, drawn through a brush where it is
// black (raster operation 0xB8074A).
TEST_F(ImageListTest, ImageInfoServesTheEtchedDisabledImage) {
  HIMAGELIST list = ImageList_Create(16, 16, kToolkitFlags, 4, 8);
  HICON icon = TestIcon();
  ImageList_AddIcon(list, icon);
  // The second image is used so that its rectangle does not start at 0,0. A cut that ignored
  // rcImage would otherwise go unnoticed.
  ASSERT_EQ(ImageList_AddIcon(list, icon), 1);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  // Size 0,0 keeps the size of the original, so rcImage still fits the copy. The copy belongs to
  // the test and is deleted at the end.
  HBITMAP mono = static_cast<HBITMAP>(CopyImage(info.hbmImage, IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  ASSERT_NE(mono, nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = 16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 1;
  bi.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
  HDC src = CreateCompatibleDC(nullptr);
  HDC cut = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(src, mono);
  HGDIOBJ oldCut = SelectObject(cut, section);
  ASSERT_TRUE(BitBlt(cut, 0, 0, 16, 16, src, info.rcImage.left, info.rcImage.top, SRCCOPY));
  Canvas canvas(20, 20);
  canvas.Clear(GetSysColor(COLOR_BTNFACE));
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldBrush = SelectObject(canvas.Dc(), shadow);
  // This operation takes the brush where the source is black and leaves the destination where it
  // is white. Transparent parts are white in the list's image bitmap, so the button face survives
  // there.
  ASSERT_TRUE(BitBlt(canvas.Dc(), 2, 2, 16, 16, cut, 0, 0, 0xB8074A));
  SelectObject(canvas.Dc(), oldBrush);
  EXPECT_EQ(canvas.At(2 + 12, 2 + 2), GetSysColor(COLOR_BTNSHADOW));  // opaque: etched
  EXPECT_EQ(canvas.At(2 + 2, 2 + 12), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(2 + 2, 2 + 2), GetSysColor(COLOR_BTNFACE));     // transparent: untouched
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNFACE));
  // Bitmaps and brush are deselected before they are deleted, because GDI does not delete a bitmap
  // that is still selected into a context.
  SelectObject(src, oldSrc);
  SelectObject(cut, oldCut);
  DeleteDC(src);
  DeleteDC(cut);
  DeleteObject(shadow);
  DeleteObject(section);
  DeleteObject(mono);
  ImageList_Destroy(list);
}

}  // namespace

// ui_resources_test.cpp — the program's pictures in three image lists.
#include "app/ui_resources.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/user.h"

namespace {

// Every test starts on a reset headless display and ends with the image set freed, so the first
// GetUiResources() of a test builds its lists anew and no handle or pointer may be kept from one
// test to the next.
class UiResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
  }
  void TearDown() override { FreeUiResources(); }

  // The pixels of an image drawn on white.
  static std::vector<COLORREF> Pixels(const IDC_ImageRef& ref, int side) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = side;
    // A negative height makes the bitmap top-down, so row 0 of the memory is the top row of the
    // picture.
    info.bmiHeader.biHeight = -side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, side, side};
    // The image leaves its transparent pixels untouched, so the ground must be painted first;
    // otherwise these would show whatever the bitmap holds at its creation.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(ref.list->handle, ref.index, dc, 0, 0, ILD_NORMAL);
    std::vector<COLORREF> out;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) out.push_back(Headless_GetDCPixel(dc, x, y));
    }
    // The bitmap must be out of the device context before it is deleted, since GDI does not delete
    // one that is still selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
  }
};

TEST_F(UiResourcesTest, EveryImageIsLoadedIntoItsOwnEntry) {
  T_UiResources* set = GetUiResources();
  ASSERT_NE(set, nullptr);
  // The set is built once and shared: a second call must hand out the same object.
  EXPECT_EQ(GetUiResources(), set);
  EXPECT_EQ(ImageList_GetImageCount(set->smallList.handle), 74);
  EXPECT_EQ(ImageList_GetImageCount(set->mediumList.handle), 12);
  EXPECT_EQ(ImageList_GetImageCount(set->largeList.handle), 1);
  int cx = 0;
  int cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(set->mediumList.handle, &cx, &cy));
  EXPECT_EQ(cx, 32);
  // Each image is the next entry of its list: none fell back to index 0.
  for (int32_t n = 1; n <= T_UiResources::kSmallCount; ++n) {
    EXPECT_EQ(set->Small(n)->list, &set->smallList) << n;
    EXPECT_EQ(set->Small(n)->index, n - 1) << n;
  }
  for (int32_t n = 1; n <= T_UiResources::kMediumCount; ++n) EXPECT_EQ(set->Medium(n)->index, n - 1) << n;
  EXPECT_EQ(set->Large(1)->list, &set->largeList);
  // Numbers outside the range give null, not the nearest image: 0 and -1 lie below the first, 75
  // just above the last.
  for (int32_t bad : {0, -1, 75}) EXPECT_EQ(set->Small(bad), nullptr);
  EXPECT_EQ(set->Medium(13), nullptr);
  EXPECT_EQ(set->Large(2), nullptr);
}

TEST_F(UiResourcesTest, ImagesShowTheResourcesOfTheTable) {
  struct Row {
    int32_t small;
    int32_t resource;
  };
  // 1 and 7 both the program icon, 25 resource 7, the flag of code 49 resource 37, the check
  // images 54 and 55, resource 300 at 31, and the ends of each range.
  const Row rows[] = {{1, 1},   {6, 6},   {7, 1},   {8, 14},  {24, 30}, {25, 7},  {26, 31}, {30, 35},
                      {31, 300}, {32, 37}, {33, 40}, {34, 39}, {35, 38}, {36, 41}, {37, 42}, {38, 80},
                      {39, 43}, {50, 54}, {51, 55}, {52, 56}, {53, 58}, {74, 79}};
  for (const Row& r : rows) EXPECT_EQ(T_UiResources::SmallResource(r.small), r.resource) << r.small;
  const int32_t medium[] = {1, 7, 8, 9, 10, 6, 12, 11, 13, 16, 32, 57};
  for (int32_t n = 1; n <= 12; ++n) EXPECT_EQ(T_UiResources::MediumResource(n), medium[n - 1]) << n;
  // No image loads resource 36; resource 57 only as medium image 12.
  for (int32_t n = 1; n <= 74; ++n) {
    EXPECT_NE(T_UiResources::SmallResource(n), 36);
    EXPECT_NE(T_UiResources::SmallResource(n), 57);
  }

  T_UiResources* set = GetUiResources();
  // Small images 1 and 7 are separate entries but load the same resource, so their drawn pixels
  // must agree, while image 2 has a resource of its own.
  EXPECT_EQ(Pixels(*set->Small(1), 16), Pixels(*set->Small(7), 16));
  EXPECT_NE(Pixels(*set->Small(1), 16), Pixels(*set->Small(2), 16));
  EXPECT_NE(Pixels(*set->Small(50), 16), Pixels(*set->Small(51), 16));
}

TEST_F(UiResourcesTest, FreedSetIsBuiltAgainOnNextUse) {
  T_UiResources* first = GetUiResources();
  // The handle is copied out before the set is freed, because first must not be followed
  // afterwards.
  HIMAGELIST list = first->smallList.handle;
  ASSERT_NE(list, nullptr);
  FreeUiResources();
  EXPECT_EQ(ImageList_GetImageCount(list), 0);  // destroyed: the handle names nothing any more
  T_UiResources* second = GetUiResources();
  // The count is checked rather than the address, as a new set may well be placed where the old
  // one was.
  EXPECT_EQ(ImageList_GetImageCount(second->smallList.handle), 74);
}

}  // namespace

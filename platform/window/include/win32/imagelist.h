// imagelist.h — image lists: numbered images of one size, drawn with or without their mask.
//
// Tabs, list views, tree views and the toolkit's labels show images by index from such a list.
// A list keeps its images with their transparency: a masked list (ILC_MASK) blends them over what
// is there, an unmasked list draws them opaque (what was transparent shows as drawn on black).
// The list has no background colour of its own, so ILD_NORMAL and ILD_TRANSPARENT draw alike.
// Handles are checked: a null or destroyed list makes a call fail with its failure value.
#ifndef WIN32_IMAGELIST_H
#define WIN32_IMAGELIST_H

#include "platform/module.h"
#include "win32/types.h"

struct HIMAGELIST_Object;
using HIMAGELIST = HIMAGELIST_Object*;

/// ImageList_Create flags.
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
/// ImageList_Draw and ImageList_GetIcon styles.
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_MASK = 0x0010;

/// What ImageList_GetImageInfo tells of one image: the list's bitmaps (owned by the list, the
/// same handles for its whole life) and the image's rectangle in them. In a masked list the image
/// bitmap is white where an image is transparent, so a monochrome copy of it (CopyImage with
/// LR_MONOCHROME) is the image's shape; the mask bitmap is monochrome, black where an image is
/// at least half opaque and white elsewhere. An unmasked list has no mask bitmap (null).
struct IMAGEINFO {
  HBITMAP hbmImage;
  HBITMAP hbmMask;
  int Unused1;
  int Unused2;
  RECT rcImage;
};

/// A new empty list of cx x cy images; initial and grow are the room it starts with and grows by.
/// ILC_MASK makes a masked list; the colour bits are accepted and all mean full colour. Null for
/// a size of 0 or less, or when out of memory.
PLAT_EXPORT HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
/// Frees the list and its bitmaps. FALSE for a null or unknown list.
PLAT_EXPORT BOOL ImageList_Destroy(HIMAGELIST list);
/// Replaces image index by the icon (its image of the list's size, else the smallest larger, else
/// the largest, scaled by taking the nearest pixel), or appends it when index is -1. The index of
/// the image, or -1 for a bad list, icon or index, an icon without images, or when the list
/// cannot grow (the icon stays the caller's).
PLAT_EXPORT int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
/// ImageList_ReplaceIcon(list, -1, icon).
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
/// Appends the images of a bitmap (as many as its width holds, cut from the left; rows below the
/// list's height are ignored, missing ones are transparent), transparent where the bitmap has
/// exactly the colour mask. The caller's bitmap is not changed. The index of the first, or -1
/// (nothing appended) for a bad list or bitmap, a bitmap narrower than one image, or when the
/// list cannot grow.
PLAT_EXPORT int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
/// Appends the images of a bitmap as ImageList_AddMasked does, transparent where the mask bitmap
/// (null: none, all opaque) is white. The index of the first, or -1.
PLAT_EXPORT int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
/// A new icon of image i at the list's size (flags: ILD_NORMAL or ILD_TRANSPARENT, alike); the
/// caller owns it and destroys it with DestroyIcon. Null for a bad list or index.
PLAT_EXPORT HICON ImageList_GetIcon(HIMAGELIST list, int i, UINT flags);
/// Draws image i with its top-left corner at x, y; ILD_MASK draws its mask instead (black where
/// opaque, white elsewhere). Other style bits are ignored. FALSE for a bad list, index or DC.
PLAT_EXPORT BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);
/// The bitmaps and rectangle of image i. FALSE for a bad list, index or a null info.
PLAT_EXPORT BOOL ImageList_GetImageInfo(HIMAGELIST list, int i, IMAGEINFO* info);
/// The number of images; 0 for a bad list.
PLAT_EXPORT int ImageList_GetImageCount(HIMAGELIST list);
/// The image size. FALSE for a bad list or a null pointer.
PLAT_EXPORT BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);

#endif  // WIN32_IMAGELIST_H

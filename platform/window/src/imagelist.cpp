// imagelist.cpp — being written: answers failure until the image lists land.
#include "win32/imagelist.h"

HIMAGELIST ImageList_Create(int, int, UINT, int, int) { return nullptr; }
BOOL ImageList_Destroy(HIMAGELIST) { return FALSE; }
int ImageList_ReplaceIcon(HIMAGELIST, int, HICON) { return -1; }
int ImageList_AddMasked(HIMAGELIST, HBITMAP, COLORREF) { return -1; }
int ImageList_Add(HIMAGELIST, HBITMAP, HBITMAP) { return -1; }
HICON ImageList_GetIcon(HIMAGELIST, int, UINT) { return nullptr; }
BOOL ImageList_Draw(HIMAGELIST, int, HDC, int, int, UINT) { return FALSE; }
BOOL ImageList_GetImageInfo(HIMAGELIST, int, IMAGEINFO*) { return FALSE; }
int ImageList_GetImageCount(HIMAGELIST) { return 0; }
BOOL ImageList_GetIconSize(HIMAGELIST, int*, int*) { return FALSE; }

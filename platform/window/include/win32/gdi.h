// gdi.h — device contexts, GDI objects, regions, text, drawing and bitmaps of the window system.
//
// The toolkit and the drawing layer draw in Win32 terms: a device context with a selected font,
// pen and brush, rectangles whose right and bottom edge lie outside them, regions built from
// rectangles, memory bitmaps copied with raster operations. This header declares that subset
// with the Win32 names; it is drawn with cairo and measured with pango inside the library.
// Every device context starts with the same default GUI font (DejaVu Sans, character height
// 11 px), so measuring through one context and drawing through another agree. Text is
// Windows-1252; the three W calls take UTF-16 for characters the code page lacks. All calls
// belong to the GUI thread. A handle that is null, deleted or of the wrong
// kind makes a call fail with its documented failure value; nothing is drawn then.
#ifndef WIN32_GDI_H
#define WIN32_GDI_H

#include <cstdint>

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------------------------

/// What a region call answers about its result (0 is the failure value).
inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

/// CombineRgn modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

/// A region of the rectangle left, top (inside) to right, bottom (outside); corners given the
/// other way round are ordered first, and a rectangle without width or height gives an empty
/// region. Null when out of memory.
PLAT_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
/// CreateRectRgn of *rect; null for a null rect.
PLAT_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
/// dst = a (mode) b with exact set semantics: RGN_AND intersection, RGN_OR union, RGN_XOR
/// symmetric difference, RGN_DIFF the points of a that are not in b, RGN_COPY a copy of a (b is
/// ignored and may be null). dst may be a or b. Answers NULLREGION, SIMPLEREGION (one rectangle)
/// or COMPLEXREGION; ERROR for a bad handle or mode, dst then unchanged.
PLAT_EXPORT int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
/// The smallest rectangle holding the region (right and bottom outside), all zero for an empty
/// region. Answers the region's kind as CombineRgn; ERROR for a bad handle or a null rect.
PLAT_EXPORT int GetRgnBox(HRGN rgn, RECT* rect);
/// Moves the region by dx, dy. Answers its kind; ERROR for a bad handle.
PLAT_EXPORT int OffsetRgn(HRGN rgn, int dx, int dy);
/// Whether the point lies inside the region; FALSE for a bad handle.
PLAT_EXPORT BOOL PtInRegion(HRGN rgn, int x, int y);
/// Whether any part of the rectangle lies inside the region; FALSE for a bad handle, a null
/// rect or an empty rectangle.
PLAT_EXPORT BOOL RectInRegion(HRGN rgn, const RECT* rect);

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

/// Stock objects (GetStockObject).
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;

/// Pen styles in use.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

/// Font weights.
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr int LF_FACESIZE = 32;

/// A font as the toolkit describes it. lfHeight < 0 is the character height in pixels, > 0 the
/// cell height (character height plus internal leading), 0 the default GUI font's height.
/// lfWeight 0 means normal. lfFaceName holds at most 31 characters and a terminating zero.
/// 60 bytes, as the callers pass to GetObjectA.
struct LOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};

/// A pen as GetObjectA reports it; lopnWidth.x is the width.
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;

/// A brush as GetObjectA reports it.
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

/// A bitmap as GetObjectA reports it. bmBits is the pixel memory of a DIB section, else null.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

/// A stock object; null for an unknown index. Stock objects survive DeleteObject.
PLAT_EXPORT HGDIOBJ GetStockObject(int index);
/// A solid pen of width 1 (widths 0 and 1 draw one pixel; wider pens draw a square nib), or a
/// null pen for PS_NULL. Null for any other style.
PLAT_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
/// A solid brush of the colour (its top byte ignored).
PLAT_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
/// A font of the description (see LOGFONTA); null for a null description.
PLAT_EXPORT HFONT CreateFontIndirectA(const LOGFONTA* font);
/// Copies the object's description (LOGFONTA, LOGPEN, LOGBRUSH, BITMAP) into buffer, at most
/// size bytes, and answers the bytes copied. A null buffer answers the full size. 0 for a bad
/// handle (regions have no description).
PLAT_EXPORT int GetObjectA(HGDIOBJ object, int size, void* buffer);
/// Deletes a font, pen, brush, bitmap or region. Stock objects and system-colour brushes are
/// kept (TRUE). An object still selected into a device context is kept as well and FALSE is
/// answered, as Win32 does; so is a bad handle.
PLAT_EXPORT BOOL DeleteObject(HGDIOBJ object);

// ---------------------------------------------------------------------------------------------
// Device contexts
// ---------------------------------------------------------------------------------------------

/// A memory device context with a 1 x 1 monochrome bitmap selected, the default GUI font, the
/// black pen and the white brush. The reference context dc is ignored (the system has one pixel
/// format). Null when out of memory.
PLAT_EXPORT HDC CreateCompatibleDC(HDC dc);
/// Deletes a memory device context (a window's context is given back with ReleaseDC). The
/// objects selected into it are not deleted. FALSE for a bad handle.
PLAT_EXPORT BOOL DeleteDC(HDC dc);
/// Selects a font, pen, brush or bitmap (memory contexts only) into the context and answers the
/// object it replaces. A region is copied as the context's clipping region and the region's kind
/// is answered. Null (ERROR for a region) for a bad handle or a bitmap selected elsewhere.
PLAT_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

/// Sets the text colour and answers the previous one; CLR_INVALID for a bad handle.
PLAT_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
/// Sets the background colour (text cells in OPAQUE mode, monochrome conversions) and answers the
/// previous one; CLR_INVALID for a bad handle.
PLAT_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
/// Sets the background mode and answers the previous one; 0 for a bad handle or mode.
PLAT_EXPORT int SetBkMode(HDC dc, int mode);

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

/// Fills left..right-1, top..bottom-1 with the brush; a brush may be a handle or a system colour
/// as (HBRUSH)(COLOR_x + 1). Nothing for an empty rectangle. FALSE (0) for a bad handle.
PLAT_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
/// Frames left..right-1, top..bottom-1 with the selected pen (one pixel) and fills the inside
/// with the selected brush. FALSE for a bad handle.
PLAT_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
/// The ellipse inscribed in left..right-1, top..bottom-1: outline with the pen, inside with the
/// brush. FALSE for a bad handle.
PLAT_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
/// Moves the current position; the previous one goes to *old when old is not null.
PLAT_EXPORT BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
/// Draws from the current position to x, y with the pen, leaving out the end pixel, and makes
/// x, y the current position.
PLAT_EXPORT BOOL LineTo(HDC dc, int x, int y);
/// Draws the lines between count points with the pen, each without its end pixel; the current
/// position is neither used nor changed. FALSE for fewer than 2 points or a bad handle.
PLAT_EXPORT BOOL Polyline(HDC dc, const POINT* points, int count);
/// Draws the rectangle's frame (right and bottom outside) with every other pixel inverted, so a
/// second call removes it. FALSE for a bad handle.
PLAT_EXPORT BOOL DrawFocusRect(HDC dc, const RECT* rect);

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

/// The metrics of the selected font. tmHeight = tmAscent + tmDescent is the line height;
/// tmAveCharWidth the width of an average character (of 'x' for proportional fonts).
struct TEXTMETRICA {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

/// Fills *metrics for the selected font. FALSE for a bad handle or null metrics.
PLAT_EXPORT BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
/// The width and height (tmHeight) of the first length bytes of text, drawn on one line in the
/// selected font; no character is treated specially. 0 x tmHeight for length 0. FALSE for a bad
/// handle, a negative length or a null size.
PLAT_EXPORT BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, SIZE* size);

/// GetTextExtentPointA of wide text: length UTF-16 code units, a surrogate pair counting as one
/// character, measured as the character it stands for (a lone surrogate as the replacement
/// character). In the fixed-width metrics mode every character is one 7-pixel cell. FALSE for a
/// bad handle, a negative length, null text with a length, or a null size.
PLAT_EXPORT BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
/// Draws length UTF-16 code units of text on one line with its top-left corner at x, y in the
/// text colour (characters as for GetTextExtentPoint32W, so what is drawn is what was measured);
/// in OPAQUE mode the text's extent is first filled with the background colour. The current
/// position is neither used nor changed. FALSE for a bad handle, a negative length or null text
/// with a length.
PLAT_EXPORT BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);

/// ExtTextOutW options: fill the rectangle with the background colour first; clip the text to it.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
/// TextOutW with options: ETO_OPAQUE fills *rect with the background colour (whatever the
/// background mode) before the text is drawn without a cell background of its own; ETO_CLIPPED
/// keeps the text inside *rect. Without options it is TextOutW, and rect may be null. Text may be
/// null when length is 0 (only the rectangle is filled). FALSE for a bad handle, a rect missing for
/// an option, another option, or per-character advances (dx must be null).
PLAT_EXPORT BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                             UINT length, const INT* dx);

/// DrawTextA formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_NOPREFIX = 0x0800;

/// Draws text (length -1: up to its zero byte) into rect. Lines end at CR, LF or a CR LF pair
/// unless DT_SINGLELINE; each line is placed left, centred (DT_CENTER) or right-aligned
/// (DT_RIGHT), the block at the top, or with DT_SINGLELINE centred (DT_VCENTER) or at the bottom
/// (DT_BOTTOM). Unless DT_NOPREFIX, '&' underlines the next character and "&&" shows one '&'.
/// Unless DT_NOCLIP, nothing is drawn outside rect. Text colour; in OPAQUE mode each line's extent is first filled with the background colour. Answers the
/// height of the text block, or with DT_VCENTER / DT_BOTTOM the offset from rect->top to the
/// block's bottom; 0 for a bad handle or a null rect or text. Any other format bit is refused
/// (0) rather than drawn wrongly.
PLAT_EXPORT int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);

// ---------------------------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------------------------

inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

/// A header followed by the colour table: the two colours of a 1-bit bitmap (the only bitmaps with
/// a colour table that the window system makes), so one record holds a whole description.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[2];
};

/// A bitmap whose pixels the caller can reach at *bits: 1 bit per pixel (the colour table's
/// two colours; rows of whole 32-bit words, leftmost pixel in the top bit) or 32 bits per pixel
/// (blue, green, red, unused). biHeight > 0 stores the bottom row first, < 0 the top row first.
/// Pixels start at zero (black). The memory belongs to the bitmap until DeleteObject. Drawing
/// into the bitmap through a device context is visible in the memory when the call returns, and
/// memory written by the caller is seen by the next call that reads the bitmap. Null (and *bits
/// null) for another depth, a compression, a zero or too large size, or a section handle.
PLAT_EXPORT HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                     HANDLE section, DWORD offset);

/// Raster operations: the high 16 bits of the code are Win32's; the byte at bits 16..23 is the
/// truth table of the operation over pattern (brush), source and destination, and every such
/// table is carried out.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr DWORD DSTINVERT = 0x00550009;

/// Combines width x height pixels of src at sx, sy with dst at x, y and the brush selected into
/// dst. A monochrome source reaching a colour destination shows a 1-bit DIB section's colour
/// table, and for any other monochrome bitmap black as dst's text colour and white as its
/// background colour. A colour source reaching a 1-bit DIB section takes the nearer of its two
/// colours; reaching any other monochrome bitmap, src's background colour becomes white and
/// everything else black. Source pixels outside the source surface leave the destination
/// unchanged. Overlapping copies within one surface come out as if copied through a buffer. src
/// may be null for an operation that does not read it. FALSE for a bad handle or an operation
/// that needs a missing source.
PLAT_EXPORT BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                        DWORD rop);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_COPYDELETEORG = 0x0008;

/// A new bitmap copied from image (IMAGE_BITMAP only), of width x height (0: the image's own;
/// a different size is refused). LR_MONOCHROME makes a 1-bit copy: white pixels become white,
/// every other pixel black. LR_COPYDELETEORG deletes the original after a successful copy;
/// other flags are refused. Null on failure, the original unchanged.
PLAT_EXPORT HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);

// icons
// ---------------------------------------------------------------------------------------------
// Icons and cursors (loaded through user.h)
// ---------------------------------------------------------------------------------------------

/// DrawIconEx flags: DI_NORMAL blends the image over what is there by its transparency, DI_IMAGE
/// copies its colours (transparent pixels black), DI_MASK draws its mask (black where the image
/// is at least half opaque, white elsewhere). DI_DEFAULTSIZE: a width or height of 0 means the
/// system's icon size (SM_CXICON, SM_CYICON) instead of the icon's own size.
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

/// Draws the icon or cursor with its top-left corner at x, y in width x height pixels (0: see
/// DI_DEFAULTSIZE; an icon's own size is that of the image picked for SM_CXICON, a cursor's that
/// of its image). The image of exactly that size is used when the icon has one, else the
/// smallest larger one, else the largest, scaled to the size by taking the nearest pixel. With a
/// brush the area is filled with it first. step (animated cursors) is ignored. FALSE for a bad
/// context or icon, an icon without images (a system cursor), flags without DI_IMAGE or DI_MASK,
/// or a negative size.
PLAT_EXPORT BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step,
                            HBRUSH brush, UINT flags);
/// DrawIconEx at the icon's own size with DI_NORMAL.
PLAT_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

// ---------------------------------------------------------------------------------------------
// System colours (the table itself is the window manager's, declared in user.h)
// ---------------------------------------------------------------------------------------------

/// The colour of a system colour index; used here for (HBRUSH)(COLOR_x + 1) brushes.
PLAT_EXPORT DWORD GetSysColor(int index);

#endif  // WIN32_GDI_H

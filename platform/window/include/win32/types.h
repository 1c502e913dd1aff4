// types.h — the handles, integer types and small structures of the window system.
//
// The toolkit is written in Win32 terms, so the window system offers the same type names. Every
// handle is an opaque pointer-sized value: a pointer to an incomplete struct of its own, so the
// compiler keeps a window apart from a menu or a brush. Message parameters, results and window
// longs are pointer-sized (a gadget pointer travels in them). Everything that Win32 counts in
// 32 bits stays 32-bit here. Nothing here is laid out to match any binary format.
#ifndef WIN32_TYPES_H
#define WIN32_TYPES_H

#include <cstdint>

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ATOM = uint16_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using LPSTR = char*;
using LPCSTR = const char*;
/// A UTF-16 code unit of wide text (the few calls that take characters Windows-1252 lacks).
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;

// Macros, not constants: the display libraries define the same two names, and whichever header
// comes first must leave the other compiling.
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/// The handle kinds. Each is a pointer to a type only the window system completes.
struct HWND_Object;
struct HMENU_Object;
struct HINSTANCE_Object;
struct HICON_Object;
struct HDC_Object;
struct HFONT_Object;
struct HPEN_Object;
struct HBRUSH_Object;
struct HBITMAP_Object;
struct HRGN_Object;
using HWND = HWND_Object*;
using HMENU = HMENU_Object*;
using HINSTANCE = HINSTANCE_Object*;
using HMODULE = HINSTANCE;
using HICON = HICON_Object*;
using HCURSOR = HICON;
using HDC = HDC_Object*;
using HFONT = HFONT_Object*;
using HPEN = HPEN_Object*;
using HBRUSH = HBRUSH_Object*;
using HBITMAP = HBITMAP_Object*;
using HRGN = HRGN_Object*;
/// Any GDI object (font, pen, brush, bitmap, region): every GDI handle converts to it.
using HGDIOBJ = void*;
using HANDLE = void*;

/// A window procedure: the receiver of every message of a window.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
/// A timer callback (SetTimer with a procedure): window, WM_TIMER, timer id, tick count.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

/// A rectangle; right and bottom lie outside it (a 10 x 10 square at the origin is 0,0,10,10).
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

/// One message as the queue holds it: time is the tick count and pt the cursor position in screen
/// coordinates when it was posted or synthesised.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

/// COLORREF is red | green << 8 | blue << 16; the top byte is not part of the colour.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

/// The low and high 16-bit halves of a message parameter (unsigned).
constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
/// Two 16-bit halves as one 32-bit value, as message parameters pack them.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(MAKELONG(lo, hi)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(MAKELONG(lo, hi)); }
/// Mouse coordinates in lParam: each half is a signed 16-bit value (left of or above the window
/// they are negative).
constexpr int GET_X_LPARAM(LPARAM lp) { return int(int16_t(uint16_t(lp & 0xFFFF))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return int(int16_t(uint16_t((lp >> 16) & 0xFFFF))); }

/// A numbered resource or system id where a name is expected (cursor, icon, class atom).
inline LPCSTR MAKEINTRESOURCEA(uintptr_t id) { return reinterpret_cast<LPCSTR>(id); }
/// True when a name argument carries a number (its value is below 0x10000).
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

#endif  // WIN32_TYPES_H

// clipboard.h — the clipboard and the global memory its data lives in.
//
// One clipboard for the process, opened by one holder at a time: a program opens it, empties it
// to become its owner, hands it blocks of global memory (the clipboard then owns and frees them)
// or reads the blocks it holds, and closes it again. Text is Windows-1252 with CR LF line breaks
// and a terminating zero, in CF_TEXT; CF_OEMTEXT is the same text under a second number (either
// one set makes both available, with the same bytes). CF_UNICODETEXT holds text as UTF-16
// (little-endian units, CR LF, a terminating zero unit) for characters Windows-1252 lacks; it is
// a form of its own, set and read apart from CF_TEXT. Without a display the clipboard lives in
// the process only; on the screen it meets the desktop's clipboard when it is opened (text
// copied by another program comes in) and when it is closed after a change (our text goes out,
// from CF_UNICODETEXT when it was set, else from CF_TEXT), converted to UTF-8 with LF line breaks
// and back. Desktop text comes in as CF_UNICODETEXT always and as CF_TEXT only when every
// character has a Windows-1252 byte: otherwise reading CF_TEXT beeps, so a paste of the narrow
// form is refused instead of silently changing a character. Text the desktop cannot take (a
// byte Windows-1252 leaves undefined, half a surrogate pair) stays in the process, and stays
// the clipboard's text until another program puts new text on the desktop's clipboard.
#ifndef WIN32_CLIPBOARD_H
#define WIN32_CLIPBOARD_H

#include <cstddef>

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Global memory
// ---------------------------------------------------------------------------------------------

/// A block of global memory: an opaque handle, locked to reach its bytes. A plain HANDLE as in
/// Win32, so the handle GetClipboardData answers is one without a cast; every call looks the
/// value up before it trusts it.
using HGLOBAL = HANDLE;

/// GlobalAlloc flags. Every block is moveable here (locked to be used, whatever the flags);
/// GMEM_ZEROINIT fills it with zero bytes; GMEM_DDESHARE is accepted and means nothing more.
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

/// A new block of bytes bytes (0 is allowed: a block with nothing in it). Its bytes are
/// undefined unless GMEM_ZEROINIT. Null when the memory cannot be had or flags holds a bit not
/// listed above.
PLAT_EXPORT HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
/// Locks the block (locks count) and answers its first byte; null for a bad handle and for a
/// block of 0 bytes. The address stays the same for the life of the block.
PLAT_EXPORT void* GlobalLock(HGLOBAL block);
/// Undoes one GlobalLock. TRUE while the block stays locked; FALSE when the last lock went (as
/// Win32 answers), when it was not locked, or for a bad handle.
PLAT_EXPORT BOOL GlobalUnlock(HGLOBAL block);
/// The size of the block in bytes as allocated; 0 for a bad handle.
PLAT_EXPORT size_t GlobalSize(HGLOBAL block);
/// Frees a block the caller owns: null on success. A bad handle, and a block the clipboard owns
/// (its owner frees it), are refused: the handle is answered and nothing is freed.
PLAT_EXPORT HGLOBAL GlobalFree(HGLOBAL block);

// ---------------------------------------------------------------------------------------------
// The clipboard
// ---------------------------------------------------------------------------------------------

/// Clipboard formats: Windows-1252 text, the same text under its "OEM" number, and UTF-16 text.
/// Every other number is refused.
inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;

/// Opens the clipboard for owner (null: for no window). FALSE while another holder has it open;
/// opening it again for the holder that has it open succeeds (one CloseClipboard closes it). On
/// the screen, text another program put on the desktop's clipboard since our last look replaces
/// what the clipboard held.
PLAT_EXPORT BOOL OpenClipboard(HWND owner);
/// Closes the clipboard. When it was emptied or given data while open, the text goes to the
/// desktop's clipboard (on the screen). FALSE when it is not open.
PLAT_EXPORT BOOL CloseClipboard();
/// Frees every block the clipboard holds and makes the holder its owner. FALSE when it is not
/// open.
PLAT_EXPORT BOOL EmptyClipboard();
/// Hands block to the clipboard as the data of format, replacing (and freeing) what the format
/// held; the clipboard owns the block from then on. The block's bytes are read up to its first
/// zero byte (its whole size without one). Answers block; null, and the block still the caller's,
/// when the clipboard is not open, the format is none of the three text formats, or block is null
/// or no block (data rendered later is not offered).
PLAT_EXPORT HANDLE SetClipboardData(UINT format, HANDLE block);
/// The block holding the data of format (CF_TEXT or CF_OEMTEXT: the same bytes; CF_UNICODETEXT
/// its own block), owned by the
/// clipboard: lock it to read it, never free it; it is valid until the clipboard is emptied or
/// given new data. Null when the clipboard is not open or holds no such data (and a beep when
/// text was asked for and the desktop's text could not be taken in).
PLAT_EXPORT HANDLE GetClipboardData(UINT format);
/// Whether the clipboard holds data of format (CF_TEXT and CF_OEMTEXT stand for each other).
/// Answers also while the clipboard is closed, as Win32 does.
PLAT_EXPORT BOOL IsClipboardFormatAvailable(UINT format);

#endif  // WIN32_CLIPBOARD_H

// dialogs.h — message boxes and the file and folder dialogs.
//
// A message box is a modal window of the window system's own: a caption, an icon, the text and a
// row of push buttons, run by a message loop of its own until a button ends it. The buttons
// carry the system's German labels ("OK", "Abbrechen", "&Ja", "&Nein"). Keys: Return presses the
// button with the focus (the default button at first), Tab, Shift+Tab and the arrow keys move
// the focus between the buttons, Space presses the focused button, a letter (alone or with Alt)
// presses the button it marks with '&', and Escape and the frame's close command answer IDCANCEL
// when the box has a Cancel button, IDOK when OK is its only button, and nothing otherwise.
#ifndef WIN32_DIALOGS_H
#define WIN32_DIALOGS_H

#include "platform/module.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------

/// The buttons (type & MB_TYPEMASK).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_TYPEMASK = 0x000F;
/// The icon (type & MB_ICONMASK): stop (a red disc with a white cross), question, warning,
/// information; none for any other value.
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x00F0;
/// The default button (type & MB_DEFMASK): the first, second or third; one past the last button
/// means the first.
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
inline constexpr UINT MB_DEFMASK = 0x0F00;
/// Modality: without a flag only the owner is disabled while the box is up; MB_TASKMODAL
/// disables every enabled top-level window of the program instead (the owner among them).
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
/// Accepted: the box is always made the active window.
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;

/// The answers: the id of the button that ended the box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

/// Shows text (null: none; '&' shows as itself; lines break at CR LF or LF and wrap at spaces)
/// under caption (null: "Fehler") in a modal box centred over owner's top-level window (null:
/// over the screen), owned by it, and returns when a button ends it, with that button's id. The
/// box beeps with the sound of its icon when it appears. While it is up the owner (MB_TASKMODAL:
/// every top-level window) is disabled; afterwards exactly the windows it disabled are enabled
/// again, the owner is activated and the focus goes back where it was. Answers 0 when the box
/// cannot be made (a bad owner, a button set not listed above) or when its
/// loop ends without an answer (WM_QUIT, which is posted again for the loop that waits for it;
/// the box destroyed by someone else).
PLAT_EXPORT int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---------------------------------------------------------------------------------------------
// file and folder dialogs
// ---------------------------------------------------------------------------------------------
// The open and save dialogs and the folder browser are modal windows of the window system: the
// owner and every other top-level window are disabled while one is up, and a message loop of its
// own runs until the user chooses or cancels. Paths go in and come out in the system's own form
// (Windows form, Windows-1252, e.g. "\home\ann\site" or "c:\data"); folders are listed through
// the platform's search, so names the system cannot handle never show. On the headless back end
// a script can answer the next dialog at once (win32/headless_dialogs.h).

#include <cstddef>
#include <cstdint>

#include "platform/module.h"

/// OPENFILENAMEA flags. OFN_EXPLORER is accepted and changes nothing: the dialog always returns
/// several names the Explorer way (the folder, then each name, separated by zero bytes).
inline constexpr DWORD OFN_READONLY = 0x00000001;         ///< in/out: the read-only box is ticked
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;  ///< save: ask before replacing a file
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;     ///< no read-only box
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;      ///< keep the current folder as it was
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200; ///< several files may be chosen
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;    ///< the chosen file's folder must exist
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;    ///< the chosen file must exist (implies
                                                          ///< OFN_PATHMUSTEXIST)
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

/// The record size callers written for 32-bit Windows pass in lStructSize; sizeof(OPENFILENAMEA)
/// is accepted too.
inline constexpr DWORD OPENFILENAME_SIZE_VERSION_400A = 76;

/// The request and the answer of an open or save dialog. Fields not listed do not exist here.
struct OPENFILENAMEA {
  DWORD lStructSize;        ///< OPENFILENAME_SIZE_VERSION_400A or sizeof(OPENFILENAMEA)
  HWND hwndOwner;           ///< the owner (may be null)
  HINSTANCE hInstance;      ///< kept for the callers' sake; not read
  LPCSTR lpstrFilter;       ///< "description\0pattern\0...\0\0" (patterns split at ';'); null:
                            ///< every file
  DWORD nFilterIndex;       ///< in/out: the 1-based filter shown (0 or too large: the first)
  LPSTR lpstrFile;          ///< in: initial name(s); out: the choice (see GetOpenFileNameA)
  DWORD nMaxFile;           ///< bytes of lpstrFile
  LPCSTR lpstrInitialDir;   ///< the folder to start in; null, empty or missing: the current one
  LPCSTR lpstrTitle;        ///< the dialog's title; null: "Öffnen" or "Speichern unter"
  DWORD Flags;              ///< OFN_*
  WORD nFileOffset;         ///< out: where the (first) name starts in lpstrFile
  WORD nFileExtension;      ///< out: where the extension starts (after the dot); see below
};

/// CommDlgExtendedError values.
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;      ///< a null record or a wrong lStructSize
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;  ///< no file buffer, or no display
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002; ///< the initial name cannot be used
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;  ///< the choice did not fit lpstrFile

/// Runs the open dialog: a folder list (the parent "..", the subfolders, and above it the folder's
/// chain and the drives the path rules give), a list of the files that fit the chosen filter
/// ("*.*" fits every name; patterns are split at ';' and compared without regard to case), the
/// name field, a filter list, the read-only box (unless OFN_HIDEREADONLY) and OK/Cancel. The first
/// name of lpstrFile (all names up to an empty one with OFN_ALLOWMULTISELECT) is shown in the name
/// field; a name with a folder part opens in that folder. A name typed with '*' or '?' becomes the
/// filter; a folder typed or double-clicked is opened.
/// On a choice answers TRUE and writes into lpstrFile: one file as its full path (nFileOffset at
/// the name, nFileExtension after the name's last dot, at the terminating zero for a name ending
/// in a dot, 0 without a dot); with OFN_ALLOWMULTISELECT and several files the folder, then each
/// name, each ending with a zero byte, and one more zero (nFileOffset at the first name,
/// nFileExtension 0); with OFN_ALLOWMULTISELECT a single path also ends with two zero bytes.
/// Flags gets OFN_READONLY as the box was left, nFilterIndex the filter shown (when there is a
/// filter list), and without
/// OFN_NOCHANGEDIR the current folder becomes the chosen folder.
/// Cancel answers FALSE, changes nothing and leaves CommDlgExtendedError 0. FALSE with an error
/// for a bad record (CDERR_STRUCTSIZE), a null lpstrFile or nMaxFile 0 (CDERR_INITIALIZATION), and
/// a choice that does not fit nMaxFile bytes (FNERR_BUFFERTOOSMALL: the first two bytes of
/// lpstrFile then hold the size needed, low byte first, when nMaxFile is at least 2).
PLAT_EXPORT BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
/// The save dialog: as GetOpenFileNameA, titled "Speichern unter". With OFN_OVERWRITEPROMPT a choice of an
/// existing file is confirmed with a message box first ("No" returns to the dialog).
PLAT_EXPORT BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
/// Why the last GetOpenFileNameA or GetSaveFileNameA answered FALSE; 0 after a choice or a cancel.
PLAT_EXPORT DWORD CommDlgExtendedError();

/// A result of the shell's calls: 0 (S_OK) for success, negative for failure.
using HRESULT = int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = int32_t(0x80004005u);

/// An item list: the shell's name of a folder. Its contents belong to the window system; callers
/// pass it to SHGetPathFromIDListA and free it through the shell allocator.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

/// The shell allocator: item lists from SHBrowseForFolderA are freed with its Free. Obtained with
/// SHGetMalloc; each SHGetMalloc is matched by one Release.
class IMalloc {
 public:
  /// A block of size bytes; null when memory ran out.
  virtual void* Alloc(size_t size) = 0;
  /// Frees a block of this allocator (null: nothing).
  virtual void Free(void* block) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IMalloc() = default;
};
using LPMALLOC = IMalloc*;

/// Hands out the shell allocator (one for the process; it is never destroyed). S_OK; E_FAIL and
/// a null *malloc when the window system is not available, E_FAIL for a null malloc.
PLAT_EXPORT HRESULT SHGetMalloc(LPMALLOC* malloc);

/// Messages of the folder browser to its callback (uMsg), and messages the callback sends back to
/// the browser window (SendMessageA).
inline constexpr UINT BFFM_INITIALIZED = 1;  ///< the browser is up; lParam 0
inline constexpr UINT BFFM_SELCHANGED = 2;   ///< the selection changed; lParam its item list
inline constexpr UINT BFFM_SETSELECTIONA = 0x0400 + 102;  ///< WM_USER + 102; see below
/// BROWSEINFOA flags. Every folder here is a file-system folder, so BIF_RETURNONLYFSDIRS only
/// states what always holds.
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;

/// The callback of the folder browser: the browser window, the message, its value and the
/// caller's lParam. Answers 0.
using BFFCALLBACK = int (*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFOA {
  HWND hwndOwner;          ///< the owner (may be null)
  LPCITEMIDLIST pidlRoot;  ///< must be null: the browser shows every folder
  LPSTR pszDisplayName;    ///< out: the chosen folder's last element (room for 260 bytes)
  LPCSTR lpszTitle;        ///< a text shown above the folders; null: none
  UINT ulFlags;            ///< BIF_*
  BFFCALLBACK lpfn;        ///< may be null
  LPARAM lParam;           ///< passed to lpfn
  int iImage;              ///< out: 0 (no images here)
};

/// Runs the folder browser: the current folder's chain and the drives above a list of its parent
/// ("..") and subfolders; a click selects a subfolder, a double click or Return opens it. It
/// starts in the current folder; the callback gets BFFM_INITIALIZED once the window is up (it may
/// send BFFM_SETSELECTIONA then: wParam TRUE with lParam a path in the system's form, FALSE with
/// lParam an item list; the browser then opens that folder, or stays where it is when the folder
/// does not exist, answering FALSE) and BFFM_SELCHANGED with each new selection. OK answers the
/// selected subfolder, or the folder shown when none is selected, as a new item list (free it
/// with the shell allocator) and writes its last element into pszDisplayName (cut to 259 bytes).
/// Null for Cancel (nothing written), a null info, a non-null pidlRoot, or no display.
PLAT_EXPORT LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info);
inline LPITEMIDLIST SHBrowseForFolder(BROWSEINFOA* info) { return SHBrowseForFolderA(info); }
/// Copies the path of an item list (the system's form, terminated) into path, which must have room
/// for 260 bytes (MAX_PATH). FALSE, and path empty, for a null or foreign item list or a path of
/// 260 bytes or more; nothing is written for a null path.
PLAT_EXPORT BOOL SHGetPathFromIDListA(LPCITEMIDLIST pidl, LPSTR path);
inline BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR path) {
  return SHGetPathFromIDListA(pidl, path);
}

#endif  // WIN32_DIALOGS_H

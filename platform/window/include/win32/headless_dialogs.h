// headless_dialogs.h — answering the file and folder dialogs on the headless back end.
//
// The toolkit's tests need a file dialog to answer without being driven: a scripted answer makes
// the next GetOpenFileNameA, GetSaveFileNameA or SHBrowseForFolderA return that choice, or a
// cancel, at once, without a window and without the questions a dialog asks before it accepts a
// choice (replace an existing file, a missing file or folder). Every dialog, scripted or driven,
// leaves a record of what it was asked, so a test can check what its caller passed. Tests that
// drive a dialog find it as the active window and its controls with GetDlgItem and the ids
// below. Like headless.h, every call is refused (nothing happens, failure values) unless the
// headless back end is in use.
#ifndef WIN32_HEADLESS_DIALOGS_H
#define WIN32_HEADLESS_DIALOGS_H

#include "platform/module.h"
#include "win32/types.h"

/// Control ids of the dialogs' children (the buttons are IDOK and IDCANCEL of dialogs.h).
inline constexpr int DLG_ID_PLACES = 0x470;    ///< combo box: the folder's chain and the drives
inline constexpr int DLG_ID_FOLDERS = 0x460;   ///< list box: ".." and the subfolders
inline constexpr int DLG_ID_FILES = 0x461;     ///< list box: the files that fit the filter
inline constexpr int DLG_ID_NAME = 0x480;      ///< edit field: the file name
inline constexpr int DLG_ID_TYPES = 0x471;     ///< combo box: the filters
inline constexpr int DLG_ID_READONLY = 0x410;  ///< check box: open read-only
inline constexpr int DLG_ID_TITLE = 0x440;     ///< static: the folder browser's title text

/// Scripts the answer of the next file dialog (first in, first out): the folder (the system's
/// form) and count names. The dialog returns them as if chosen, formatted as its flags ask
/// (several names only in an open dialog with OFN_ALLOWMULTISELECT; otherwise the first is
/// taken); a choice that does not fit the caller's buffer still fails with FNERR_BUFFERTOOSMALL.
/// A null folder, or no name, scripts a cancel.
PLAT_EXPORT void Headless_ScriptFileDialog(LPCSTR folder, const char* const* names, int count);
/// Scripts the answer of the next folder browser: that folder (the system's form), or a cancel
/// for null. The callback still gets BFFM_INITIALIZED (and may select), then the answer holds.
PLAT_EXPORT void Headless_ScriptFolderDialog(LPCSTR folder);
/// The scripted answers not yet used (file and folder dialogs together).
PLAT_EXPORT int Headless_PendingDialogAnswers();
/// Drops every scripted answer and the record of the last dialog.
PLAT_EXPORT void Headless_ClearDialogScript();

/// What a dialog was asked.
inline constexpr int HEADLESS_DIALOG_NONE = 0;
inline constexpr int HEADLESS_DIALOG_OPEN = 1;
inline constexpr int HEADLESS_DIALOG_SAVE = 2;
inline constexpr int HEADLESS_DIALOG_FOLDER = 3;

/// The record of the last dialog. The texts belong to the window system and stay valid until the
/// next dialog or Headless_ClearDialogScript.
struct HeadlessDialogRecord {
  int kind;             ///< HEADLESS_DIALOG_*
  HWND owner;           ///< as passed
  DWORD flags;          ///< OPENFILENAMEA Flags, or BROWSEINFOA ulFlags
  LPCSTR title;         ///< the title shown
  LPCSTR folder;        ///< the folder it opened in (the system's form)
  LPCSTR names;         ///< the name field as it opened (several names each in double quotes)
  int filterCount;      ///< the entries of the filter list
  LPCSTR filters;       ///< "description\0pattern\0" per entry, one after another
  int filterIndex;      ///< the 1-based entry shown first
};
/// Copies the record of the last dialog into *record. FALSE when no dialog ran since the last
/// Headless_ClearDialogScript, for a null record, or off the headless back end.
PLAT_EXPORT BOOL Headless_LastDialog(HeadlessDialogRecord* record);

#endif  // WIN32_HEADLESS_DIALOGS_H

// dlg_common.h — what the file dialog and the folder browser share: folders, listings, places,
// the modal window they run in, and the German texts they show.
//
// Both dialogs keep their folder as an absolute path in the system's form ("\home\ann" or
// "c:\data", the root "\" or "c:\"), so "up" and the chain of the "look in" list are plain string
// work; only the listing and the existence checks go to the platform. The modal frame disables
// every other top-level window of the program while a dialog is up, runs the dialog's own loop
// and takes the keys a dialog takes (Return, Escape, Tab) before they are dispatched. Internal to
// the library.
#ifndef PLATFORM_WINDOW_SRC_DLG_COMMON_H
#define PLATFORM_WINDOW_SRC_DLG_COMMON_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace dlg_ns {

/// A UTF-8 literal of the source turned into Windows-1252 bytes at compile time, so the dialogs'
/// German texts are written readably and still reach the screen as the system's own bytes.
/// Only characters up to U+00FF can be written; any other stops the compilation.
template <size_t N>
struct Cp1252Text {
  char text[N] = {};
  consteval Cp1252Text(const char (&utf8)[N]) {
    size_t out = 0;
    for (size_t i = 0; i < N && utf8[i] != '\0'; ++i) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        text[out++] = char(c);
      } else if ((c == 0xC2 || c == 0xC3) && i + 1 < N) {
        unsigned char next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80) throw "not UTF-8";
        text[out++] = char(((c & 0x1F) << 6) | (next & 0x3F));
      } else {
        throw "a character outside Latin-1";
      }
    }
  }
  const char* c_str() const { return text; }
};

// ---------------------------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------------------------

/// Makes path absolute against base (an absolute folder; empty: the current folder) in the
/// system's form: '/' becomes '\', runs of separators and "." go, ".." takes one element away (never
/// above the root), "x:rest" reads as "x:\rest". False for an empty path or a ':' anywhere but
/// behind a leading drive letter.
bool Dlg_Absolute(std::string_view path, std::string_view base, std::string* out);
/// The current folder of the process (absolute, the system's form); "\" when it cannot be had.
std::string Dlg_CurrentFolder();
/// The parent of an absolute folder; empty for a root.
std::string Dlg_Parent(const std::string& folder);
/// The last element of an absolute path; the root itself for a root.
std::string Dlg_LastElement(const std::string& path);
/// folder and name joined with one '\'.
std::string Dlg_Join(const std::string& folder, std::string_view name);
/// Whether the path names an existing folder / an existing file that is no folder.
bool Dlg_IsFolder(const std::string& path);
bool Dlg_IsFile(const std::string& path);
/// Whether a name fits a filter pattern: the pattern is split at ';', blanks around each part are
/// dropped, empty parts are skipped, each part is a wildcard pattern compared without regard to
/// case, and a part ending in ".*" also fits the names without a dot ("*.*" fits every name).
bool Dlg_Fits(std::string_view pattern, const char* name);
/// Whether a text holds a wildcard ('*' or '?').
bool Dlg_HasWildcard(std::string_view text);

/// The subfolders and the files of a folder that fit a pattern, in the platform's order. False
/// when the folder cannot be read.
struct Listing {
  std::vector<std::string> folders;
  std::vector<std::string> files;
};
bool Dlg_List(const std::string& folder, std::string_view pattern, Listing* out);

/// The places of the "look in" list for a folder: every root the path rules give (each drive
/// letter whose folder exists, then "\"), with the chain from the folder's root down to the folder
/// itself in place of its root. *current is the index of the folder itself.
std::vector<std::string> Dlg_Places(const std::string& folder, int* current);

// ---------------------------------------------------------------------------------------------
// The modal window
// ---------------------------------------------------------------------------------------------

/// A dialog window of class "VexaDialog"; the dialog object is reached through GWL_USERDATA.
class Dialog {
 public:
  virtual ~Dialog();
  /// Creates the hidden top-level window (a caption, a close box, the button face) of that client
  /// size, centred over the owner (or the screen), owned by owner when it is a window. False when
  /// it cannot be made.
  bool CreateFrame(HWND owner, const char* title, int width, int height);
  /// A child control of the dialog; null when it cannot be made.
  HWND AddControl(const char* cls, const char* text, DWORD style, int x, int y, int width,
                  int height, int id);
  /// Shows the dialog and runs its loop until End; every other top-level window of the program
  /// is disabled meanwhile and enabled again afterwards, and the window is destroyed. True when
  /// the dialog ended with a choice. A queue that can never get input again (headless, nothing
  /// scripted) cancels, as does WM_QUIT, which is posted again for the loop that waits for it.
  bool RunModal(HWND firstFocus);
  /// Ends the loop with a choice (ok) or a cancel.
  void End(bool ok);
  /// Destroys the window without running it.
  void Destroy();
  HWND hwnd() const { return hwnd_; }
  HWND owner() const { return owner_; }
  /// A message box over the dialog with its title; the box's answer.
  int Ask(const std::string& text, UINT type);
  /// The window procedure of the class: hands the messages to the dialog object.
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  /// WM_COMMAND from a control or a button.
  virtual void OnCommand(int id, int code, HWND control) = 0;
  /// Return pressed while the focus is on control (a child of the dialog, or the dialog).
  virtual void OnReturn(HWND control) = 0;
  /// Any other message of the dialog window; true when answered (*result set).
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

 private:
  bool Key(const MSG& m);
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  std::string title_;
  bool done_ = false;
  bool ok_ = false;
};

/// The text of a window (a control's text, the name field).
std::string Dlg_WindowText(HWND hwnd);
/// The list box's item texts replaced by items (no redraw in between).
void Dlg_FillList(HWND list, const std::vector<std::string>& items, bool combo);

/// The layout unit: the dialogs are laid out for the 7 x 13 character cell of the system font.
inline constexpr int kDlgMargin = 8;
inline constexpr int kDlgButtonWidth = 80;
inline constexpr int kDlgButtonHeight = 23;

}  // namespace dlg_ns

#endif  // PLATFORM_WINDOW_SRC_DLG_COMMON_H

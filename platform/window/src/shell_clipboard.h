// shell_clipboard.h — the clipboard's seam to the desktop and the text conversions across it.
//
// The clipboard itself (clipboard.h) lives in the process. A screen back end connects it to the
// desktop's clipboard by setting the bridge below: two functions that put and get UTF-8 text.
// The conversions between the system's text (Windows-1252, CR LF) and the desktop's (UTF-8, LF)
// are pure and live here, so they are tested without a display. The controls' own clipboard
// commands use the two text helpers at the end. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_SHELL_CLIPBOARD_H
#define PLATFORM_WINDOW_SRC_SHELL_CLIPBOARD_H

#include <string>
#include <string_view>

#include "win32/types.h"

namespace wm_ns {

/// The desktop's clipboard as a screen back end offers it. put makes UTF-8 text the desktop's
/// clipboard text (false when it cannot); get reads it (false when the desktop holds no text).
struct ClipboardBridge {
  bool (*put)(const std::string& utf8) = nullptr;
  bool (*get)(std::string* utf8) = nullptr;
};

/// Sets (or, with both pointers null, removes) the bridge. Without one the clipboard stays in
/// the process. The clipboard reads the desktop at every OpenClipboard and writes to it at a
/// CloseClipboard that follows a change.
void Clipboard_SetBridge(const ClipboardBridge& bridge);

/// Our text for the desktop: Windows-1252 bytes (up to the first zero byte) to UTF-8, each CR LF
/// pair to one LF (a lone CR or LF stays as it is). False when the text holds one of the five
/// bytes Windows-1252 leaves undefined (nothing is made up for them); *out may then hold anything.
bool Clipboard_TextToDesktop(std::string_view cp1252, std::string* out);
/// The desktop's text for us: UTF-8 to Windows-1252, each LF not already after a CR to CR LF. False
/// when the text is not well-formed UTF-8 or holds a character without a Windows-1252 byte (or a
/// zero character, which would cut the text); *out may then hold anything.
bool Clipboard_TextFromDesktop(std::string_view utf8, std::string* out);

/// The desktop's text as UTF-16 for CF_UNICODETEXT: each LF not already after a CR to CR LF.
/// False when the text is not well-formed UTF-8 or holds a zero character.
bool Clipboard_WideFromDesktop(std::string_view utf8, std::u16string* out);
/// UTF-16 (up to the first zero unit) for the desktop: UTF-8, each CR LF pair to one LF. False for
/// a surrogate without its partner.
bool Clipboard_WideToDesktop(std::u16string_view wide, std::string* out);

/// The controls' copy: opens the clipboard for owner, empties it and puts text (Windows-1252)
/// as CF_TEXT. False when the clipboard cannot be opened or the memory cannot be had.
bool Clipboard_PutText(HWND owner, std::string_view text);
/// The controls' paste: the CF_TEXT text up to its zero byte. False (and *text untouched) when
/// the clipboard cannot be opened or holds no text.
bool Clipboard_GetText(HWND owner, std::string* text);

/// Forgets everything: frees the held blocks, closes the clipboard, drops the desktop's last
/// text. The headless reset of the shell services calls it.
void Clipboard_Reset();

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_SHELL_CLIPBOARD_H

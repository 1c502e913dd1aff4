// ctl_edit.h — the edit control's state object, its text layout and its clipboard seam.
//
// One EditControl lives for each "EDIT" window from WM_NCCREATE to WM_NCDESTROY; the window
// procedure finds it by the window handle (the window's user data belongs to the program). The
// layout half (ctl_edit_layout.cpp) turns the text into the lines as shown and answers where a
// character is and which character lies under a point; the procedure half (ctl_edit.cpp)
// changes the text, the selection and the scroll position, paints and notifies the parent.
// Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_EDIT_H
#define PLATFORM_WINDOW_SRC_CTL_EDIT_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/edit.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

// The clipboard seam: the edit control's only way to the clipboard, the window system's clipboard
// (shell_clipboard.h) with no window as its holder.
/// Makes text (Windows-1252, CR LF line breaks) the clipboard's text. False when it cannot (the
/// clipboard is open for another holder, no memory).
bool EditClipboard_SetText(std::string_view text);
/// The clipboard's text; false (and *text untouched) when it holds none, including a desktop
/// text the system cannot take (which beeps).
bool EditClipboard_GetText(std::string* text);

/// A line as shown: the text from start, length bytes (without the line break), then breakLen
/// bytes of line break (2 for CR LF, 1 for a lone LF, 0 for a wrapped line or the last line).
struct EditLine {
  int start = 0;
  int length = 0;
  int breakLen = 0;
};

inline constexpr int kEditTopMargin = 1;
inline constexpr int kEditDefaultMargin = 2;
inline constexpr int kEditDefaultLimit = 32767;

class EditControl {
 public:
  EditControl(HWND hwnd, DWORD style);

  HWND hwnd;
  bool multiline;
  bool alive = true;
  std::string text;
  int anchor = 0;  // the fixed end of the selection
  int caret = 0;   // the moving end, where the caret is
  int firstLine = 0;
  int xScroll = 0;  // pixels the text is scrolled to the left
  DWORD limit = kEditDefaultLimit;
  bool modified = false;
  HFONT font = nullptr;
  int leftMargin = kEditDefaultMargin;
  int rightMargin = kEditDefaultMargin;
  char passwordChar = '*';
  bool tracking = false;  // a left-button drag selects
  int wantedX = -1;       // the column Up and Down keep to, in content pixels; -1: the caret's
  bool updatingBar = false;
  int wheelCarry = 0;     // the part of a wheel turn that did not yet make a whole line
  bool takesUniChars = false;  // typed characters without a Windows-1252 byte become pieces

  // One step of undo, as a Win32 field keeps it: the text and selection of before the user's
  // last edit. Undoing exchanges them with the present ones, so that a second undo redoes.
  bool canUndo = false;
  std::string undoText;
  int undoAnchor = 0;
  int undoCaret = 0;
  int undoRun = 0;  // the run of typing (1) or deleting (2) the step goes on taking in; 0 none

  // The last double click, for the press that makes it a triple click.
  bool doubleClicked = false;
  DWORD doubleClickTime = 0;
  POINT doubleClickAt{0, 0};

  // Layout (ctl_edit_layout.cpp) ------------------------------------------------------------
  std::vector<EditLine> lines;
  int lineHeight = 13;

  DWORD Style() const;
  bool Masked() const;
  /// The text as it is drawn (masked in a password field); the same length as text.
  std::string Shown() const;
  /// Width of the part between the margins (at least 1).
  int FormatWidth() const;
  /// Lines that fit into the client area (at least 1).
  int VisibleLines() const;
  bool ScrollsSideways() const;
  bool ScrollsDown() const;
  /// Lays the text out again (after a change of text, size, font, style or margins).
  void Layout();
  /// Whether the text fits a field that may not scroll (always true for one that may).
  bool Fits();
  /// The line that holds a position (a position at a wrap belongs to the line it starts).
  int LineOf(int pos) const;
  /// Width of a part of the shown text.
  int Width(int from, int to) const;
  /// x of the line's left end in content pixels (its alignment), before scrolling.
  int AlignOffset(int line) const;
  /// Client x of a position on its line / client y of a line's top.
  int PosX(int pos) const;
  int LineY(int line) const;
  /// The position in a line nearest to client x.
  int PosInLine(int line, int x) const;
  /// The position nearest to a client point.
  int HitTest(int x, int y) const;
  /// The last position the caret may take on a line (before its break; before the blanks it
  /// wrapped at the ones it ends with).
  int LineEnd(int line) const;
  /// Word movement: Ctrl+Left, Ctrl+Right and the word a double click selects.
  int WordLeft(int pos) const;
  int WordRight(int pos) const;
  void WordAt(int pos, int* from, int* to) const;
  /// Positions one step left and right, a CR LF pair being one step.
  int StepLeft(int pos) const;
  int StepRight(int pos) const;

  // Messages (ctl_edit_query.cpp) -----------------------------------------------------------
  /// Answers an edit message that only reads or sets state, without painting or notifying;
  /// false (and *result untouched) for any other message.
  bool StateMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

using EditRef = std::shared_ptr<EditControl>;

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_EDIT_H

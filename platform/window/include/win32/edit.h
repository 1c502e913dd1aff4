// edit.h — the edit control ("EDIT"): styles, messages, notifications.
//
// An edit field holds a Windows-1252 text: one line, or with ES_MULTILINE several lines
// separated by CR LF (a lone LF ends a line too). It is created by naming the class "EDIT" in
// CreateWindowExA; the class is registered on first use. The field keeps its own text (WM_SETTEXT,
// WM_GETTEXT, WM_GETTEXTLENGTH), paints with the font of WM_SETFONT (default: every DC's default
// font), asks its parent for colours (WM_CTLCOLOREDIT; WM_CTLCOLORSTATIC when read-only or
// disabled) and tells the parent of changes with WM_COMMAND (LOWORD the control id, HIWORD the
// EN_* code, lParam the field). Keys and characters are answered with 0, as the message loop
// expects of a control. Changes the program makes with EM_SETSEL make no notification; the text
// changes of WM_SETTEXT make EN_UPDATE and EN_CHANGE in a single-line field only, as on Win32.
//
// Layout: the text starts at the left margin (2 pixels unless EM_SETMARGINS says otherwise) and
// 1 pixel below the top of the client area; a multi-line field without ES_AUTOHSCROLL wraps its
// lines at blanks to the width between the margins. A field that may not scroll (single-line
// without ES_AUTOHSCROLL; multi-line without ES_AUTOVSCROLL and WS_VSCROLL) refuses text that
// would not fit and sends EN_MAXTEXT, as it does for text beyond the limit (EM_SETLIMITTEXT).
#ifndef WIN32_EDIT_H
#define WIN32_EDIT_H

#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Styles (the low 16 bits of the window style)
// ---------------------------------------------------------------------------------------------

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
/// Fixed at creation: several lines. Without ES_AUTOHSCROLL the lines wrap at the field's width.
inline constexpr DWORD ES_MULTILINE = 0x0004;
/// Every character shows as the password character ('*' unless EM_SETPASSWORDCHAR); the text
/// cannot be copied or cut. Read live from the style.
inline constexpr DWORD ES_PASSWORD = 0x0020;
/// Multi-line: the field scrolls down as the caret leaves the last visible line (WS_VSCROLL
/// implies it).
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
/// The field scrolls sideways as the caret leaves the visible part of the line.
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
/// The selection stays shown while the field has no focus.
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
/// Typing, cutting, pasting and clearing are refused (with a beep for typing); the selection
/// and copying still work; the background comes from WM_CTLCOLORSTATIC. Read live from the
/// style, which EM_SETREADONLY changes.
inline constexpr DWORD ES_READONLY = 0x0800;
/// Accepted for the callers' sake: outside dialogs every multi-line field takes Return as a new
/// line (CR LF), with or without it.
inline constexpr DWORD ES_WANTRETURN = 0x1000;

// ---------------------------------------------------------------------------------------------
// Notifications (HIWORD of the WM_COMMAND wParam sent to the parent)
// ---------------------------------------------------------------------------------------------

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
/// After a change of the text has been shown; always preceded by EN_UPDATE.
inline constexpr WORD EN_CHANGE = 0x0300;
/// After the text changed, before it is shown: the parent may read the new text.
inline constexpr WORD EN_UPDATE = 0x0400;
/// Memory for the text could not be had; the text stays as it was.
inline constexpr WORD EN_ERRSPACE = 0x0500;
/// Text was cut short or refused: the limit was reached, or it would not fit a field that may
/// not scroll.
inline constexpr WORD EN_MAXTEXT = 0x0501;

// ---------------------------------------------------------------------------------------------
// Clipboard messages the field answers (Ctrl+X, Ctrl+C, Ctrl+V and Delete send them too)
// ---------------------------------------------------------------------------------------------

/// Copies the selection to the clipboard and deletes it (nothing in a password or read-only
/// field).
inline constexpr UINT WM_CUT = 0x0300;
/// Copies the selection to the clipboard (nothing in a password field or for no selection).
inline constexpr UINT WM_COPY = 0x0301;
/// Replaces the selection with the clipboard's text (a single-line field takes it up to its
/// first line break). Nothing in a read-only field or with an empty clipboard; nothing, with a
/// beep, when the desktop's clipboard holds text without Windows-1252 characters.
inline constexpr UINT WM_PASTE = 0x0302;
/// Deletes the selection (nothing in a read-only field).
inline constexpr UINT WM_CLEAR = 0x0303;

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------
// Character positions are byte offsets into the text (a CR LF line break counts 2). Lines are
// the lines as shown: in a wrapping field a long line counts as several.

/// Stores the start and end of the selection (start <= end) into *(DWORD*)wParam and
/// *(DWORD*)lParam when they are not null; answers MAKELONG(start, end), or -1 when either
/// does not fit 16 bits.
inline constexpr UINT EM_GETSEL = 0x00B0;
/// Selects wParam .. lParam (either order; the caret goes to lParam). A position beyond the
/// text or negative lParam counts as the end; wParam 0 with lParam -1 selects everything;
/// wParam -1 removes the selection, keeping the caret. No notification; the field does not
/// scroll (EM_SCROLLCARET does). Answers 0.
inline constexpr UINT EM_SETSEL = 0x00B1;
/// Stores the formatting rectangle (client coordinates: the area the text is laid out in) into
/// *(RECT*)lParam.
inline constexpr UINT EM_GETRECT = 0x00B2;
/// Scrolls a multi-line field vertically as WM_VSCROLL's SB_LINEUP, SB_LINEDOWN, SB_PAGEUP or
/// SB_PAGEDOWN (wParam): answers TRUE in the high word and the lines moved (signed) in the low
/// word; FALSE for another code or a single-line field.
inline constexpr UINT EM_SCROLL = 0x00B5;
/// Scrolls a multi-line field by lParam lines (and wParam characters' widths sideways when it
/// scrolls sideways). TRUE for a multi-line field, FALSE otherwise.
inline constexpr UINT EM_LINESCROLL = 0x00B6;
/// Scrolls the caret into view. Answers TRUE.
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
/// Whether the user changed the text since it was last set (WM_SETTEXT clears it) / sets it to
/// wParam. EM_SETMODIFY answers 0.
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
/// The number of lines (at least 1).
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
/// The position of the first character of line wParam (-1: the caret's line); -1 when there is
/// no such line.
inline constexpr UINT EM_LINEINDEX = 0x00BB;
/// The length of the line that holds position wParam, without its line break; wParam -1: the
/// characters of the lines touched by the selection that are not selected. A single-line field
/// answers the length of the text.
inline constexpr UINT EM_LINELENGTH = 0x00C1;
/// Replaces the selection with the text lParam (null: nothing) as typing would: the limit and
/// the fit hold, EN_UPDATE and EN_CHANGE follow a change, the caret ends after the new text and
/// is scrolled into view. Works in a read-only field too. wParam (may it be undone) is ignored.
inline constexpr UINT EM_REPLACESEL = 0x00C2;
/// Copies line wParam (without its line break, no zero appended) into the buffer lParam whose
/// first WORD holds its size; answers the bytes copied (0 for no such line).
inline constexpr UINT EM_GETLINE = 0x00C4;
/// Sets the most bytes the user may enter (wParam; 0: 0x7FFFFFFE, or 0xFFFFFFFF in a multi-line
/// field). Text already there and WM_SETTEXT are not cut. The default is 32767. Answers 0.
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
/// The line (0-based) that holds position wParam (-1: the line of the caret, or of the start of a
/// selection).
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;
/// Sets the password character (wParam; 0 shows the text as it is) / answers it (0 when the
/// field shows its text).
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
/// The first visible line of a multi-line field; in a single-line field the first visible
/// character.
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
/// Sets (wParam TRUE) or clears ES_READONLY and repaints. Answers TRUE.
inline constexpr UINT EM_SETREADONLY = 0x00CF;
/// Sets the left (LOWORD lParam, with EC_LEFTMARGIN) and right (HIWORD, with EC_RIGHTMARGIN)
/// margins in pixels; EC_USEFONTINFO gives the default margin of 2 pixels. Answers 0.
inline constexpr UINT EM_SETMARGINS = 0x00D3;
/// The margins: MAKELONG(left, right).
inline constexpr UINT EM_GETMARGINS = 0x00D4;
/// The limit of EM_SETLIMITTEXT.
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
/// The client coordinates of the character at position wParam: x in LOWORD, y in HIWORD
/// (signed); a position at or beyond the end gives the point after the last character; -1 for a
/// negative position.
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
/// The character nearest the client point lParam (x LOWORD, y HIWORD, signed): the position in
/// LOWORD and the line in HIWORD.
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

/// EM_SETMARGINS: which margins wParam sets; EC_USEFONTINFO asks for the default ones.
inline constexpr WPARAM EC_LEFTMARGIN = 0x0001;
inline constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
inline constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

/// Beyond Win32: wParam TRUE lets the field take a typed character that Windows-1252 lacks
/// (WM_UNICHAR) into its text as a protected piece (0x81 'U' hexadecimal code point 0x8D), which
/// it shows as the character and edits as one; FALSE, the default, leaves such a character to
/// DefWindowProc, which beeps. Every field shows and edits the pieces its text is given as
/// characters. Answers the previous setting.
inline constexpr UINT EM_SETUNICHARS = 0x00DF;

#endif  // WIN32_EDIT_H

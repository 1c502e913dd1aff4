// user.h — windows, classes, messages, timers, focus, capture, metrics and painting entry points.
//
// The window manager of the window system, declared with the Win32 names the toolkit is written
// against. It keeps Win32's observable behaviour where callers depend on it: the order of
// messages, synchronous UpdateWindow, erase before paint, double-click and context-menu synthesis,
// WM_TIMER and WM_PAINT made only when the queue is otherwise empty, re-entrant message loops.
// All calls belong to the GUI thread. A window handle that is null or no longer names a window
// makes a call fail with its documented failure value (FALSE, 0 or null) and do nothing.
// Texts are Windows-1252. Coordinates are pixels; screen coordinates have the desktop's top-left
// corner at 0,0.
#ifndef WIN32_USER_H
#define WIN32_USER_H

#include <cstddef>
#include <cstdint>

#include "platform/module.h"
#include "platform/resource.h"
#include "win32/types.h"

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_SETICON = 0x0080;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
/// A typed character by its code point (wParam), for characters Windows-1252 has no byte for.
/// A window that does not take it leaves it to DefWindowProcA, which beeps and answers FALSE;
/// wParam UNICODE_NOCHAR asks whether the window takes it at all (TRUE from one that does).
inline constexpr UINT WM_UNICHAR = 0x0109;
inline constexpr WPARAM UNICODE_NOCHAR = 0xFFFF;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
/// The wheel turned: HIWORD(wParam) the signed turn (WHEEL_DELTA per notch, positive away from
/// the user), LOWORD(wParam) the MK_* keys, lParam the screen point. It goes to the focus window
/// (the active window when nothing has the focus); DefWindowProcA hands it on to the parent.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_USER = 0x0400;

/// WM_ACTIVATE: LOWORD(wParam).
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;
/// WM_MOUSEACTIVATE results.
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_NOACTIVATE = 3;
/// WM_SIZE: wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

/// Hit-test codes (WM_NCHITTEST result, LOWORD of WM_SETCURSOR's lParam).
inline constexpr int HTERROR = -2;
inline constexpr int HTTRANSPARENT = -1;
inline constexpr int HTNOWHERE = 0;
inline constexpr int HTCLIENT = 1;
inline constexpr int HTCAPTION = 2;
inline constexpr int HTMENU = 5;
inline constexpr int HTHSCROLL = 6;
inline constexpr int HTVSCROLL = 7;
inline constexpr int HTBORDER = 18;

/// Mouse-message wParam: buttons and modifiers down when the message was made.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

/// The turn of one wheel notch in WM_MOUSEWHEEL.
inline constexpr int WHEEL_DELTA = 120;
/// The signed turn of a WM_MOUSEWHEEL message.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return int(int16_t(HIWORD(wp))); }

/// Virtual keys (WM_KEYDOWN/WM_KEYUP wParam; letters and digits are their upper-case ASCII codes).
inline constexpr int VK_LBUTTON = 0x01;
inline constexpr int VK_RBUTTON = 0x02;
inline constexpr int VK_MBUTTON = 0x04;
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F2 = 0x71;
inline constexpr int VK_F3 = 0x72;
inline constexpr int VK_F4 = 0x73;
inline constexpr int VK_F5 = 0x74;
inline constexpr int VK_F6 = 0x75;
inline constexpr int VK_F7 = 0x76;
inline constexpr int VK_F8 = 0x77;
inline constexpr int VK_F9 = 0x78;
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F11 = 0x7A;
inline constexpr int VK_F12 = 0x7B;

/// Key-message lParam bits: bit 29 Alt held, bit 30 the key was already down (auto-repeat),
/// bit 31 the key is being released. Bits 0..15 hold the repeat count (always 1 here).
inline constexpr LPARAM KF_ALTDOWN_BIT = LPARAM(1) << 29;
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM(1) << 30;
inline constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;

// ---------------------------------------------------------------------------------------------
// Styles
// ---------------------------------------------------------------------------------------------

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

/// Class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

/// CreateWindowExA: let the system choose the position or size of a top-level window.
inline constexpr int CW_USEDEFAULT = int(0x80000000u);

// ---------------------------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------------------------

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  ///< a brush, or a system colour as (HBRUSH)(COLOR_x + 1); null: no erase
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

/// Registers a window class under its name (case-insensitive, Latin-1 folding). Answers a non-zero
/// atom; 0 when the name is null or empty, the procedure null, or the name already registered.
/// Extra bytes are not supported: cbClsExtra and cbWndExtra must be 0 (else 0).
PLAT_EXPORT ATOM RegisterClassA(const WNDCLASSA* wc);
/// Removes a class no window uses any more. FALSE for an unknown name or a class in use.
PLAT_EXPORT BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance);

/// Class longs (GetClassLongA/SetClassLongA).
inline constexpr int GCL_HBRBACKGROUND = -10;
inline constexpr int GCL_HCURSOR = -12;
inline constexpr int GCL_HICON = -14;
inline constexpr int GCL_STYLE = -26;
inline constexpr int GCL_WNDPROC = -24;

/// Reads a value of the window's class; 0 for a bad window or index.
PLAT_EXPORT LONG_PTR GetClassLongA(HWND hwnd, int index);
/// Changes a value of the window's class: every window of the class sees it, existing and later
/// ones (a new GCL_WNDPROC applies to windows created later only). Answers the previous value;
/// 0 for a bad window or index.
PLAT_EXPORT LONG_PTR SetClassLongA(HWND hwnd, int index, LONG_PTR value);
/// Copies the class name of the window with a terminating zero into buffer (at most size bytes,
/// cut to fit) and answers its length; 0 for a bad window, a null buffer or size < 1.
PLAT_EXPORT int GetClassNameA(HWND hwnd, LPSTR buffer, int size);

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

/// Passed with WM_NCCREATE and WM_CREATE (lParam points at it).
struct CREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

/// Creates a window of a registered class. With WS_CHILD, parent is the parent (required) and
/// menu carries the control id; otherwise the window is top-level (its parent the desktop) and
/// parent, when given, becomes its owner. x, y are in the parent's client coordinates (screen
/// for a top-level window); CW_USEDEFAULT picks position or size for a top-level window (0 for a
/// child). Sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE, WM_CREATE, then WM_SIZE and
/// WM_MOVE; with WS_VISIBLE the window is then shown. Null when the class is unknown, a child has
/// no valid parent, the owner is not a window, or WM_NCCREATE answers 0 or WM_CREATE answers -1
/// (the window is then destroyed again).
PLAT_EXPORT HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                                 int x, int y, int width, int height, HWND parent, HMENU menu,
                                 HINSTANCE instance, void* param);
/// Destroys the window, the windows it owns and its children: hidden first, focus, activation
/// and capture taken away, then WM_DESTROY to the window and down through its children, then
/// WM_NCDESTROY from the innermost child up. Its timers and queued messages go with it. FALSE for
/// a bad handle or the desktop.
PLAT_EXPORT BOOL DestroyWindow(HWND hwnd);
/// Whether the handle names an existing window (a destroyed window's handle is never reused).
PLAT_EXPORT BOOL IsWindow(HWND hwnd);
/// Whether the window and all its ancestors are visible (WS_VISIBLE).
PLAT_EXPORT BOOL IsWindowVisible(HWND hwnd);
/// Whether the window is enabled (no WS_DISABLED).
PLAT_EXPORT BOOL IsWindowEnabled(HWND hwnd);
/// Whether child is a descendant of parent (child windows only, not owned ones).
PLAT_EXPORT BOOL IsChild(HWND parent, HWND child);
/// Whether the window is minimised / maximised.
PLAT_EXPORT BOOL IsIconic(HWND hwnd);
PLAT_EXPORT BOOL IsZoomed(HWND hwnd);

/// The parent of a child window, the owner of a WS_POPUP top-level window, else null.
PLAT_EXPORT HWND GetParent(HWND hwnd);
/// The desktop window: the parent of every top-level window, covering the screen.
PLAT_EXPORT HWND GetDesktopWindow();
/// The direct child of dialog whose id is id (grandchildren are not searched); null when none.
PLAT_EXPORT HWND GetDlgItem(HWND dialog, int id);
/// The control id of a child window; 0 for a top-level or bad window.
PLAT_EXPORT int GetDlgCtrlID(HWND hwnd);

/// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
/// The window in the given relation (siblings in z-order, the topmost first); null when none.
PLAT_EXPORT HWND GetWindow(HWND hwnd, UINT relation);

/// Window longs.
inline constexpr int GWL_WNDPROC = -4;
inline constexpr int GWL_HINSTANCE = -6;
inline constexpr int GWL_HWNDPARENT = -8;
inline constexpr int GWL_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

/// Reads a window long; pointer-sized (GWL_USERDATA holds a pointer). 0 for a bad window or index.
PLAT_EXPORT LONG_PTR GetWindowLongA(HWND hwnd, int index);
/// Sets a window long and answers the previous value (0 for a bad window or index).
/// GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING and WM_STYLECHANGED (wParam the index,
/// lParam a STYLESTRUCT) and take effect at once: WS_VISIBLE and WS_DISABLED change the state
/// as ShowWindow and EnableWindow would, without their messages; frame styles change the client
/// area. GWL_WNDPROC installs a new procedure and answers the old one, to be called through
/// CallWindowProcA. GWL_HINSTANCE and GWL_HWNDPARENT cannot be set here (0).
PLAT_EXPORT LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value);
/// Calls a window procedure (as answered by SetWindowLongA(GWL_WNDPROC)) with a message; 0 when
/// proc is null.
PLAT_EXPORT LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam,
                                    LPARAM lParam);

struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

/// The default processing of a message (see the implementation file for the list): for example
/// WM_ERASEBKGND fills with the class brush, WM_PAINT validates, WM_CLOSE destroys the window,
/// WM_RBUTTONUP makes WM_CONTEXTMENU, a child's WM_CONTEXTMENU and WM_SETCURSOR go to its parent
/// first, WM_SETCURSOR sets the class cursor in the client area, WM_ACTIVATE gives the focus,
/// WM_GETMINMAXINFO fills the track sizes, WM_SETTEXT/WM_GETTEXT keep the window text.
PLAT_EXPORT LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
/// Shows, hides, minimises, maximises or restores the window; WM_SHOWWINDOW on a change of
/// visibility, WM_SIZE on a change of state; a top-level window shown with an activating command
/// becomes the active window. Answers whether it was visible before; FALSE for a bad handle.
PLAT_EXPORT BOOL ShowWindow(HWND hwnd, int command);
/// Enables or disables the window. On a change: a disabled window loses the focus if it or a
/// descendant had it, WS_DISABLED changes, WM_ENABLE (wParam the new state) is sent. Answers
/// whether it was disabled before; FALSE for a bad handle.
PLAT_EXPORT BOOL EnableWindow(HWND hwnd, BOOL enable);

/// Gives the keyboard focus to the window (null: to no window): WM_KILLFOCUS to the old focus
/// (wParam the new one), then WM_SETFOCUS to the new one (wParam the old one); its top-level
/// window is activated first when it is not active. Answers the previous focus window; null (and
/// nothing changes) for a bad handle or a disabled window or ancestor.
PLAT_EXPORT HWND SetFocus(HWND hwnd);
/// The focus window, or null.
PLAT_EXPORT HWND GetFocus();
/// Makes the top-level window of hwnd the active one: WM_ACTIVATE(WA_INACTIVE, new) to the
/// previous active window, WM_ACTIVATE(WA_ACTIVE, previous) to the new one, whose default
/// processing then gives it the focus. Answers the previously active window; null for a bad
/// handle or a disabled window.
PLAT_EXPORT HWND SetActiveWindow(HWND hwnd);
/// The active top-level window, or null.
PLAT_EXPORT HWND GetActiveWindow();

/// Sends mouse messages to hwnd until released, wherever the pointer is. The previous capture
/// window gets WM_CAPTURECHANGED (lParam the new one). Answers the previous capture window.
PLAT_EXPORT HWND SetCapture(HWND hwnd);
/// Ends the capture (WM_CAPTURECHANGED with lParam 0 to its window). TRUE even without capture.
PLAT_EXPORT BOOL ReleaseCapture();
/// The capture window, or null.
PLAT_EXPORT HWND GetCapture();

/// Replaces the window text (WM_SETTEXT). FALSE for a bad handle.
PLAT_EXPORT BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
/// Copies at most size - 1 bytes of the window text and a zero into buffer (WM_GETTEXT) and
/// answers the bytes copied; 0 for a bad handle, a null buffer or size < 1.
PLAT_EXPORT int GetWindowTextA(HWND hwnd, LPSTR buffer, int size);
/// The length of the window text (WM_GETTEXTLENGTH); 0 for a bad handle.
PLAT_EXPORT int GetWindowTextLengthA(HWND hwnd);

// ---------------------------------------------------------------------------------------------
// Rectangles, placement, coordinates
// ---------------------------------------------------------------------------------------------

/// The client area in client coordinates: 0, 0, width, height. FALSE for a bad handle.
PLAT_EXPORT BOOL GetClientRect(HWND hwnd, RECT* rect);
/// The window's outer rectangle in screen coordinates. FALSE for a bad handle.
PLAT_EXPORT BOOL GetWindowRect(HWND hwnd, RECT* rect);
/// Grows *rect (the wanted client rectangle) by the frame that the styles and a menu bar add.
PLAT_EXPORT BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

/// SetWindowPos flags and z-order places.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
/// insertAfter of SetWindowPos: the top of the z-order.
inline constexpr std::nullptr_t HWND_TOP = nullptr;

/// Passed with WM_WINDOWPOSCHANGING (may be changed) and WM_WINDOWPOSCHANGED.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

/// Passed with WM_GETMINMAXINFO; the default processing fills the track sizes.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

/// Moves, sizes and re-orders the window. Sends WM_WINDOWPOSCHANGING (whose default processing
/// keeps a resizable top-level window within its WM_GETMINMAXINFO track sizes) and
/// WM_WINDOWPOSCHANGED (whose default processing sends WM_MOVE and WM_SIZE). Unless SWP_NOREDRAW,
/// uncovered parts of the parent and the moved or newly exposed parts of the window are
/// invalidated with erase (all of it for CS_HREDRAW/CS_VREDRAW on a change of width/height).
/// insertAfter is a sibling (the window goes below it) or HWND_TOP. FALSE for a bad handle.
PLAT_EXPORT BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                              UINT flags);
/// SetWindowPos without a change of z-order or activation; repaint FALSE adds SWP_NOREDRAW.
PLAT_EXPORT BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

/// WINDOWPLACEMENT flags.
inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

/// The window's show state (SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED) and its restored
/// rectangle (parent coordinates), also while it is minimised or maximised; flags
/// WPF_RESTORETOMAXIMIZED when a minimised window was maximised before. FALSE for a bad handle
/// or null placement.
PLAT_EXPORT BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
/// Sets the restored rectangle and the show state; the rectangle is kept while the window stays
/// minimised or maximised and applied when it is restored. FALSE for a bad handle or null.
PLAT_EXPORT BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

/// Client coordinates of hwnd to screen coordinates and back. FALSE for a bad handle.
PLAT_EXPORT BOOL ClientToScreen(HWND hwnd, POINT* point);
PLAT_EXPORT BOOL ScreenToClient(HWND hwnd, POINT* point);
/// Converts count points from the client coordinates of from to those of to (null: the screen)
/// and answers the offset: LOWORD the horizontal, HIWORD the vertical shift. 0 for a bad handle.
PLAT_EXPORT int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
/// The deepest visible window at a screen point (top of the z-order first); null when none.
PLAT_EXPORT HWND WindowFromPoint(POINT point);

/// Rectangle helpers. All answer FALSE for a null rectangle.
PLAT_EXPORT BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
PLAT_EXPORT BOOL SetRectEmpty(RECT* rect);
PLAT_EXPORT BOOL CopyRect(RECT* dst, const RECT* src);
PLAT_EXPORT BOOL OffsetRect(RECT* rect, int dx, int dy);
PLAT_EXPORT BOOL InflateRect(RECT* rect, int dx, int dy);
/// TRUE when the rectangle has no area (right <= left or bottom <= top) or is null.
PLAT_EXPORT BOOL IsRectEmpty(const RECT* rect);
PLAT_EXPORT BOOL PtInRect(const RECT* rect, POINT point);
PLAT_EXPORT BOOL EqualRect(const RECT* a, const RECT* b);
/// The common part of a and b; an empty result is stored as all zero and answers FALSE.
PLAT_EXPORT BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
/// The smallest rectangle holding a and b (an empty one is ignored); FALSE when both are empty.
PLAT_EXPORT BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------------------------
// Message queue and loops
// ---------------------------------------------------------------------------------------------

/// Calls the window's procedure at once and answers its result; 0 for a bad handle.
PLAT_EXPORT LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Appends a message to the queue (hwnd null: a message for the thread). FALSE for a bad handle.
PLAT_EXPORT BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Makes the queue answer WM_QUIT (wParam code) once it holds no other posted message.
PLAT_EXPORT void PostQuitMessage(int code);

/// PeekMessageA flags.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
/// Looks for a message for hwnd (null: any window and the thread) in the range first..last (both
/// 0: any message), in Win32's order: posted messages, input, WM_QUIT, then WM_PAINT for a window
/// with a pending update region, then WM_TIMER for a timer that has become due (one per timer,
/// however many intervals passed). PM_REMOVE removes a posted, input or timer message; WM_PAINT
/// stays until the window is validated. Input that was queued while its window could take it but
/// whose window, or that window's top-level window, is disabled when it is retrieved is dropped
/// on the way (mouse and wheel messages, key presses and characters; a button press beeps); key
/// releases always arrive. FALSE when there is none.
PLAT_EXPORT BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
/// Waits for and removes a message as PeekMessageA does. Answers 0 for WM_QUIT, -1 on failure
/// (a null msg, a bad hwnd, or a headless queue that can never receive another message), else
/// non-zero.
PLAT_EXPORT BOOL GetMessageA(MSG* msg, HWND hwnd, UINT first, UINT last);
/// Makes WM_CHAR (WM_SYSCHAR) from WM_KEYDOWN (WM_SYSKEYDOWN) and posts it ahead of the queue:
/// letters (lower case unless Shift), digits (Shift: the US symbols), space, and with Control
/// held a letter gives 1..26 (Shift and Control as of the key messages retrieved so far); VK_BACK 8, VK_TAB 9,
/// VK_RETURN 13, VK_ESCAPE 27. TRUE when the message was a key-down message, whether or not a
/// character came of it.
PLAT_EXPORT BOOL TranslateMessage(const MSG* msg);
/// Calls the procedure of msg->hwnd (WM_TIMER with a timer procedure in lParam calls that) and
/// answers its result; WM_PAINT of a window without a procedure is validated. 0 for a null msg or
/// a message for no window.
PLAT_EXPORT LRESULT DispatchMessageA(const MSG* msg);
/// Returns when the queue holds a message that PeekMessageA would find; sleeps until then.
/// FALSE when a headless queue can never receive another message.
PLAT_EXPORT BOOL WaitMessage();
/// The time (tick count) and the cursor position (screen, x in LOWORD, y in HIWORD, signed
/// 16-bit) of the message last retrieved by GetMessageA or PeekMessageA.
PLAT_EXPORT LONG GetMessageTime();
PLAT_EXPORT DWORD GetMessagePos();

// ---------------------------------------------------------------------------------------------
// Timers and time
// ---------------------------------------------------------------------------------------------

/// Starts or restarts the timer id of hwnd: WM_TIMER (wParam id, lParam the procedure) every
/// interval milliseconds (0 counts as 1). With a null hwnd a new id is chosen and answered.
/// Answers the timer id (non-zero); 0 for a bad handle or a null hwnd without a procedure.
PLAT_EXPORT UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT interval, TIMERPROC proc);
/// Stops the timer; a WM_TIMER of it not yet retrieved is not made any more. FALSE when there is
/// no such timer.
PLAT_EXPORT BOOL KillTimer(HWND hwnd, UINT_PTR id);
/// Milliseconds since the system started, monotonic, wrapping after 49.7 days. The headless back
/// end answers its own clock, which only tests move.
PLAT_EXPORT DWORD GetTickCount();

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

/// Adds rect (client coordinates; null: the whole client area) to the window's update region,
/// clipped to the client area, and with erase TRUE marks it to be erased. Children under the
/// rectangle are invalidated too unless the window has WS_CLIPCHILDREN. Nothing happens for a
/// window that is not visible or whose redraw is off (WM_SETREDRAW). FALSE for a bad handle.
PLAT_EXPORT BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
/// As InvalidateRect with a region (null: the whole client area).
PLAT_EXPORT BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
/// Removes rect (null: everything) from the window's update region. FALSE for a bad handle.
PLAT_EXPORT BOOL ValidateRect(HWND hwnd, const RECT* rect);
/// Stores the bounding box of the update region (client coordinates, right and bottom outside;
/// all zero when empty) and answers whether the region is not empty. With erase TRUE a pending
/// erase is carried out now (WM_ERASEBKGND). rect may be null.
PLAT_EXPORT BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
/// Sends WM_PAINT at once when the update region is not empty (nothing otherwise), then does the
/// same for the children. FALSE for a bad handle.
PLAT_EXPORT BOOL UpdateWindow(HWND hwnd);

/// RedrawWindow flags.
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;
/// Invalidates or validates rect or region (both null: the client area) per flags, with the
/// children per RDW_ALLCHILDREN / RDW_NOCHILDREN (neither: unless WS_CLIPCHILDREN), and with
/// RDW_UPDATENOW paints at once (RDW_ERASENOW: erases at once). RDW_FRAME redraws the frame,
/// which the window system draws itself. FALSE for a bad handle.
PLAT_EXPORT BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  ///< TRUE when the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

/// Starts painting: sends WM_ERASEBKGND (wParam the DC) first when an erase is pending, fills
/// *paint, validates the update region and answers a DC clipped to it (client coordinates, the
/// default font). Null for a bad handle or when no DC can be had.
PLAT_EXPORT HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
/// Ends painting and gives the DC of BeginPaint back. FALSE for a bad handle.
PLAT_EXPORT BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
/// A DC over the client area of the window (null: the screen), clipped to it, with the default
/// font; give it back with ReleaseDC. Null when no DC can be had.
PLAT_EXPORT HDC GetDC(HWND hwnd);
/// Gives back a DC of GetDC. 1 when it was released, 0 otherwise.
PLAT_EXPORT int ReleaseDC(HWND hwnd, HDC dc);

// ---------------------------------------------------------------------------------------------
// Input state, cursor, sound
// ---------------------------------------------------------------------------------------------

/// The key's physical state now: bit 15 set while it is down. 0 for an unknown key.
PLAT_EXPORT int16_t GetAsyncKeyState(int key);
/// The cursor position in screen coordinates. FALSE for a null point.
PLAT_EXPORT BOOL GetCursorPos(POINT* point);
/// Sets the cursor shown over the window under the pointer (null: the arrow) and answers the
/// previous one.
PLAT_EXPORT HCURSOR SetCursor(HCURSOR cursor);
/// The cursor last set with SetCursor.
PLAT_EXPORT HCURSOR GetCursor();
/// Plays the system's beep (0xFFFFFFFF: the simple beep). Always TRUE.
PLAT_EXPORT BOOL MessageBeep(UINT type);

// ---------------------------------------------------------------------------------------------
// System metrics and colours (one fixed table; values in the implementation file)
// ---------------------------------------------------------------------------------------------

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CYVSCROLL = 20;
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
inline constexpr int SM_CYSIZEFRAME = SM_CYFRAME;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXMENUCHECK = 71;
inline constexpr int SM_CYMENUCHECK = 72;

/// A value of the fixed metrics table; 0 for an index not in it.
PLAT_EXPORT int GetSystemMetrics(int index);

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
/// The number of system colours (indices 0 .. COLOR_COUNT - 1).
inline constexpr int COLOR_COUNT = 25;

/// The colour of a system colour index (classic grey look); 0 (black) for an index not in it.
PLAT_EXPORT DWORD GetSysColor(int index);

// scrolling
// ---------------------------------------------------------------------------------------------
// Scroll bars of a window and scrolling its pixels
// ---------------------------------------------------------------------------------------------

/// Which bar: the window's horizontal or vertical bar (SB_CTL, a scroll-bar control, is not
/// offered here), or both (ShowScrollBar only).
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

/// WM_HSCROLL/WM_VSCROLL request codes (LOWORD(wParam)); with SB_THUMBTRACK and SB_THUMBPOSITION
/// HIWORD(wParam) carries the position as an unsigned 16-bit value.
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

/// SCROLLINFO fMask bits.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

/// The state of a scroll bar; cbSize must be sizeof(SCROLLINFO).
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};

/// Sets the parts of the bar that fMask names (a window's bars start with range 0..100, page 0,
/// position 0). A range with nMax below nMin becomes nMin..nMin; the page is cut to the range's
/// size (nMax - nMin + 1); the position is kept within nMin .. nMax - max(nPage - 1, 0). The
/// bar is then shown when it can scroll (nMax > nMin and nPage <= nMax - nMin) and hidden when it
/// cannot, or with SIF_DISABLENOSCROLL kept and disabled instead (showing or hiding changes the
/// client area, as ShowScrollBar does). Answers the position now; 0 for a bad handle, bar, null
/// info or wrong cbSize. redraw TRUE draws the bar at once; FALSE leaves it as it is on the
/// screen until the window's next paint, which draws it with the frame. A bar that appears or
/// goes away is drawn with the repaint of the frame change either way.
PLAT_EXPORT int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
/// Copies the parts of the bar that info->fMask names (nTrackPos: the position while the thumb
/// is dragged, else the position). FALSE for a bad handle, bar, null info or wrong cbSize, and
/// for a bar the window has neither shown nor been given values for.
PLAT_EXPORT BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
/// Shows or hides the window's bar (SB_HORZ, SB_VERT or SB_BOTH): the WS_HSCROLL/WS_VSCROLL
/// style changes, the client area shrinks or grows by the bar's width, the window gets WM_SIZE
/// (through WM_WINDOWPOSCHANGED) and is painted again with its frame. Nothing happens when the
/// bar is already so. FALSE for a bad handle or bar.
PLAT_EXPORT BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

/// ScrollWindowEx flags.
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;

/// Moves the pixels of the window's client area by dx, dy: the pixels of scroll (client
/// coordinates; null: the client area) move, and only pixels inside clip (null: the client area)
/// change. The part of scroll and clip that received no moved pixel (the uncovered area, also
/// where a pixel could not be had because it was hidden) goes into update (a region handle, may
/// be null) and its bounds into *updateRect (may be null). Pending update regions inside the
/// scrolled area move with the pixels. SW_INVALIDATE adds the uncovered area to the update region
/// (SW_ERASE: to be erased); SW_SCROLLCHILDREN moves every child that meets scroll by dx, dy
/// (WM_MOVE through WM_WINDOWPOSCHANGED) with its pixels. Answers NULLREGION, SIMPLEREGION or
/// COMPLEXREGION for the uncovered area (see gdi.h); 0 (ERROR) for a bad window or update
/// region handle.
PLAT_EXPORT int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip,
                               HRGN update, RECT* updateRect, UINT flags);

// cursors
// ---------------------------------------------------------------------------------------------
// Cursors
// ---------------------------------------------------------------------------------------------

/// The system cursors by number; pass them as LoadCursorA's name with a null instance. Macros,
/// as a number cannot become a pointer constant in C++.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

/// With a null instance: the system cursor of the number (IDC_*); the screen shows the display's
/// own shape for it. With a module's instance: that module's cursor resource of the number (a PNG
/// with its hot spot, see the resources below). Either way the handle is shared: every load
/// answers the same one, and it is never destroyed (DestroyIcon leaves it alone). Null for an
/// unknown system number, a name that is no number, a missing resource or one that cannot be
/// read. SetCursor takes it; the headless back end keeps it for GetCursor.
PLAT_EXPORT HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// resources
// ---------------------------------------------------------------------------------------------
// Icons and bitmaps from the resource table of a module
// ---------------------------------------------------------------------------------------------
// An instance handle is a module of the kernel part (a loaded library, or Plat_ProgramModule()
// for the program): resources are looked up by module and number (platform/resource.h). Image
// formats: a bitmap resource is one PNG file; an icon resource is one or more complete PNG files
// one after another (for example 16, 32 and 48 px), and drawing picks the image of the wanted
// size; a cursor resource is one PNG file whose hot spot is a tEXt chunk "HotSpot" holding
// "x,y" (none: 0,0).

/// The module behind an instance handle and back (the same pointer).
inline PlatModule ModuleFromInstance(HINSTANCE instance) {
  return reinterpret_cast<PlatModule>(instance);
}
inline HINSTANCE InstanceFromModule(PlatModule module) {
  return reinterpret_cast<HINSTANCE>(module);
}

/// The system icons, for LoadIconA with a null instance: the application icon, and the icons of
/// message boxes (MB_ICONHAND: a red disc with a white cross; MB_ICONQUESTION: a blue disc with
/// a white question mark; MB_ICONEXCLAMATION: a yellow triangle with a black exclamation mark;
/// MB_ICONASTERISK: a blue disc with a white "i"). IDI_ERROR is IDI_HAND, IDI_WARNING is
/// IDI_EXCLAMATION, IDI_INFORMATION is IDI_ASTERISK. Each has images of 16, 32 and 48 px.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_INFORMATION IDI_ASTERISK

/// With a module's instance: the module's icon resource of the number, holding all its images.
/// With a null instance: the system icon of the number (IDI_*). The handle is shared (every load
/// answers the same one; DestroyIcon leaves it). Null for a name that is no number, a missing
/// resource, or one that cannot be read.
PLAT_EXPORT HICON LoadIconA(HINSTANCE instance, LPCSTR name);
/// The icon behind a resource-table entry that the plug-in registry hands out (a PlatIcon): the
/// same shared handle as LoadIconA of that module and number, usable for as long as the module
/// stays loaded; the caller must not destroy it. Null for a null entry, an entry that is no icon,
/// or images that cannot be read.
PLAT_EXPORT HICON LoadPlatIcon(PlatIcon icon);
/// A new bitmap (a colour bitmap with the resource's pixels; PNG transparency is dropped: a
/// transparent pixel keeps its colour as if drawn on black) of the module's bitmap resource of
/// the number; the caller deletes it with DeleteObject. Null for a null instance (no system
/// bitmaps are offered), a name that is no number, a missing resource or one that cannot be
/// read.
PLAT_EXPORT HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name);
/// Destroys an icon or cursor the caller owns. A shared one (from LoadIconA, LoadCursorA or
/// LoadPlatIcon) stays as it is; TRUE. FALSE for a handle that names no icon.
PLAT_EXPORT BOOL DestroyIcon(HICON icon);

// menus
// ---------------------------------------------------------------------------------------------
// Menus: menu bars in a top-level window's frame, popup menus, owner-drawn entries
// ---------------------------------------------------------------------------------------------

inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
/// A left-button press in a window's frame (wParam the hit-test code, lParam the screen point as
/// two signed 16-bit words); its default processing opens the menu bar when the code is HTMENU.
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;

/// AppendMenuA, EnableMenuItem and CheckMenuItem flags. An entry is a string unless
/// MF_SEPARATOR or MF_OWNERDRAW; MF_POPUP makes the id the handle of a submenu.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
/// WM_MENUSELECT: the entry was reached with the mouse.
inline constexpr UINT MF_MOUSESELECT = 0x8000;

/// TrackPopupMenu flags: where the menu lies against x (left edge, centre, right edge) and y
/// (top edge, centre, bottom edge); TPM_RIGHTBUTTON lets the right button choose too;
/// TPM_RETURNCMD answers the chosen id instead of posting WM_COMMAND; TPM_NONOTIFY posts nothing.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

/// Owner-draw control types, actions and item states (WM_MEASUREITEM, WM_DRAWITEM).
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;

/// lParam of WM_MEASUREITEM: the owner fills itemWidth and itemHeight. For a menu entry CtlType
/// is ODT_MENU, itemID the entry's command id and itemData the value given to AppendMenuA.
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};

/// lParam of WM_DRAWITEM. For a menu entry hwndItem carries the HMENU holding it (cast), hDC
/// draws on the menu and rcItem is the entry's rectangle on it.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

/// An empty menu bar / popup menu. Null when the window system is not available.
PLAT_EXPORT HMENU CreateMenu();
PLAT_EXPORT HMENU CreatePopupMenu();
/// Destroys the menu and, with it, every submenu it holds. A window whose bar it was keeps its
/// frame band until SetMenu replaces it. FALSE for a bad handle.
PLAT_EXPORT BOOL DestroyMenu(HMENU menu);
/// Appends an entry: a string (item is the label, '&' marks the mnemonic, "\t" starts the key
/// name shown at the right), MF_SEPARATOR, MF_OWNERDRAW (item is kept as the item data, never
/// read) or MF_POPUP (id is the submenu's handle). FALSE, and nothing appended, for a bad menu,
/// a bad or own (directly or further down) submenu, or a string entry without a text.
PLAT_EXPORT BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
/// Enables (MF_ENABLED) or greys (MF_GRAYED and/or MF_DISABLED) the entry at a position
/// (MF_BYPOSITION; separators count) or with a command id (searching submenus too). Answers the
/// previous MF_GRAYED | MF_DISABLED bits; 0xFFFFFFFF when there is no such entry. An open popup
/// shows the change at once; a menu bar after DrawMenuBar.
PLAT_EXPORT DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags);
/// Sets (MF_CHECKED) or clears the check mark of an entry, addressed as in EnableMenuItem.
/// Answers the previous MF_CHECKED bit; 0xFFFFFFFF when there is no such entry.
PLAT_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
/// Makes menu (null: none) the menu bar of a top-level window: the bar takes SM_CYMENU pixels
/// of the frame, so the client area shrinks or grows and the window gets WM_SIZE. The previous
/// bar is not destroyed. FALSE for a bad window, a child window or a bad menu.
PLAT_EXPORT BOOL SetMenu(HWND hwnd, HMENU menu);
/// The menu bar of the window; null for none, a child window or a bad handle.
PLAT_EXPORT HMENU GetMenu(HWND hwnd);
/// Draws the window's menu bar again (after its entries changed). FALSE for a bad window or
/// one without a bar.
PLAT_EXPORT BOOL DrawMenuBar(HWND hwnd);
/// Shows a popup menu at the screen point x, y (aligned by flags, kept on the screen) as a
/// window of its own and runs a modal loop until an entry is chosen or the menu is dismissed
/// (a click outside it, Escape, Alt). The owner gets WM_ENTERMENULOOP, WM_INITMENU,
/// WM_INITMENUPOPUP, WM_MEASUREITEM/WM_DRAWITEM for owner-drawn entries, WM_MENUSELECT as the
/// selection moves (LOWORD the id, or the position of a submenu entry; lParam the menu), then
/// WM_MENUSELECT(0xFFFF flags, null) and WM_EXITMENULOOP. With TPM_RETURNCMD it answers the
/// chosen id (0 when dismissed) and posts nothing; otherwise it posts WM_COMMAND (LOWORD the id)
/// to the owner unless TPM_NONOTIFY and answers TRUE when an entry was chosen. Messages of other
/// kinds keep being dispatched meanwhile. 0 for a bad menu or owner, or an empty menu.
PLAT_EXPORT BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                const RECT* reservedRect);

/// Takes an entry out of its menu, addressed by position (MF_BYPOSITION; separators count) or
/// by command id (MF_BYCOMMAND, searching submenus too; submenu entries have none). DeleteMenu
/// destroys the entry's submenu with it; RemoveMenu leaves the submenu alive for the caller to
/// use or destroy. An open menu shows the change at once; a menu bar after DrawMenuBar. FALSE,
/// and nothing changed, when there is no such entry.
PLAT_EXPORT BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
PLAT_EXPORT BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
/// The number of entries of a menu (separators and submenu entries included; not those of its
/// submenus); -1 for a bad handle.
PLAT_EXPORT int GetMenuItemCount(HMENU menu);

/// MENUITEMINFOA: which fields hold something (fMask), and the values. Only these masks are
/// known; MFT_ and MFS_ values are the MF_ bits of the same meaning.
inline constexpr UINT MIIM_STATE = 0x0001;    ///< fState: MFS_GRAYED, MFS_DISABLED, MFS_CHECKED
inline constexpr UINT MIIM_ID = 0x0002;       ///< wID: the command id
inline constexpr UINT MIIM_SUBMENU = 0x0004;  ///< hSubMenu: the entry opens this menu
inline constexpr UINT MIIM_DATA = 0x0020;     ///< dwItemData: the owner-draw item data
inline constexpr UINT MIIM_STRING = 0x0040;   ///< dwTypeData: the label (as AppendMenuA's)
inline constexpr UINT MIIM_FTYPE = 0x0100;    ///< fType: MFT_STRING, MFT_OWNERDRAW, MFT_SEPARATOR
inline constexpr UINT MFT_STRING = MF_STRING;
inline constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
inline constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
inline constexpr UINT MFS_ENABLED = MF_ENABLED;
inline constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
inline constexpr UINT MFS_GRAYED = MF_GRAYED | MF_DISABLED;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;

struct MENUITEMINFOA {
  UINT cbSize;  ///< sizeof(MENUITEMINFOA)
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;    ///< not used
  HBITMAP hbmpUnchecked;  ///< not used
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;               ///< not used when inserting
  HBITMAP hbmpItem;       ///< not used
};

/// Inserts an entry described by info before the entry at a position (byPosition TRUE; a
/// position past the end appends) or before the entry with a command id (byPosition FALSE; in
/// the submenu that holds it). A string entry without MIIM_STRING has an empty label; a non-null
/// hSubMenu makes a submenu entry. An open menu shows it at once; a menu bar after DrawMenuBar.
/// FALSE, and nothing inserted, for a bad menu, a null info, a cbSize other than
/// sizeof(MENUITEMINFOA), a mask or type bit not listed above, no entry with that id, or a bad
/// or own (directly or further down) submenu.
PLAT_EXPORT BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);

// caret
// ---------------------------------------------------------------------------------------------
// The caret: one blinking-free text cursor for the process, owned by one window
// ---------------------------------------------------------------------------------------------
// The caret is drawn by inverting its rectangle on the owner's client area, so drawing it twice
// removes it. A window that paints over a shown caret hides it first (HideCaret) and shows it
// again after EndPaint, as the edit control does.

/// Makes a caret of width x height pixels (width 0: SM_CXBORDER; height 0: 13) for hwnd,
/// destroying any caret first. The new caret is hidden (ShowCaret shows it) at 0, 0. bitmap is
/// accepted for the callers' sake and ignored: the caret is a solid block. FALSE for a bad
/// handle.
PLAT_EXPORT BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
/// Removes the caret from the screen and destroys it. FALSE when there is none.
PLAT_EXPORT BOOL DestroyCaret();
/// Hides the caret of hwnd (null: the caret, whoever owns it). Hiding counts: it shows again
/// only after as many ShowCaret calls. FALSE when hwnd does not own the caret or there is none.
PLAT_EXPORT BOOL HideCaret(HWND hwnd);
/// Undoes one HideCaret (a new caret starts hidden once); the caret shows when none is left.
/// FALSE when hwnd (null: any owner) does not own the caret, there is none, or it is not hidden.
PLAT_EXPORT BOOL ShowCaret(HWND hwnd);
/// Moves the caret to x, y (the owner's client coordinates), also while it is shown. FALSE when
/// there is no caret.
PLAT_EXPORT BOOL SetCaretPos(int x, int y);
/// The caret's position (the owner's client coordinates). FALSE when there is no caret or point
/// is null.
PLAT_EXPORT BOOL GetCaretPos(POINT* point);

// The standard controls' own names.
#include "win32/buttons.h"
#include "win32/edit.h"
#include "win32/listbox.h"

#endif  // WIN32_USER_H

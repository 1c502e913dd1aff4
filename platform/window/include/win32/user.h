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
#include "win32/types.h"
#include "win32/user_messages.h"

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

// The topic parts of the window manager's interface.
#include "win32/user_caret.h"
#include "win32/user_cursor.h"
#include "win32/user_menu.h"
#include "win32/user_resources.h"
#include "win32/user_scroll.h"

// The standard controls' own names.
#include "win32/buttons.h"
#include "win32/edit.h"
#include "win32/listbox.h"

#endif  // WIN32_USER_H

// subwin.h — the scrollable sub-window: the toolkit's custom-drawn child window that shows a
// content area larger or smaller than itself and scrolls it.
//
// The sub-window paints nothing of its own. A derived class declares the content size, paints,
// and takes the mouse and keys through HandleParentMessage, which receives every message the
// window procedure does not handle itself. The sub-window keeps the scroll position (the
// origin), shows a scroll bar only when it is allowed and needed, places content smaller than
// the view by the edge flags, and moves the window's pixels when the origin changes. Controls
// placed inside it reach their gadgets because it passes their messages on to its parent.
// All sizes and positions are pixels; one scroll line is one pixel.
#ifndef VEXA_GUI_SUBWIN_H
#define VEXA_GUI_SUBWIN_H

#include <cstdint>

#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "win32/types.h"

/// Sub-window flags (IDC_Win32SubWinGuiInterface::flags).
inline constexpr uint32_t IDC_SUBWIN_HSCROLL = 0x0001;        ///< horizontal bar allowed
inline constexpr uint32_t IDC_SUBWIN_VSCROLL = 0x0002;        ///< vertical bar allowed
inline constexpr uint32_t IDC_SUBWIN_HNEEDED = 0x0004;        ///< content wider than the view
inline constexpr uint32_t IDC_SUBWIN_VNEEDED = 0x0008;        ///< content taller than the view
inline constexpr uint32_t IDC_SUBWIN_ERASE = 0x0010;          ///< scrolling erases what it uncovers
inline constexpr uint32_t IDC_SUBWIN_FILL_WIDTH = 0x0020;     ///< content at least as wide as the view
inline constexpr uint32_t IDC_SUBWIN_FILL_HEIGHT = 0x0040;    ///< content at least as tall as the view
inline constexpr uint32_t IDC_SUBWIN_SCROLLED = 0x0080;       ///< content size from GetContentSize
inline constexpr uint32_t IDC_SUBWIN_DBLCLKS = 0x0100;        ///< the window gets double clicks
inline constexpr uint32_t IDC_SUBWIN_LEFT = 0x1000;           ///< narrow content at the left edge
inline constexpr uint32_t IDC_SUBWIN_RIGHT = 0x2000;          ///< narrow content at the right edge
inline constexpr uint32_t IDC_SUBWIN_TOP = 0x4000;            ///< low content at the top edge
inline constexpr uint32_t IDC_SUBWIN_BOTTOM = 0x8000;         ///< low content at the bottom edge

/// Frame kinds.
inline constexpr int32_t IDC_FRAME_NONE = 0;
inline constexpr int32_t IDC_FRAME_DIALOG = 1;  ///< WS_EX_DLGMODALFRAME
inline constexpr int32_t IDC_FRAME_SUNKEN = 2;  ///< WS_EX_CLIENTEDGE

/// The frame size of a frame kind: 4 x 4 for kinds 1 and 2, 0 x 0 for any other.
IDC_Size IDC_FrameSize(int32_t frameKind);

/// The window class of every sub-window.
inline constexpr const char IDC_SUBWIN_CLASS[] = "IDC_Win32SubWinGuiInterface.class";

/// The scrollable sub-window.
class IDC_Win32SubWinGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// Every member 0 (no flags, no frame, no menu, empty sizes, origin 0, 0); no window.
  IDC_Win32SubWinGuiInterface();
  /// The base destroys the window.
  ~IDC_Win32SubWinGuiInterface() override;

  /// Plain mode: the base gadget's SetRect. Scrolled mode (flag 0x0080): PlaceScrolled; true.
  bool SetRect(const IDC_Rect& rect) override;
  /// Scrolled mode: the size hints measured with the window's device context, plus padding
  /// (0 without hints; the maximum 16000 only on an axis the hints leave unbounded). Plain mode:
  /// the base gadget's 0 x 0, 16 x 16 and 16000 x 16000.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Registers the window class on first use and creates the hidden child window (id 999, frame
  /// by the frame kind); null when it cannot be made.
  HWND CreateNative(HWND parent) override;
  /// The sub-window's own message handler for what WindowProc leaves; handles nothing here.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// The content size that a derived class declared with SetContentSize.
  virtual IDC_Size GetContentSize();
  /// Called after every scroll that moved the window's pixels; nothing here.
  virtual void OnScrolled();

  /// Stores the declared content size; with a window the scroll state follows (Relayout).
  void SetContentSize(const IDC_Size& size);
  /// Moves the origin to the point clamped per axis into 0 .. max(0, content - view); when it
  /// moved, the pixels follow and the bars are updated.
  void ScrollTo(const IDC_Point& point);
  /// The view size less each shown bar (vertical: SM_CYVTHUMB wide, horizontal: SM_CXHTHUMB
  /// high).
  IDC_Size GetViewSize();
  /// Brings the window's pixels to the origin (ScrollWindowEx by scrolled origin - origin), then
  /// OnScrolled; nothing when they already show it.
  void Scroll();
  IDC_Size GetFrameSize();
  /// The frame size plus the padding.
  IDC_Size GetFrameAndPadding();
  /// Moves the window to the inclusive rectangle without any scroll work; false without a
  /// window.
  bool MoveNative(const IDC_Rect& rect);
  /// With a window: MeasureContent, UpdateScrollBars, the origin clamped in place, Scroll.
  void Relayout();
  /// Invalidates the whole client area; nothing without a window.
  void InvalidateAll(bool erase);
  /// Invalidates an inclusive content rectangle (shifted by minus the origin); nothing without a
  /// window.
  void InvalidateContentRect(const IDC_Rect& rect, bool erase);
  /// TrackMenuAt with the context menu; false without one.
  bool ShowContextMenu();
  /// PlaceScrolled, discarding the content rectangle; true.
  bool SetRectScrolled(const IDC_Rect& rect);
  /// Tracks the menu relative to this gadget at the last context-menu point; true when an entry
  /// was chosen, false for a null menu.
  bool TrackMenuAt(IDC_Menu* menu);

  /// The scroll requests of the window's own bars (wParam of WM_HSCROLL / WM_VSCROLL).
  void HandleHScroll(WPARAM wParam);
  void HandleVScroll(WPARAM wParam);
  /// Sets the needed bits in two passes, shows or hides each bar and sets its range, page and
  /// position.
  void UpdateScrollBars();
  /// Clamps an origin by the content, the view and the edge flags; out may be in.
  void ClampOrigin(const IDC_Point& in, IDC_Point& out);
  /// The content size from the gadget's own sizes (or GetContentSize in scrolled mode), widened
  /// to the view by the fill flags, limited, less the frame; stored and answered.
  IDC_Size MeasureContent();
  /// Moves the window, sets the view size and brings the scroll state up to date; answers the
  /// content rectangle in window coordinates (padding taken off).
  IDC_Rect PlaceScrolled(const IDC_Rect& rect);

  /// The window procedure of the sub-window class.
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  /// Client coordinates of the most recent context-menu request that reached any sub-window.
  static IDC_Point LastContextPoint();

  uint32_t flags = 0;
  int32_t frameKind = IDC_FRAME_NONE;
  /// The menu ShowContextMenu tracks; null: none.
  IDC_Menu* contextMenu = nullptr;
  /// The scrollable content's size (MeasureContent).
  IDC_Size contentSize;
  /// The window's size less its frame, bars included (set when placed).
  IDC_Size viewSize;
  /// The content coordinate shown at the window's top-left corner.
  IDC_Point origin;
  /// The origin that the window's pixels show now.
  IDC_Point scrolledOrigin;
  /// The size declared with SetContentSize.
  IDC_Size clientContentSize;
  /// True while MeasureContent asks the gadget's own size operations.
  bool measuring = false;

 private:
  bool MeasureByHints(uint8_t mode, IDC_Size& out);
  void HandleScroll(WPARAM wParam, bool vertical);
};

#endif  // VEXA_GUI_SUBWIN_H

// paint_subwin.h — the painted sub-window: a scrollable sub-window of the toolkit whose whole
// content is a drawing-layer canvas, and the paint record that binds the two.
//
// The paint record is the canvas's window host (window, device context, scroll origin, visible
// part, content size, scrolling, cursor) and turns the window's paint, mouse, focus, timer and
// key input into drawing-layer events for the canvas's listeners. It keeps the pointer
// interaction: the listeners that took the current press, the drop targets under a drag, the
// listeners under the pointer, and where the last press began. Keys reach it through a callback
// handler of the toolkit's input bindings that sits in the window chain while the sub-window has
// the focus: modifier changes go to every key listener before the window procedure runs,
// characters and keys after it until one listener takes them.
//
// Listeners can run code of the program (a context-menu callback may close the window): after
// delivering an event the record looks whether it still exists before it touches itself again.
#ifndef VEXA_EDITOR_GADGET_EDITOR_PAINT_SUBWIN_H
#define VEXA_EDITOR_GADGET_EDITOR_PAINT_SUBWIN_H

#include <cstdint>
#include <memory>

#include "base/owned.h"
#include "gui/gadget.h"
#include "gui/input.h"
#include "gui/subwin.h"
#include "gui/timer.h"
#include "ogs/attributes.h"
#include "ogs/cursor.h"
#include "ogs/event.h"
#include "ogs/geometry.h"
#include "ogs/handles.h"
#include "ogs/win32_canvas.h"
#include "win32/types.h"

class IDC_Menu;
class IDC_PaintSubWin;

/// The paint record of a painted sub-window.
class IDC_PaintRecord final : public ogs_ns::WindowHost {
 public:
  /// A record for the sub-window (not owned) with a new canvas over itself, the arrow cursor,
  /// origin (0, 0), an empty visible rectangle and both timer targets. Throws OutOfMemoryError
  /// when a part cannot be made.
  explicit IDC_PaintRecord(IDC_PaintSubWin* owner);
  /// Releases key binding, drag timer, tick timer, visible rectangle, origin, background colour,
  /// hover set, drop-target set, press set, press position, and last the canvas.
  ~IDC_PaintRecord();
  IDC_PaintRecord(const IDC_PaintRecord&) = delete;
  IDC_PaintRecord& operator=(const IDC_PaintRecord&) = delete;

  // ---- the window host ------------------------------------------------------------------------
  HWND GetWindow() override;
  /// The paint context while a paint or erase message is handled, else the window's (null
  /// without a window).
  HDC GetDC() override;
  void ReleaseDC(HDC dc) override;
  ogs_ns::Point* GetOrigin() override { return origin.get(); }
  ogs_ns::Rect* GetVisibleRect() override { return visibleRect.get(); }
  /// Hands the size to the sub-window (which may show or hide its bars) and follows a changed
  /// view size with a view event and a flush.
  void SetContentSize(const ogs_ns::Point& size) override;
  /// Scrolls the least that shows the rectangle; while the drag timer runs a quarter of that,
  /// and during a press the drag timer is started, so a drag held outside keeps scrolling.
  void MakeVisible(const ogs_ns::Rect& rect) override;
  /// Stores the cursor (null: the arrow) and makes it current.
  void SetWindowCursor(HCURSOR cursor) override;

  // ---- input --------------------------------------------------------------------------------
  /// A left press at client (x, y): hover tracking ends, the press goes to the listeners that
  /// want it; true when at least one took it.
  bool OnMouseDown(int32_t x, int32_t y);
  /// True when a mouse listener took the double click.
  bool OnDoubleClick(int32_t x, int32_t y);
  /// The left button released: drop, drag exited, released, then hover from here.
  void OnMouseUp(int32_t x, int32_t y);
  /// The right button during a press: drag exited, press cancelled, then hover from here.
  void OnCancelPress(int32_t x, int32_t y);
  /// A move: hover tracking, or during a press a drag step with drop-target tracking.
  void OnMouseMove(int32_t x, int32_t y);
  /// True when a context listener handled the menu.
  bool OnContextMenu(int32_t x, int32_t y);
  /// A toolkit key (function and movement keys, Delete, Backspace) to the key listeners until one
  /// takes it; false without an event for any other key.
  bool OnKeyDown(IDC_KeyState* state);
  /// A typed character (not Backspace, whose key arrives through OnKeyDown) to the key listeners
  /// until one takes it.
  bool OnCharacter(int32_t code, IDC_KeyState* state);
  /// A character without a Windows-1252 byte (its code point): one character event, or the two
  /// halves of a surrogate pair for one beyond the basic plane.
  bool OnCodePoint(uint32_t codePoint);
  /// An event with only the code to the focus listeners; true when one took it.
  bool SendFocusEvent(int32_t code);

  /// A new mouse event: canvas position (client minus origin), Control and Shift as held now,
  /// and the last press position when there is one. Empty when it cannot be made.
  Owned<ogs_ns::Event> MakeMouseEvent(int32_t code, int32_t x, int32_t y);
  /// A new key event with the toolkit key state's Shift, Control, repeat and released flags.
  Owned<ogs_ns::Event> MakeKeyEvent(int32_t code, IDC_KeyState* state);

  void DeliverPress(ogs_ns::Event* event);
  void TrackHover(ogs_ns::Event* event);
  void TrackDropTargets(ogs_ns::Event* event);

  // ---- timers and flushing -------------------------------------------------------------------
  /// Enables the tick timer again, or makes one with the interval (nothing without a timer list).
  void StartTickTimer(double seconds);
  /// Makes the drag timer when there is none.
  void StartDragTimer(double seconds);
  /// Flushes the canvas's device when the window is visible.
  void FlushCanvas();
  /// What a mouse message does after its handler: flush, unless the tick timer does it.
  void FlushAfterMouse();
  bool TickTimerRuns() const { return tickTimer.get() != nullptr && tickTimer->IsActive(); }

  /// A token that exists as long as the record: code that delivers events keeps a weak copy and
  /// looks at it before it goes on.
  std::weak_ptr<int> Life() const { return life_; }

  // ---- fields (the sub-window and tests read them) -------------------------------------------
  IDC_PaintSubWin* owner;
  Owned<ogs_ns::Win32Canvas> canvas;
  HDC paintDc = nullptr;
  HCURSOR cursor = nullptr;
  Owned<ogs_ns::Point> pressPosition;
  Owned<ogs_ns::ListenerSet> pressSet;
  Owned<ogs_ns::ListenerSet> dropTargets;
  Owned<ogs_ns::ListenerSet> hoverSet;
  Owned<ogs_ns::Colour> backgroundColour;
  Owned<ogs_ns::Point> origin;
  Owned<ogs_ns::Rect> visibleRect;
  double tickInterval = 0.0;
  IDC_TimerItemRef tickTimer;
  IDC_TimerItemRef dragTimer;
  IDC_CallbackTimerTarget tickTarget;
  IDC_CallbackTimerTarget dragTarget;
  IDC_CallbackHandler* keyHandler = nullptr;
  int16_t lastMouseX = 0;
  int16_t lastMouseY = 0;
  bool inResize = false;
  bool shown = true;

 private:
  static bool OnTick(void* context, const IDC_Event* event);
  static bool OnDragTick(void* context, const IDC_Event* event);
  bool OfferKey(int32_t code, IDC_KeyState* state, bool all);
  void TrackDropTargets(ogs_ns::Event* event, ogs_ns::ListenerSet* sources);

  // The press set while a drag step is delivered (taken out of pressSet meanwhile).
  ogs_ns::ListenerSet* pressHeld_ = nullptr;

  std::shared_ptr<int> life_;
};

/// The painted sub-window.
class IDC_PaintSubWin : public IDC_Win32SubWinGuiInterface {
 public:
  /// A sub-window with its paint record; scrolling erases what it uncovers, and its sizes come
  /// from its size hints.
  IDC_PaintSubWin();
  /// The record goes first, then the sub-window.
  ~IDC_PaintSubWin() override;

  /// Tells the canvas (updates on or off) when the shown state changes, then shows or hides.
  bool SetVisible(bool visible) override;
  /// Places the sub-window; the visible rectangle takes the view size, and unless a content size
  /// change is being made a view event follows (and a flush when visible).
  bool SetRect(const IDC_Rect& rect) override;
  /// Paint, erase, focus, cursor, context menu, mouse and code-point characters; every other
  /// message is left to the default.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The record's origin and visible rectangle follow the scroll position.
  void OnScrolled() override;

  /// The canvas, still owned by the record.
  ogs_ns::Win32Canvas* GetCanvas() { return record_->canvas.get(); }
  /// More than 0.001 s starts (or enables again) the tick timer, anything else releases it.
  void SetTickInterval(double seconds);
  /// Invalidates the visible part of the canvas, as background or as foreground.
  void SyncCanvas(bool background);
  /// Flushes the canvas (when visible) and updates the window at once; nothing without a window.
  void Flush();
  /// The program's cursor resource of the number for the canvas; empty when it cannot be had.
  Owned<ogs_ns::Cursor> MakeCursor(uint16_t id);
  /// Shows the menu at the last mouse position; true when an entry was chosen.
  bool TrackPopupMenu(IDC_Menu* menu);
  /// With a colour, erasing fills the client area with it instead of the canvas's background.
  void SetBackgroundColour(Owned<ogs_ns::Colour> colour);

  /// A new callback handler of the gadget's window services calling KeyCallback with the
  /// context; null without services or memory.
  static IDC_CallbackHandler* MakeKeyHandler(IDC_GuiInterface* gadget, void* context);
  /// The key handler's callback (context: the paint record): before dispatch only a change of
  /// Shift or Control, to every key listener; after it characters (not Backspace) and keys until
  /// one listener takes them.
  static bool KeyCallback(IDC_KeyEvent* event);

  IDC_PaintRecord& record() { return *record_; }

 protected:
  /// Where a context menu asked for from the keyboard opens, in client coordinates; here the
  /// top-left corner.
  virtual void KeyboardMenuPoint(POINT* client);

 private:
  Owned<IDC_PaintRecord, PoolDeleteDisposer> record_;
};

/// The painted sub-window placed into a parent gadget.
class IDC_PaintView : public IDC_PaintSubWin {
 public:
  IDC_PaintView() = default;
  /// Adds itself to the parent as a child.
  explicit IDC_PaintView(IDC_GuiInterface* parent);
  ~IDC_PaintView() override = default;
};

#endif  // VEXA_EDITOR_GADGET_EDITOR_PAINT_SUBWIN_H

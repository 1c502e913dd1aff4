// editor_services.h — the paint sub-window and paint record through which the drawing layer
// takes its keys, with the drawing layer's key events and key listeners.
//
// The drawing layer's text editor sits on a paint sub-window. While that window has the keyboard
// focus, a callback handler of the input bindings sits in its top-level window's window chain
// and turns the toolkit's key states into drawing-layer key events, which the canvas's key
// listeners are offered. This is the part of the drawing layer that the toolkit relies on: a
// paint sub-window over a plain child window, a paint record binding it to a canvas, and a
// canvas that keeps its key listeners in order.
#ifndef VEXA_GUI_EDITOR_SERVICES_H
#define VEXA_GUI_EDITOR_SERVICES_H

#include <cstdint>

#include "base/plist.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/input.h"
#include "gui/subwin.h"
#include "win32/types.h"

namespace ogs_ns {

/// Drawing-layer key codes of a modifier change, the function keys and the movement keys.
inline constexpr int32_t KEY_MODIFIERS = 66000;
inline constexpr int32_t KEY_F1 = 67000;  ///< F1 .. F12 are 67000 .. 67011
inline constexpr int32_t KEY_PAGEUP = 68000;
inline constexpr int32_t KEY_PAGEDOWN = 68001;
inline constexpr int32_t KEY_HOME = 68002;
inline constexpr int32_t KEY_END = 68003;
inline constexpr int32_t KEY_LEFT = 68004;
inline constexpr int32_t KEY_RIGHT = 68005;
inline constexpr int32_t KEY_UP = 68006;
inline constexpr int32_t KEY_DOWN = 68007;
inline constexpr int32_t KEY_DELETE = 127;
inline constexpr int32_t KEY_BACKSPACE = 8;

/// A drawing-layer key event: a code and the modifier flags. Counted; made with the count 1 for
/// its maker, destroyed by the release that reaches 0.
class KeyEvent {
 public:
  KeyEvent(int32_t code, bool shift, bool control, bool repeat, bool released);
  KeyEvent(const KeyEvent&) = delete;
  KeyEvent& operator=(const KeyEvent&) = delete;

  void AddRef() { ++count_; }
  void Release();

  int32_t code() const { return code_; }
  bool shift() const { return shift_; }
  bool control() const { return control_; }
  bool repeat() const { return repeat_; }
  bool released() const { return released_; }

 private:
  ~KeyEvent() = default;

  int32_t count_ = 1;
  int32_t code_;
  bool shift_;
  bool control_;
  bool repeat_;
  bool released_;
};

/// An object of the canvas that wants key events.
class KeyListener {
 public:
  /// The listener's event operation; true when it took the event.
  virtual bool Event(KeyEvent* event) = 0;

 protected:
  ~KeyListener() = default;
};

class Canvas;

/// A counted iterator over a canvas's key listeners (count 1 for its maker).
class ListenerIterator {
 public:
  explicit ListenerIterator(Canvas* canvas);
  ListenerIterator(const ListenerIterator&) = delete;
  ListenerIterator& operator=(const ListenerIterator&) = delete;

  void AddRef() { ++count_; }
  void Release();
  /// The next listener, null at the end.
  KeyListener* Next();

 private:
  ~ListenerIterator() = default;

  int32_t count_ = 1;
  Canvas* canvas_;
  ListNode* position_;
};

/// The drawing surface a paint record shows; here only its key listeners, in the order added.
class Canvas {
 public:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void AddKeyListener(KeyListener* listener);
  void RemoveKeyListener(KeyListener* listener);
  /// A new iterator over the key listeners, counted for the caller.
  ListenerIterator* KeyListeners();

  PList<KeyListener*>& listeners() { return listeners_; }

 private:
  PList<KeyListener*> listeners_;
};

/// Offers the event to the iterator's listeners in order: without offerAll until one takes it,
/// with it to every listener. True when at least one took it. The iterator is released at the
/// end (the event is not); a null iterator or event offers nothing.
bool OfferEvent(ListenerIterator* listeners, KeyEvent* event, bool offerAll);

}  // namespace ogs_ns

class IDC_PaintSubWin;

/// The paint record of a paint sub-window: the sub-window, the canvas it shows and the counted
/// key handler (null while the sub-window has no focus).
class IDC_PaintRecord {
 public:
  IDC_PaintRecord(IDC_PaintSubWin* subWin, ogs_ns::Canvas* canvas) : subWin(subWin), canvas(canvas) {}
  /// Releases the key handler.
  ~IDC_PaintRecord();
  IDC_PaintRecord(const IDC_PaintRecord&) = delete;
  IDC_PaintRecord& operator=(const IDC_PaintRecord&) = delete;

  /// A new drawing-layer key event with the code and the key state's Shift, Control,
  /// auto-repeat and released flags, counted for the caller.
  ogs_ns::KeyEvent* MakeKeyEvent(int32_t code, IDC_KeyState* state);
  /// Translates the key state's toolkit key code (F1-F12, arrows, Home, End, Page Up/Down,
  /// Delete, Backspace) and offers the event to the canvas's key listeners until one takes it;
  /// false without an event for any other code or without a canvas.
  bool OnKeyDown(IDC_KeyState* state);

  IDC_PaintSubWin* subWin;
  ogs_ns::Canvas* canvas;
  IDC_CallbackHandler* keyHandler = nullptr;
};

/// The drawing layer's paint sub-window: a scrollable sub-window that owns one paint record and
/// takes its keys through a callback handler in its top-level window's window chain while it has
/// the keyboard focus.
class IDC_PaintSubWin : public IDC_Win32SubWinGuiInterface {
 public:
  /// A sub-window showing the canvas (null: none); added to the parent when one is given.
  explicit IDC_PaintSubWin(IDC_GuiInterface* parent = nullptr, ogs_ns::Canvas* canvas = nullptr);
  /// Releases the key handler (it leaves the window chain), then the base destructor.
  ~IDC_PaintSubWin() override;

  /// A child window of the sub-window class (registered on first use), tab-stop style.
  HWND CreateNative(HWND parent) override;
  /// WM_SETFOCUS: makes, keeps and chains a key handler when the record has none; WM_KILLFOCUS:
  /// releases it. False for both, so they go on to the default window procedure.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// A new callback handler from the gadget's window services calling KeyCallback with the
  /// context; count 0, no binding, priority 0.0. Null without services or memory.
  static IDC_CallbackHandler* MakeKeyHandler(IDC_GuiInterface* gadget, void* context);
  /// The handler's callback: modifier changes before the window procedure to every listener,
  /// characters (not backspace) after it until one takes them, key codes after it through
  /// OnKeyDown.
  static bool KeyCallback(IDC_KeyEvent* event);

  IDC_PaintRecord& record() { return record_; }

 private:
  IDC_PaintRecord record_;
};

#endif  // VEXA_GUI_EDITOR_SERVICES_H

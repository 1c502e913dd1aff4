// gadget.h — the gadget core: the interface every visible thing of the program implements, the
// base of every gadget that owns a native window, the native-control base, and the small records
// through which gadgets report to the application (callbacks, events, selections, fonts).
//
// Gadgets are placed by their containers, never by coordinates; they reach their top-level window
// only through the upward operations (RequestLayout, GetWindow, GetNativeWindow, GetTimerList,
// GetWindowServices). Rectangles are inclusive on both ends (width = right - left + 1), and 16000
// stands for an unbounded size. Everything runs on the one GUI thread.
#ifndef VEXA_GUI_GADGET_H
#define VEXA_GUI_GADGET_H

#include <cstdint>

#include "gui/gui_fwd.h"
#include "win32/types.h"

/// An inclusive rectangle in the client coordinates of the hosting native window.
struct IDC_Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const IDC_Rect&, const IDC_Rect&) = default;
};
struct IDC_Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const IDC_Size&, const IDC_Size&) = default;
};
struct IDC_Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const IDC_Point&, const IDC_Point&) = default;
};
/// The size that stands for "unbounded" in every size hint.
inline constexpr int32_t IDC_UNBOUNDED = 16000;

/// What a gadget reports: the key the application gave the gadget or item (-1 for none), the
/// raising gadget, and an operation-specific detail.
struct IDC_Event {
  int32_t key;
  IDC_GuiInterface* source;
  int32_t detail;
};

/// A function the application stores in a gadget, with the context it is called with.
using IDC_CallbackFunction = bool (*)(void* context, const IDC_Event* event);
/// The default functions of callbacks: they ignore their arguments and answer a fixed value.
bool IDC_CallbackFalse(void* context, const IDC_Event* event);
bool IDC_CallbackTrue(void* context, const IDC_Event* event);

/// {function, context}, passed by value; never null (the default answers false).
struct IDC_Callback {
  IDC_CallbackFunction function = &IDC_CallbackFalse;
  void* context = nullptr;
  /// Calls the function with the context and the event; its answer.
  bool Raise(const IDC_Event* event) const { return function(context, event); }
};

/// The selection of a list-like gadget or the state of a check box.
struct IDC_Selection {
  int32_t key;
  IDC_StateObserver* observer;
  const int32_t* keys;
  int32_t count;  ///< 0 = all items
  bool state;
};
/// The shared no-selection record {-1, null, null, 0, false}.
extern const IDC_Selection IDC_NoSelection;

/// A font wish: the handle (null until created), the face (null = the default face), the size
/// (0 = the default height), a size step and style bits (1 italic, 2 heavy).
struct IDC_FontSpec {
  HFONT font = nullptr;
  const char* face = nullptr;
  float size = 0.0f;
  int8_t step = 0;
  uint8_t style = 0;
};
inline constexpr uint8_t IDC_FONT_ITALIC = 0x01;
inline constexpr uint8_t IDC_FONT_HEAVY = 0x02;

/// A font wish that owns its handle.
class IDC_Font : public IDC_FontSpec {
 public:
  IDC_Font() = default;
  /// Deletes the handle.
  virtual ~IDC_Font();
  IDC_Font(const IDC_Font&) = delete;
  IDC_Font& operator=(const IDC_Font&) = delete;
  /// Builds the font from the default GUI font and the wish (a step s changes the height h by
  /// s·h/16 for every sign of s); the previous handle is deleted. True when a handle was made.
  virtual bool Create();
};

/// A native control's size wishes: twelve values (0 = not given) and four flag bits.
struct IDC_SizeHints {
  int32_t minWidthChars = 0;
  int32_t minWidthPixels = 0;
  int32_t maxWidthChars = 0;
  int32_t maxWidthPixels = 0;
  int32_t minHeightLines = 0;
  int32_t minHeightPixels = 0;
  int32_t maxHeightLines = 0;
  int32_t maxHeightPixels = 0;
  int32_t prefWidthChars = 0;
  int32_t prefWidthPixels = 0;
  int32_t prefHeightLines = 0;
  int32_t prefHeightPixels = 0;
  uint32_t flags = 0;  ///< IDC_HINT_* bits
};
inline constexpr uint32_t IDC_HINT_MIN_WIDTH_ZERO = 1;
inline constexpr uint32_t IDC_HINT_MAX_WIDTH_UNBOUNDED = 2;
inline constexpr uint32_t IDC_HINT_MIN_HEIGHT_ZERO = 4;
inline constexpr uint32_t IDC_HINT_MAX_HEIGHT_UNBOUNDED = 8;

/// An opaque position among a container's children (null = before the first).
using IDC_ChildPosition = void*;

/// The root interface of every gadget.
class IDC_GuiInterface {
 public:
  IDC_GuiInterface() = default;
  /// Leaves the parent (its RemoveChild) when one is set.
  virtual ~IDC_GuiInterface();
  IDC_GuiInterface(const IDC_GuiInterface&) = delete;
  IDC_GuiInterface& operator=(const IDC_GuiInterface&) = delete;

  virtual bool SetVisible(bool visible);
  virtual bool SetEnabled(bool enabled);
  virtual bool GetRect(IDC_Rect& out) = 0;
  virtual bool SetRect(const IDC_Rect& rect) = 0;
  virtual bool GetMinSize(IDC_Size& out) = 0;
  virtual bool GetPreferredSize(IDC_Size& out) = 0;
  virtual bool GetMaxSize(IDC_Size& out) = 0;
  /// Forwards RequestLayout(false) to the parent; false without one.
  virtual bool RequestLayout(bool resize);
  virtual void PrepareLayout();
  virtual bool UpdateLayout();
  virtual IDC_ChildPosition NextChild(IDC_ChildPosition position);
  virtual IDC_GuiInterface* ChildAt(IDC_ChildPosition position);
  virtual IDC_LayoutEntry* GetChildEntry(IDC_GuiInterface* child);
  virtual IDC_LayoutEntry* GetOwnEntry();
  virtual bool AddChild(IDC_GuiInterface* child);
  virtual bool RemoveChild(IDC_GuiInterface* child);
  virtual IDC_GuiInterface* GetWindow();
  virtual IDC_WindowGuiInterface* GetNativeWindow();
  virtual IDC_Timer<>* GetTimerList();
  virtual IDC_WindowServices* GetWindowServices();
  virtual bool Realize();
  virtual bool Unrealize();
  virtual void SetShown(bool shown);
  virtual bool SetTextAttribute(const IDC_FontSpec* font);
  virtual bool Invalidate(bool flag);
  virtual bool IsColumn();
  virtual bool WantsFill();
  virtual bool LayoutPass(IDC_LayoutEntry* childEntry, int32_t pass, intptr_t argument);
  virtual bool SetSelection(const IDC_Selection& selection);
  virtual const IDC_Selection* GetSelection();
  virtual void AddKeyHandler(IDC_KeyHandler* handler);
  virtual void RemoveKeyHandler(IDC_KeyHandler* handler);

  IDC_GuiInterface* parent() const { return parent_; }
  /// Set by a container's AddChild, cleared by its RemoveChild.
  void set_parent(IDC_GuiInterface* parent) { parent_ = parent; }

 private:
  IDC_GuiInterface* parent_ = nullptr;
};

/// The base of every gadget that owns a native window.
class IDC_Win32GuiInterface : public IDC_GuiInterface {
 public:
  IDC_Win32GuiInterface() = default;
  /// Leaves the parent, then destroys a window that is still there.
  ~IDC_Win32GuiInterface() override;

  bool SetVisible(bool visible) override;
  bool SetEnabled(bool enabled) override;
  bool GetRect(IDC_Rect& out) override;
  bool SetRect(const IDC_Rect& rect) override;
  bool GetMinSize(IDC_Size& out) override;        ///< 0 x 0
  bool GetPreferredSize(IDC_Size& out) override;  ///< 16 x 16
  bool GetMaxSize(IDC_Size& out) override;        ///< 16000 x 16000
  bool Realize() override;
  bool Unrealize() override;
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  bool Invalidate(bool flag) override;

  /// Creates the gadget's window as a child of parent; null here (each gadget makes its own).
  virtual HWND CreateNative(HWND parent);
  /// Destroys the window and clears it and the rect; true.
  virtual bool DestroyNative();
  /// A message about this gadget's window that its host reflects to it; true when handled.
  virtual bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  /// A WM_NOTIFY about this gadget's window; true when handled.
  virtual bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  /// The window of the host named by GetWindow (asked of the parent, or of the gadget itself
  /// without one); null when there is none.
  virtual HWND GetParentHwnd();
  virtual HWND GetHwnd();
  /// The tool-tip text of the gadget, null for none.
  virtual const char* GetToolTipText();

  /// The container's permission to show / enable; the own wish is applied again.
  void Show(bool allowed);
  void Enable(bool allowed);
  bool IsVisible() const;
  bool IsEnabled() const;
  void SetFocus(bool flag);
  bool HasFocus() const;
  /// Nesting redraw lock: WM_SETREDRAW FALSE on the first, TRUE and a repaint on the last.
  void BeginUpdate();
  void EndUpdate();
  /// The text height of the window's device context, 0 without one.
  int32_t GetTextHeight();

 protected:
  HWND window() const { return window_; }
  void set_window(HWND window) { window_ = window; }
  const IDC_Rect& rect() const { return rect_; }
  /// Stores the rectangle without touching the window (gadgets placed by other means).
  void set_rect(const IDC_Rect& rect) { rect_ = rect; }

 private:
  IDC_Rect rect_;
  HWND window_ = nullptr;
  uint8_t redrawLock_ = 0;
  bool visible_ = false;
  bool showAllowed_ = true;
  bool enabled_ = true;
  bool enableAllowed_ = true;
};

/// The base of every native control; adds the size hints, the extra size and the control's own
/// state record.
class IDC_Win32ControlGuiInterface : public IDC_Win32GuiInterface {
 public:
  IDC_Win32ControlGuiInterface() = default;

  IDC_SizeHints& hints() { return hints_; }
  const IDC_SizeHints& hints() const { return hints_; }
  int32_t extraWidth = 0;
  int32_t extraHeight = 0;
  /// The control's own state record (item list, texts, colours), owned by the control.
  void* data = nullptr;

 private:
  IDC_SizeHints hints_;
};

/// The next control id: the process-wide counter is incremented and kept to its low 12 bits, and
/// the id is counter + 1000 (1001 first, 1000 after the wrap); ids still in use are skipped.
uint16_t IDC_NextControlId();
/// InitCommonControls the first time only.
void IDC_InitCommonControls();
/// MessageBeep(-1).
void IDC_Beep();
bool IDC_IsShiftDown();
bool IDC_IsControlDown();

#endif  // VEXA_GUI_GADGET_H

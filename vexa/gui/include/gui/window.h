// window.h — the top-level window of the toolkit, its window services and its message loop.
//
// Every window of the program (main window, dialogs, requesters, busy and progress windows) is a
// gadget without a parent that owns a Win32 window of the class "win0.class". It hosts the native
// windows of all gadgets inside it, reflects their notifications to them, lays them out and runs
// the loop in which the program waits for the user. The same object offers the window services
// (modal and capture nesting, the layout lock, the status line, tool tips, input handlers) that
// any gadget reaches with GetWindowServices. The toolkit's key codes and the placement text that
// the program keeps in its settings live here too.
#ifndef VEXA_GUI_WINDOW_H
#define VEXA_GUI_WINDOW_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/input.h"
#include "win32/types.h"

/// The toolkit key codes set into a window's key state (0: the key has none).
inline constexpr int32_t IDC_KEY_NONE = 0;
inline constexpr int32_t IDC_KEY_F1 = 1;  ///< F1 .. F12 are 1 .. 12
inline constexpr int32_t IDC_KEY_F12 = 12;
inline constexpr int32_t IDC_KEY_LEFT = 13;
inline constexpr int32_t IDC_KEY_RIGHT = 14;
inline constexpr int32_t IDC_KEY_UP = 15;
inline constexpr int32_t IDC_KEY_DOWN = 16;
inline constexpr int32_t IDC_KEY_HOME = 17;
inline constexpr int32_t IDC_KEY_END = 18;
inline constexpr int32_t IDC_KEY_PAGEDOWN = 19;
inline constexpr int32_t IDC_KEY_PAGEUP = 20;
inline constexpr int32_t IDC_KEY_INSERT = 21;
inline constexpr int32_t IDC_KEY_DELETE = 22;
inline constexpr int32_t IDC_KEY_RETURN = 23;
inline constexpr int32_t IDC_KEY_ESCAPE = 24;
inline constexpr int32_t IDC_KEY_BACK = 25;
inline constexpr int32_t IDC_KEY_TAB = 26;

/// The bits of a window's key word, which is also the modifier word of its key state.
inline constexpr uint32_t IDC_MOD_SHIFT = 0x0001;
inline constexpr uint32_t IDC_MOD_CONTROL = 0x0002;
inline constexpr uint32_t IDC_MOD_RELEASED = 0x4000;
inline constexpr uint32_t IDC_MOD_REPEAT = 0x8000;

/// The toolkit key code of a Win32 virtual key; IDC_KEY_NONE for a key without one.
int32_t IDC_KeyCodeOf(int virtualKey);

/// The argument of RunLoop: an optional keep-running flag (the loop returns at the first check
/// after it became false) and whether the loop waits for messages (otherwise it returns as soon
/// as the queue is empty).
struct IDC_LoopControl {
  bool* keepRunning = nullptr;
  bool wait = true;
};

/// The gadget a window shows status texts in (a status line). A window names one in its status
/// gadget field; the window services pass the status mode and the texts to it.
class IDC_StatusGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// On: the status line shows menu help from now on; off: it shows its own texts again.
  virtual void SetStatusMode(bool on) = 0;
  /// Shows a text (null: none).
  virtual void ShowStatusText(const char* text) = 0;
};

/// The services of a top-level window, reached by any gadget inside it with GetWindowServices.
/// It lives inside the window's data record and acts on that window.
class IDC_WindowServices {
 public:
  explicit IDC_WindowServices(IDC_Win32WindowGuiInterface* window) : window_(window) {}
  IDC_WindowServices(const IDC_WindowServices&) = delete;
  IDC_WindowServices& operator=(const IDC_WindowServices&) = delete;

  /// Nesting modal count: the first true disables the window, the last false enables it again
  /// and makes it the active window. A false without a matching true does nothing.
  virtual void SetModal(bool on);
  /// Nesting capture count: the first true captures the mouse for the window, the last false
  /// releases it. A false without a matching true does nothing.
  virtual void CaptureMouse(bool on);
  /// True raises the layout lock; false lowers it and, when it reaches 0 with a layout pending,
  /// lays out once (RequestLayout(false)).
  virtual void LockLayout(bool on);
  /// Nesting status mode: the first true and the last false reach the status gadget (if any).
  virtual void SetStatusMode(bool on);
  /// Passes the text to the status gadget; nothing without one.
  virtual void ShowStatusText(const char* text);
  /// Registers / unregisters the gadget's window with the window's tool-tip control (made on
  /// first use). Nothing for a gadget without a window.
  virtual void AddToolTip(IDC_Win32GuiInterface* gadget);
  virtual void RemoveToolTip(IDC_Win32GuiInterface* gadget);
  /// Adds a handler to / removes it from the window's main chain (always offered keys).
  virtual void AddToKeyChain(IDC_KeyHandler* handler);
  virtual void RemoveFromKeyChain(IDC_KeyHandler* handler);
  /// Adds a handler to / removes it from the window chain (offered keys while the window is the
  /// active window).
  virtual void AddToWindowChain(IDC_KeyHandler* handler);
  virtual void RemoveFromWindowChain(IDC_KeyHandler* handler);
  /// New input-binding objects with the count 0; null when no memory can be had.
  virtual IDC_HandlerChain* MakeHandlerChain();
  virtual IDC_CallbackHandler* MakeCallbackHandler();
  /// A binding matching a change of the modifier bits in mask.
  virtual IDC_KeyBinding* MakeModifierBinding(uint32_t mask);
  /// A binding matching the characters of the text (null: every character).
  virtual IDC_KeyBinding* MakeCharBinding(const char* characters);
  /// A binding matching the characters that the wildcard pattern matches.
  virtual IDC_KeyBinding* MakeCharPatternBinding(const char* pattern);
  /// A binding matching the key codes of the zero-terminated list (null: every key code).
  virtual IDC_KeyBinding* MakeKeyCodeBinding(const int32_t* codes);

  IDC_Win32WindowGuiInterface* window() const { return window_; }

 protected:
  ~IDC_WindowServices() = default;

 private:
  IDC_Win32WindowGuiInterface* window_;
};

/// The window's own record, allocated from the default allocator and owned by the window.
struct IDC_WindowData {
  explicit IDC_WindowData(IDC_Win32WindowGuiInterface* owner);
  ~IDC_WindowData();
  IDC_WindowData(const IDC_WindowData&) = delete;
  IDC_WindowData& operator=(const IDC_WindowData&) = delete;

  IDC_Win32WindowGuiInterface* window;
  /// Its own subclass that gives the services a public destructor inside this record.
  struct Services : IDC_WindowServices {
    using IDC_WindowServices::IDC_WindowServices;
  } services;
  HWND toolTip = nullptr;  ///< the tooltips_class32 window, null until first needed
  PString title;           ///< empty when none
  IDC_NativeMenuBuild* menuBarBuilder = nullptr;  ///< the native menu-bar builder
  IDC_NativeMenuBuild* menuBar = nullptr;         ///< the builder while a menu bar is set
  int16_t lastClientWidth = 0;
  int16_t lastClientHeight = 0;
  uint32_t timerInterval = 0;       ///< microseconds, 0 = no timer
  IDC_Timer<>* timers = nullptr;    ///< the timer scheduler, owned; null until one is made
  HCURSOR busyCursor = nullptr;     ///< the cursor loaded last by SetBusyCursor
  IDC_Size minSize{0, 0};
  IDC_Size maxSize{IDC_UNBOUNDED, IDC_UNBOUNDED};
  HWND parentWindow = nullptr;      ///< the desktop window
  int32_t kind = 0;                 ///< 0 main window, 1 owned window
  IDC_WindowGuiInterface* owner = nullptr;
  IDC_Menu* menu = nullptr;
  IDC_ImageRef icons[2] = {{nullptr, 0}, {nullptr, 0}};  ///< small, big
  uint8_t cursorKind = 0;
  uint8_t modalCount = 0;
  uint8_t captureCount = 0;
  bool enabled = true;
  bool minimised = false;
  bool active = false;
  IDC_HandlerChain* chainA = nullptr;  ///< always offered keys (counted)
  IDC_KeyState* keyState = nullptr;    ///< counted
  IDC_KeyEvent* keyEvent = nullptr;    ///< counted; holds a counted reference to keyState
  IDC_HandlerChain* chainD = nullptr;  ///< offered keys while the window is active (counted)
  int32_t keyWord = 0;                 ///< IDC_MOD_* bits
  /// The icons made from the image references for WM_SETICON; the window's to destroy.
  HICON madeIcons[2] = {nullptr, nullptr};
};

/// The abstract window: callbacks and the window operations.
class IDC_WindowGuiInterface : public IDC_Win32GuiInterface {
 public:
  IDC_WindowGuiInterface() = default;

  /// Client size changed; true when the window laid itself out.
  virtual bool OnResize(const IDC_Size& client) = 0;
  /// Call the open / close / timer / extra / character callbacks. A close callback that answers
  /// true raises the layout lock (a window that accepted closing is not laid out any more).
  virtual bool RaiseOpen(const IDC_Event* event) = 0;
  virtual bool RaiseClose(const IDC_Event* event) = 0;
  virtual bool RaiseTimer(const IDC_Event* event) = 0;
  virtual bool RaiseExtra(const IDC_Event* event) = 0;
  virtual bool RaiseChar(const IDC_Event* event) = 0;
  /// Minimum / maximum client size for tracking the frame.
  virtual bool SetMinSize(const IDC_Size& size) = 0;
  virtual bool SetMaxSize(const IDC_Size& size) = 0;
  /// Moves the restored window rectangle, keeping its size; false without a window.
  virtual bool SetPosition(const IDC_Point& position) = 0;
  /// Left/top of the restored window rectangle; 0, 0 without a window.
  virtual IDC_Point GetPosition() = 0;
  /// Sets the size: a client size while the layout lock is raised, else the restored window
  /// rectangle's size with its frame. False without a window.
  virtual bool SetSize(const IDC_Size& size) = 0;
  /// Width/height of the restored window rectangle; 0 x 0 without a window.
  virtual IDC_Size GetSize() = 0;
  /// Stores the title (null = empty) and shows it when the window exists.
  virtual bool SetTitle(const char* title) = 0;
  /// The message loop.
  virtual void RunLoop(IDC_LoopControl& control) = 0;
  /// 0 normal, 1 minimised, 2 maximised; nothing / 0 without a window.
  virtual void SetShowState(int32_t state) = 0;
  virtual int32_t GetShowState() = 0;
  /// Mode 1 centres the window on its owner (else the desktop) and keeps it on the desktop;
  /// mode 0 does nothing.
  virtual bool CenterOnDesktop(int32_t mode) = 0;
  /// 0 arrow, 1 wait, 2 arrow with hourglass, other: the cursor loaded last; answers the
  /// previous kind.
  virtual int32_t SetBusyCursor(int32_t kind) = 0;
  /// The window's menu bar (null: none).
  virtual void SetMenuBar(IDC_Menu* menu) = 0;
  /// The window's periodic timer (interval in microseconds) that drives its timer scheduler.
  virtual void StartTimer(uint32_t interval) = 0;
  virtual void StopTimer() = 0;
  /// The tick count in microseconds (milliseconds since start x 1000).
  virtual int64_t GetTicks() = 0;

  IDC_Callback openCallback{&IDC_CallbackTrue, nullptr};
  IDC_Callback closeCallback{&IDC_CallbackTrue, nullptr};
  IDC_Callback extraCallback{&IDC_CallbackFalse, nullptr};
  IDC_Callback charCallback{&IDC_CallbackFalse, nullptr};
  IDC_Callback timerCallback{&IDC_CallbackFalse, nullptr};
  /// The gadget that shows status texts, null for none.
  IDC_StatusGuiInterface* statusGadget = nullptr;

  uint8_t layoutLock() const { return layoutLock_; }
  bool opened() const { return opened_; }
  bool layoutPending() const { return layoutPending_; }
  /// Whether Open centres the window on its owner or the desktop.
  void SetCenterOnOpen(bool centre) { centreOnOpen_ = centre; }
  IDC_WindowData* windowData() const { return data_; }

 protected:
  uint8_t layoutLock_ = 0;
  uint8_t statusModeCount_ = 0;
  bool opened_ = false;
  bool centreOnOpen_ = false;
  bool layoutPending_ = false;
  /// The part of the layout lock that accepted closes raised; Open takes it back.
  uint8_t closeLocks_ = 0;
  IDC_WindowData* data_ = nullptr;
};

/// The Win32 implementation of the top-level window.
class IDC_Win32WindowGuiInterface : public IDC_WindowGuiInterface {
 public:
  /// Builds the window data and its input-binding objects; no Win32 window yet.
  IDC_Win32WindowGuiInterface();
  /// Closes the window and frees everything it owns (tool tips, timers, bindings, menu bar).
  ~IDC_Win32WindowGuiInterface() override;

  // Gadget interface.
  /// Hides with SetShown(false) to all descendants first; shows, then SetShown(true).
  bool SetVisible(bool visible) override;
  /// The window's screen left/top with the client size as its extent.
  bool GetRect(IDC_Rect& out) override;
  /// Stores the client rectangle; the top-level window is placed by its frame, not moved here.
  bool SetRect(const IDC_Rect& rect) override;
  /// Lays the window out (or marks a layout pending while the layout lock is raised).
  bool RequestLayout(bool resize) override;
  IDC_GuiInterface* GetWindow() override;
  IDC_WindowGuiInterface* GetNativeWindow() override;
  IDC_Timer<>* GetTimerList() override;
  IDC_WindowServices* GetWindowServices() override;
  /// Paints the pending regions at once (UpdateWindow); true.
  bool Invalidate(bool flag) override;
  HWND CreateNative(HWND parent) override;
  /// Leaves the active state and destroys the window (and with it its tool-tip window).
  bool DestroyNative() override;
  HWND GetParentHwnd() override;
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // Window interface.
  bool OnResize(const IDC_Size& client) override;
  bool RaiseOpen(const IDC_Event* event) override;
  bool RaiseClose(const IDC_Event* event) override;
  bool RaiseTimer(const IDC_Event* event) override;
  bool RaiseExtra(const IDC_Event* event) override;
  bool RaiseChar(const IDC_Event* event) override;
  bool SetMinSize(const IDC_Size& size) override;
  bool SetMaxSize(const IDC_Size& size) override;
  bool SetPosition(const IDC_Point& position) override;
  IDC_Point GetPosition() override;
  bool SetSize(const IDC_Size& size) override;
  IDC_Size GetSize() override;
  bool SetTitle(const char* title) override;
  void RunLoop(IDC_LoopControl& control) override;
  void SetShowState(int32_t state) override;
  int32_t GetShowState() override;
  bool CenterOnDesktop(int32_t mode) override;
  int32_t SetBusyCursor(int32_t kind) override;
  void SetMenuBar(IDC_Menu* menu) override;
  void StartTimer(uint32_t interval) override;
  void StopTimer() override;
  int64_t GetTicks() override;

  /// Shows the window for the first time: realized, opened (open callback), laid out at its
  /// preferred size, centred when asked, shown. False when any step fails; the layout lock is
  /// released in every case and the window unrealized after a failure past realizing.
  bool Open();
  /// When opened: Unrealize and clear opened. True.
  bool Close();
  /// 0 main window, 1 owned window; re-applies the style to an existing window.
  void SetKind(int32_t kind);
  /// The owning window (null: none); a non-null owner also makes the kind 1.
  void SetOwner(IDC_WindowGuiInterface* owner);
  /// which 0 small, 1 big; sent with WM_SETICON when the window is created.
  void SetIcon(IDC_ImageRef image, int32_t which);
  /// "left:top:width:height,state" of the restored window rectangle (frame included).
  PString GetPlacementText();
  /// Applies such a text (show state, position, size in this order); fields that do not parse
  /// count as 0; null does nothing.
  void SetPlacementText(const char* text);
  /// The menu given to SetMenuBar, null when none.
  IDC_Menu* HasMenuBar() const;
  /// Lowers the layout lock (the release half of LockLayout).
  void UnlockLayout();
  /// Raises the layout lock (the raising half of LockLayout).
  void RaiseLayoutLock();

 private:
  friend class IDC_WindowServices;
  // The key step of the key message being processed, computed once per message so that every
  // phase and pass is offered the same key state.
  struct KeyStepState {
    bool modifierChange = false;  ///< Shift or Control changed
    bool flagChange = false;      ///< only the released or auto-repeat bit changed
    uint32_t keyWord = 0;
    uint32_t previous = 0;  ///< the key state's modifiers before the message
    int32_t code = 0;
  };

  void ApplyStyle();
  void ProcessLoopMessage(const MSG& message, bool* timersRan);
  void ComputeKeyStep(int virtualKey, LPARAM lParam, bool down);
  bool RouteKeyMessage(const MSG& message);

  KeyStepState keyStep_;
};

/// The window procedure of "win0.class"; every top-level window of the toolkit uses it.
LRESULT IDC_WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
/// The result cell that reflected handlers may set; set to 0 before each reflection using it.
extern intptr_t IDC_MessageResult;

#endif  // VEXA_GUI_WINDOW_H

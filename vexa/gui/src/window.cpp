// window.cpp — the top-level window object: its data record and services, opening and closing,
// sizes and placement, centring, timers, tool tips, icons and the menu bar.
//
// The window keeps every setting in its data record whether or not its Win32 window exists, and
// applies the record when the window is created, so a window can be opened, closed and opened
// again. Layouts are coalesced by the layout lock: while it is raised a layout request only marks
// a layout pending, and the release that brings the lock to 0 runs one.
#include "gui/window.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/allocator.h"
#include "base/scan.h"
#include "gui/input.h"
#include "gui/label.h"
#include "gui/menu.h"
#include "gui/timer.h"
#include "platform/module.h"
#include "font_dc.h"
#include "window_state.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

constexpr UINT_PTR kWindowTimerId = 998;

// The desktop frames a window on the screen and draws its title there, in a font of its own
// (commonly larger than the program's and bold) and beside its buttons: a window opened only as
// wide as its content cuts a longer title short. The room asked for the title is its width in the
// program's font grown by this share, plus the buttons' room.
constexpr int kTitleGrowthPercent = 40;
constexpr int kCaptionButtonsRoom = 112;

// The client width a window needs for its whole title on its frame; 0 without a title.
int TitleRoom(HWND hwnd, const char* title) {
  if (hwnd == nullptr || title == nullptr || title[0] == '\0') return 0;
  IDC_FontDC dc(hwnd, nullptr, reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  SIZE extent{0, 0};
  if (dc.get() == nullptr || !GetTextExtentPointA(dc.get(), title, int(std::strlen(title)), &extent)) return 0;
  return int(extent.cx) + int(extent.cx) * kTitleGrowthPercent / 100 + kCaptionButtonsRoom;
}

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

// Registers "win0.class"; true when it was registered now (false also when it already was).
bool RegisterWindowClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &IDC_WindowProc;
  wc.hInstance = ProgramInstance();
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_BTNFACE + 1));
  wc.lpszClassName = "win0.class";
  return RegisterClassA(&wc) != 0;
}

// The WS_OVERLAPPEDWINDOW bits a window of the kind wants.
DWORD FrameStyle(const IDC_WindowData& data) {
  switch (data.kind) {
    case 0:
      return WS_OVERLAPPEDWINDOW;
    case 1:
      if (data.minSize == data.maxSize) return WS_CAPTION | WS_SYSMENU;
      return WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    default:
      return 0;
  }
}

DWORD FrameExStyle(const IDC_WindowData& data) {
  switch (data.kind) {
    case 0:
      return WS_EX_APPWINDOW;
    case 1:
      return WS_EX_DLGMODALFRAME;
    default:
      return 0;
  }
}

bool ReadPlacement(HWND hwnd, WINDOWPLACEMENT& placement) {
  placement = WINDOWPLACEMENT{};
  placement.length = sizeof(placement);
  return hwnd != nullptr && GetWindowPlacement(hwnd, &placement) != FALSE;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window data record
// ---------------------------------------------------------------------------------------------

IDC_WindowData::IDC_WindowData(IDC_Win32WindowGuiInterface* owner)
    : window(owner), services(owner) {
  parentWindow = GetDesktopWindow();
  menuBarBuilder = DefaultAllocator->New<IDC_NativeMenuBuild>(true);
  chainA = IDC_AddRef(IDC_MakeHandlerChain());
  keyState = IDC_AddRef(IDC_MakeKeyState());
  keyEvent = IDC_AddRef(IDC_MakeKeyEvent());
  if (keyEvent != nullptr && keyState != nullptr) {
    IDC_KeyState* state = IDC_AddRef(keyState);
    keyEvent->SetState(&state);
  }
  chainD = IDC_AddRef(IDC_MakeHandlerChain());
}

IDC_WindowData::~IDC_WindowData() {
  IDC_ReleaseRef(chainA);
  IDC_ReleaseRef(keyState);
  IDC_ReleaseRef(keyEvent);
  IDC_ReleaseRef(chainD);
  DefaultAllocator->Delete(menuBarBuilder);
  menuBarBuilder = nullptr;
  for (HICON& icon : madeIcons) {
    if (icon != nullptr) DestroyIcon(icon);
    icon = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Window services
// ---------------------------------------------------------------------------------------------

void IDC_WindowServices::SetModal(bool on) {
  IDC_WindowData& data = *window_->windowData();
  HWND hwnd = window_->GetHwnd();
  if (on) {
    assert(data.modalCount < UINT8_MAX && "modal state nested too deeply");
    if (data.modalCount++ == 0 && hwnd != nullptr) EnableWindow(hwnd, FALSE);
    return;
  }
  if (data.modalCount == 0) return;
  if (--data.modalCount == 0 && hwnd != nullptr) {
    EnableWindow(hwnd, TRUE);
    SetActiveWindow(hwnd);
  }
}

void IDC_WindowServices::CaptureMouse(bool on) {
  IDC_WindowData& data = *window_->windowData();
  HWND hwnd = window_->GetHwnd();
  if (on) {
    assert(data.captureCount < UINT8_MAX && "capture nested too deeply");
    if (data.captureCount++ == 0 && hwnd != nullptr) SetCapture(hwnd);
    return;
  }
  if (data.captureCount == 0) return;
  if (--data.captureCount == 0) ReleaseCapture();
}

void IDC_WindowServices::LockLayout(bool on) {
  if (on) {
    window_->RaiseLayoutLock();
  } else {
    window_->UnlockLayout();
  }
}

void IDC_WindowServices::SetStatusMode(bool on) {
  uint8_t& count = window_->statusModeCount_;
  if (on) {
    assert(count < UINT8_MAX && "status mode nested too deeply");
    if (count++ == 0 && window_->statusGadget != nullptr) window_->statusGadget->SetStatusMode(true);
    return;
  }
  if (count == 0) return;
  if (--count == 0 && window_->statusGadget != nullptr) window_->statusGadget->SetStatusMode(false);
}

void IDC_WindowServices::ShowStatusText(const char* text) {
  if (window_->statusGadget != nullptr) window_->statusGadget->ShowStatusText(text);
}

namespace {

// The tool-tip window of the window, made on first use. It is owned by the window and goes with
// it, so a window opened again gets a new one.
HWND ToolTipWindow(IDC_Win32WindowGuiInterface* window) {
  IDC_WindowData& data = *window->windowData();
  if (data.toolTip != nullptr && IsWindow(data.toolTip)) return data.toolTip;
  data.toolTip = nullptr;
  HWND owner = window->GetHwnd();
  if (owner == nullptr) return nullptr;
  IDC_InitCommonControls();
  data.toolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                                 nullptr, ProgramInstance(), nullptr);
  return data.toolTip;
}

TOOLINFOA ToolOf(HWND owner, HWND tool) {
  TOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V1_SIZE;
  info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  info.hwnd = owner;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = LPSTR_TEXTCALLBACKA;
  return info;
}

}  // namespace

void IDC_WindowServices::AddToolTip(IDC_Win32GuiInterface* gadget) {
  HWND tip = ToolTipWindow(window_);
  if (tip == nullptr || gadget == nullptr || gadget->GetHwnd() == nullptr) return;
  TOOLINFOA info = ToolOf(window_->GetHwnd(), gadget->GetHwnd());
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void IDC_WindowServices::RemoveToolTip(IDC_Win32GuiInterface* gadget) {
  HWND tip = ToolTipWindow(window_);
  if (tip == nullptr || gadget == nullptr || gadget->GetHwnd() == nullptr) return;
  TOOLINFOA info = ToolOf(window_->GetHwnd(), gadget->GetHwnd());
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void IDC_WindowServices::AddToKeyChain(IDC_KeyHandler* handler) {
  IDC_HandlerChain* chain = window_->windowData()->chainA;
  if (chain != nullptr && handler != nullptr) chain->Add(handler);
}

void IDC_WindowServices::RemoveFromKeyChain(IDC_KeyHandler* handler) {
  IDC_HandlerChain* chain = window_->windowData()->chainA;
  if (chain != nullptr && handler != nullptr) chain->Remove(handler);
}

void IDC_WindowServices::AddToWindowChain(IDC_KeyHandler* handler) {
  IDC_HandlerChain* chain = window_->windowData()->chainD;
  if (chain != nullptr && handler != nullptr) chain->Add(handler);
}

void IDC_WindowServices::RemoveFromWindowChain(IDC_KeyHandler* handler) {
  IDC_HandlerChain* chain = window_->windowData()->chainD;
  if (chain != nullptr && handler != nullptr) chain->Remove(handler);
}

IDC_HandlerChain* IDC_WindowServices::MakeHandlerChain() { return IDC_MakeHandlerChain(); }
IDC_CallbackHandler* IDC_WindowServices::MakeCallbackHandler() { return IDC_MakeCallbackHandler(); }
IDC_KeyBinding* IDC_WindowServices::MakeModifierBinding(uint32_t mask) {
  return IDC_MakeModifierBinding(mask);
}
IDC_KeyBinding* IDC_WindowServices::MakeCharBinding(const char* characters) {
  return IDC_MakeCharBinding(characters);
}
IDC_KeyBinding* IDC_WindowServices::MakeCharPatternBinding(const char* pattern) {
  return IDC_MakeCharPatternBinding(pattern);
}
IDC_KeyBinding* IDC_WindowServices::MakeKeyCodeBinding(const int32_t* codes) {
  return IDC_MakeKeyCodeBinding(codes);
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction
// ---------------------------------------------------------------------------------------------

IDC_Win32WindowGuiInterface::IDC_Win32WindowGuiInterface() {
  data_ = DefaultAllocator->New<IDC_WindowData>(this);
}

IDC_Win32WindowGuiInterface::~IDC_Win32WindowGuiInterface() {
  Close();
  IDC_WindowData* data = data_;
  if (data->toolTip != nullptr && IsWindow(data->toolTip)) DestroyWindow(data->toolTip);
  data->toolTip = nullptr;
  StopTimer();
  IDC_DestroyTimer(data->timers);
  data->timers = nullptr;
  // The menu bar goes before the window: its native menu belongs to the window while attached.
  if (data->menu != nullptr) SetMenuBar(nullptr);
  DestroyNative();
  DefaultAllocator->Delete(data);
  data_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Gadget interface
// ---------------------------------------------------------------------------------------------

bool IDC_Win32WindowGuiInterface::SetVisible(bool visible) {
  if (!visible) {
    SetShown(false);
    return IDC_Win32GuiInterface::SetVisible(false);
  }
  IDC_Win32GuiInterface::SetVisible(true);
  HWND hwnd = GetHwnd();
  if (hwnd != nullptr && IsWindowVisible(hwnd)) SetShown(true);
  return true;
}

bool IDC_Win32WindowGuiInterface::GetRect(IDC_Rect& out) {
  HWND hwnd = GetHwnd();
  RECT window{};
  RECT client{};
  if (hwnd == nullptr || !GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client)) {
    out = rect();
    return true;
  }
  out.left = window.left;
  out.top = window.top;
  out.right = window.left + (client.right - client.left) - 1;
  out.bottom = window.top + (client.bottom - client.top) - 1;
  return true;
}

bool IDC_Win32WindowGuiInterface::SetRect(const IDC_Rect& rect) {
  // A top-level window is placed through its frame (SetSize, SetPosition); the rectangle that a
  // layout hands it is its client area.
  set_rect(rect);
  return true;
}

bool IDC_Win32WindowGuiInterface::RequestLayout(bool resize) {
  if (layoutLock_ != 0) {
    layoutPending_ = true;
    return false;
  }
  PrepareLayout();
  for (int pass = 0; pass < 20 && UpdateLayout(); ++pass) {
  }
  IDC_Size minimum;
  IDC_Size preferred;
  IDC_Size maximum;
  GetMinSize(minimum);
  GetPreferredSize(preferred);
  GetMaxSize(maximum);
  preferred.width = std::max(preferred.width, minimum.width);
  preferred.height = std::max(preferred.height, minimum.height);
  // A framed window opens wide enough for its title; a window of fixed width gets that width.
  if ((FrameStyle(*data_) & WS_CAPTION) == WS_CAPTION) {
    const int32_t room = TitleRoom(GetHwnd(), data_->title.text());
    if (room > preferred.width) {
      if (minimum.width == maximum.width) minimum.width = room;
      preferred.width = room;
    }
  }
  maximum.width = std::max(maximum.width, preferred.width);
  maximum.height = std::max(maximum.height, preferred.height);

  IDC_Size size = preferred;
  if (!resize) {
    IDC_Rect current;
    GetRect(current);
    size.width = current.right - current.left + 1;
    size.height = current.bottom - current.top + 1;
    if (size.width < minimum.width) size.width = preferred.width;
    if (size.width > maximum.width) size.width = maximum.width;
    if (size.height < minimum.height) size.height = preferred.height;
    if (size.height > maximum.height) size.height = maximum.height;
  }
  SetMinSize(minimum);
  SetMaxSize(maximum);
  SetRect(IDC_Rect{0, 0, size.width - 1, size.height - 1});
  RaiseLayoutLock();
  SetSize(size);
  UnlockLayout();
  layoutPending_ = false;
  return true;
}

IDC_GuiInterface* IDC_Win32WindowGuiInterface::GetWindow() { return this; }
IDC_WindowGuiInterface* IDC_Win32WindowGuiInterface::GetNativeWindow() { return this; }
IDC_Timer<>* IDC_Win32WindowGuiInterface::GetTimerList() { return data_->timers; }
IDC_WindowServices* IDC_Win32WindowGuiInterface::GetWindowServices() { return &data_->services; }

bool IDC_Win32WindowGuiInterface::Invalidate(bool) {
  if (HWND hwnd = GetHwnd(); hwnd != nullptr) UpdateWindow(hwnd);
  return true;
}

HWND IDC_Win32WindowGuiInterface::CreateNative(HWND parent) {
  if (!gui_detail::Window_State().classRegistered) gui_detail::Window_State().classRegistered = RegisterWindowClass();
  IDC_WindowData& data = *data_;
  HWND parentHwnd = parent;
  if (data.kind == 1 && data.owner != nullptr && data.owner->GetHwnd() != nullptr) {
    parentHwnd = data.owner->GetHwnd();
  }
  // The desktop owns no window: a top-level window without an owner is created without one.
  if (parentHwnd == GetDesktopWindow()) parentHwnd = nullptr;
  auto create = [&] {
    return CreateWindowExA(FrameExStyle(data), "win0.class", data.title.text(), FrameStyle(data),
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parentHwnd,
                           nullptr, ProgramInstance(), nullptr);
  };
  HWND hwnd = create();
  // A window system that was reset (the headless display between tests) has lost the class.
  if (hwnd == nullptr && RegisterWindowClass()) hwnd = create();
  if (hwnd == nullptr) return nullptr;
  SetWindowLongA(hwnd, GWL_USERDATA,
                 reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  SetWindowTextA(hwnd, data.title.text() != nullptr ? data.title.text() : "");
  if (data.menuBar != nullptr) {
    data.menuBar->Build();
    data.menuBar->SetMenuBarWindow(hwnd);
    SetMenu(hwnd, data.menuBar->menu());
  }
  for (int32_t which = 0; which < 2; ++which) {
    if (data.icons[which].list == nullptr) continue;
    if (data.madeIcons[which] != nullptr) DestroyIcon(data.madeIcons[which]);
    data.madeIcons[which] = IDC_ImageList::GetIcon(data.icons[which], 1);
    if (data.madeIcons[which] != nullptr) {
      SendMessageA(hwnd, WM_SETICON, WPARAM(which), reinterpret_cast<LPARAM>(data.madeIcons[which]));
    }
  }
  if (data.timerInterval != 0 &&
      SetTimer(hwnd, kWindowTimerId, (data.timerInterval + 999) / 1000, nullptr) == 0) {
    data.timerInterval = 0;
  }
  return hwnd;
}

bool IDC_Win32WindowGuiInterface::DestroyNative() {
  IDC_WindowData& data = *data_;
  HWND hwnd = GetHwnd();
  // The window goes without the gadget seeing its last messages: leave the active state here
  // so that the window chain does not stay in the main chain of a window that is gone.
  if (data.active) {
    data.active = false;
    if (data.chainA != nullptr && data.chainD != nullptr) data.chainA->Remove(data.chainD);
  }
  data.minimised = false;
  data.lastClientWidth = 0;
  data.lastClientHeight = 0;
  if (hwnd != nullptr) {
    if (data.menuBar != nullptr) {
      // The native menu bar goes with the window; the menu stays bound for the next window.
      SetMenu(hwnd, nullptr);
      data.menuBar->SetMenuBarWindow(nullptr);
      data.menuBar->Detach();
    }
    SetWindowLongA(hwnd, GWL_USERDATA, 0);
  }
  data.toolTip = nullptr;  // owned by the window, destroyed with it
  return IDC_Win32GuiInterface::DestroyNative();
}

HWND IDC_Win32WindowGuiInterface::GetParentHwnd() { return data_->parentWindow; }

bool IDC_Win32WindowGuiInterface::HandleParentMessage(HWND, UINT, WPARAM, LPARAM) { return false; }

// ---------------------------------------------------------------------------------------------
// Window interface
// ---------------------------------------------------------------------------------------------

bool IDC_Win32WindowGuiInterface::OnResize(const IDC_Size&) { return false; }

bool IDC_Win32WindowGuiInterface::RaiseOpen(const IDC_Event* event) {
  return openCallback.Raise(event);
}

bool IDC_Win32WindowGuiInterface::RaiseClose(const IDC_Event* event) {
  if (!closeCallback.Raise(event)) return false;
  // A window that accepted closing is not laid out any more, until it is opened again.
  ++layoutLock_;
  ++closeLocks_;
  return true;
}

bool IDC_Win32WindowGuiInterface::RaiseTimer(const IDC_Event* event) {
  return timerCallback.Raise(event);
}
bool IDC_Win32WindowGuiInterface::RaiseExtra(const IDC_Event* event) {
  return extraCallback.Raise(event);
}
bool IDC_Win32WindowGuiInterface::RaiseChar(const IDC_Event* event) {
  return charCallback.Raise(event);
}

bool IDC_Win32WindowGuiInterface::SetMinSize(const IDC_Size& size) {
  data_->minSize = size;
  ApplyStyle();
  return true;
}

bool IDC_Win32WindowGuiInterface::SetMaxSize(const IDC_Size& size) {
  data_->maxSize = size;
  ApplyStyle();
  return true;
}

bool IDC_Win32WindowGuiInterface::SetPosition(const IDC_Point& position) {
  HWND hwnd = GetHwnd();
  WINDOWPLACEMENT placement;
  if (!ReadPlacement(hwnd, placement)) return false;
  RECT& r = placement.rcNormalPosition;
  LONG width = r.right - r.left;
  LONG height = r.bottom - r.top;
  placement.flags = 0;
  r.left = position.x;
  r.top = position.y;
  r.right = position.x + width;
  r.bottom = position.y + height;
  return SetWindowPlacement(hwnd, &placement) != FALSE;
}

IDC_Point IDC_Win32WindowGuiInterface::GetPosition() {
  WINDOWPLACEMENT placement;
  if (!ReadPlacement(GetHwnd(), placement)) return IDC_Point{};
  return IDC_Point{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
}

bool IDC_Win32WindowGuiInterface::SetSize(const IDC_Size& size) {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return false;
  if (layoutLock_ != 0) {
    // A client size: the frame the window has now goes around it.
    RECT window{};
    RECT client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    int frameWidth = (window.right - window.left) - (client.right - client.left);
    int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
    return SetWindowPos(hwnd, nullptr, 0, 0, size.width + frameWidth, size.height + frameHeight,
                        SWP_NOMOVE | SWP_NOZORDER) != FALSE;
  }
  WINDOWPLACEMENT placement;
  if (!ReadPlacement(hwnd, placement)) return false;
  placement.flags = 0;
  placement.rcNormalPosition.right = placement.rcNormalPosition.left + size.width;
  placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + size.height;
  return SetWindowPlacement(hwnd, &placement) != FALSE;
}

IDC_Size IDC_Win32WindowGuiInterface::GetSize() {
  WINDOWPLACEMENT placement;
  if (!ReadPlacement(GetHwnd(), placement)) return IDC_Size{};
  const RECT& r = placement.rcNormalPosition;
  return IDC_Size{r.right - r.left, r.bottom - r.top};
}

bool IDC_Win32WindowGuiInterface::SetTitle(const char* title) {
  data_->title.Assign(title);
  if (HWND hwnd = GetHwnd(); hwnd != nullptr) SetWindowTextA(hwnd, title != nullptr ? title : "");
  return true;
}

void IDC_Win32WindowGuiInterface::SetShowState(int32_t state) {
  HWND hwnd = GetHwnd();
  WINDOWPLACEMENT placement;
  if (!ReadPlacement(hwnd, placement)) return;
  placement.flags = WPF_RESTORETOMAXIMIZED;
  placement.showCmd = state == 1 ? SW_SHOWMINIMIZED : state == 2 ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  SetWindowPlacement(hwnd, &placement);
}

int32_t IDC_Win32WindowGuiInterface::GetShowState() {
  WINDOWPLACEMENT placement;
  if (!ReadPlacement(GetHwnd(), placement)) return 0;
  if (placement.showCmd == UINT(SW_SHOWMAXIMIZED)) return 2;
  if (placement.showCmd == UINT(SW_SHOWMINIMIZED)) return 1;
  return 0;
}

bool IDC_Win32WindowGuiInterface::CenterOnDesktop(int32_t mode) {
  if (mode != 1) return true;
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return false;
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  RECT reference = desktop;
  IDC_WindowGuiInterface* owner = data_->owner;
  if (owner != nullptr && owner->GetHwnd() != nullptr) GetWindowRect(owner->GetHwnd(), &reference);
  RECT r{};
  GetWindowRect(hwnd, &r);
  int dx = (reference.left + reference.right - (r.left + r.right)) / 2;
  int dy = (reference.top + reference.bottom - (r.top + r.bottom)) / 2;
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  // Back onto the desktop, one axis at a time; a window larger than the desktop starts at its
  // edge and is cut to its extent.
  auto pushIn = [](LONG& start, LONG& end, LONG deskStart, LONG deskEnd) {
    if (start < deskStart) {
      LONG shift = deskStart - start;
      start += shift;
      end += shift;
      if (end > deskEnd) end = deskEnd;
    }
    if (end > deskEnd) {
      LONG shift = end - deskEnd;
      start -= shift;
      end -= shift;
      if (start < deskStart) start = deskStart;
    }
  };
  pushIn(r.left, r.right, desktop.left, desktop.right);
  pushIn(r.top, r.bottom, desktop.top, desktop.bottom);
  return SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_NOZORDER) != FALSE;
}

int32_t IDC_Win32WindowGuiInterface::SetBusyCursor(int32_t kind) {
  IDC_WindowData& data = *data_;
  int32_t previous = data.cursorKind;
  switch (kind) {
    case 0:
      data.busyCursor = LoadCursorA(nullptr, IDC_ARROW);
      data.cursorKind = 0;
      break;
    case 1:
      data.busyCursor = LoadCursorA(nullptr, IDC_WAIT);
      data.cursorKind = 1;
      break;
    case 2:
      data.busyCursor = LoadCursorA(nullptr, IDC_APPSTARTING);
      data.cursorKind = 2;
      break;
    default:
      // Any other kind shows the cursor loaded last again.
      break;
  }
  SetCursor(data.busyCursor);
  return previous;
}

void IDC_Win32WindowGuiInterface::SetMenuBar(IDC_Menu* menu) {
  IDC_WindowData& data = *data_;
  IDC_NativeMenuBuild* builder = data.menuBarBuilder;
  if (builder == nullptr) return;
  HWND hwnd = GetHwnd();
  IDC_Menu* previous = data.menu;
  if (data.menuBar != nullptr) {
    builder->SetMenuBarWindow(nullptr);
    builder->Detach();
    data.menuBar = nullptr;
  }
  data.menu = menu;
  if (menu != nullptr) {
    builder->SetMenu(menu);
    data.menuBar = builder;
    if (hwnd != nullptr) {
      builder->Build();
      builder->SetMenuBarWindow(hwnd);
    }
  }
  if (hwnd != nullptr) SetMenu(hwnd, menu != nullptr ? builder->menu() : nullptr);
  // The bar takes or gives back room of the frame: the client area changed.
  if (menu != previous && hwnd != nullptr) RequestLayout(false);
}

void IDC_Win32WindowGuiInterface::StartTimer(uint32_t interval) {
  IDC_WindowData& data = *data_;
  data.timerInterval = interval;
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr || interval == 0) return;
  if (SetTimer(hwnd, kWindowTimerId, (interval + 999) / 1000, nullptr) == 0) data.timerInterval = 0;
}

void IDC_Win32WindowGuiInterface::StopTimer() {
  IDC_WindowData& data = *data_;
  HWND hwnd = GetHwnd();
  if (data.timerInterval != 0 && hwnd != nullptr) KillTimer(hwnd, kWindowTimerId);
  data.timerInterval = 0;
}

int64_t IDC_Win32WindowGuiInterface::GetTicks() { return int64_t(GetTickCount()) * 1000; }

// ---------------------------------------------------------------------------------------------
// Opening, closing and the other non-virtual operations
// ---------------------------------------------------------------------------------------------

bool IDC_Win32WindowGuiInterface::Open() {
  // A window closed through its frame kept the lock its close raised: opened again it lays out
  // again.
  layoutLock_ = uint8_t(layoutLock_ - std::min(layoutLock_, closeLocks_));
  closeLocks_ = 0;
  RaiseLayoutLock();
  if (!Realize()) {
    UnlockLayout();
    return false;
  }
  IDC_Event event{-1, this, 0};
  if (!RaiseOpen(&event)) {
    UnlockLayout();
    Unrealize();
    return false;
  }
  UnlockLayout();
  if (!RequestLayout(true)) {
    Unrealize();
    return false;
  }
  if (centreOnOpen_) CenterOnDesktop(1);
  RaiseLayoutLock();
  if (!SetVisible(true)) {
    UnlockLayout();
    Unrealize();
    return false;
  }
  UnlockLayout();
  opened_ = true;
  return true;
}

bool IDC_Win32WindowGuiInterface::Close() {
  if (opened_) {
    Unrealize();
    opened_ = false;
  }
  return true;
}

void IDC_Win32WindowGuiInterface::SetKind(int32_t kind) {
  data_->kind = kind;
  ApplyStyle();
}

void IDC_Win32WindowGuiInterface::SetOwner(IDC_WindowGuiInterface* owner) {
  data_->owner = owner;
  if (owner != nullptr) data_->kind = 1;
  ApplyStyle();
}

void IDC_Win32WindowGuiInterface::ApplyStyle() {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  DWORD style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
  DWORD wanted = (style & ~WS_OVERLAPPEDWINDOW) | FrameStyle(*data_);
  if (wanted != style) SetWindowLongA(hwnd, GWL_STYLE, LONG_PTR(wanted));
}

void IDC_Win32WindowGuiInterface::SetIcon(IDC_ImageRef image, int32_t which) {
  if (which != 0 && which != 1) return;
  data_->icons[which] = image;
}

PString IDC_Win32WindowGuiInterface::GetPlacementText() {
  IDC_Point position = GetPosition();
  IDC_Size size = GetSize();
  PString text;
  text.Format("%d:%d:%d:%d,%d", position.x, position.y, size.width, size.height, GetShowState());
  return text;
}

void IDC_Win32WindowGuiInterface::SetPlacementText(const char* text) {
  if (text == nullptr) return;
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t state = 0;
  Str_Scanf(text, "%d:%d:%d:%d,%d", &left, &top, &width, &height, &state);
  SetShowState(state);
  SetPosition(IDC_Point{left, top});
  SetSize(IDC_Size{width, height});
}

IDC_Menu* IDC_Win32WindowGuiInterface::HasMenuBar() const { return data_->menu; }

void IDC_Win32WindowGuiInterface::RaiseLayoutLock() {
  assert(layoutLock_ < UINT8_MAX && "layout lock nested too deeply");
  ++layoutLock_;
}

void IDC_Win32WindowGuiInterface::UnlockLayout() {
  if (layoutLock_ == 0) return;
  if (--layoutLock_ == 0 && layoutPending_) {
    layoutPending_ = false;
    RequestLayout(false);
  }
}

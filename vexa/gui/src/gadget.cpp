// gadget.cpp — the gadget root, the base of gadgets with a native window, fonts, control ids
// and the toolkit's process-wide helpers.
//
// A gadget keeps its state whether or not its native window exists: every setter stores the wish
// first and touches the window only when there is one, so a gadget can be configured before it is
// realized and realized again after it was unrealized.
#include "gui/gadget.h"

#include <cassert>
#include <cstring>

#include "font_dc.h"
#include "gadget_state.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

bool IDC_CallbackFalse(void*, const IDC_Event*) { return false; }
bool IDC_CallbackTrue(void*, const IDC_Event*) { return true; }

// Constant-initialised, so it exists before any code of the program runs.
const IDC_Selection IDC_NoSelection{-1, nullptr, nullptr, 0, false};

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

IDC_Font::~IDC_Font() {
  if (font != nullptr) DeleteObject(font);
}

bool IDC_Font::Create() {
  LOGFONTA logFont{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), int(sizeof(logFont)), &logFont);
  if ((style & IDC_FONT_HEAVY) != 0) logFont.lfWeight = FW_HEAVY;
  if ((style & IDC_FONT_ITALIC) != 0) logFont.lfItalic = 1;
  int32_t height = logFont.lfHeight;
  if (size != 0.0f) height = static_cast<int32_t>(size);
  // One rule for every sign: a negative step makes the font smaller by as much as the positive
  // step makes it larger.
  if (step != 0) height = height + int32_t(step) * height / 16;
  logFont.lfHeight = height;
  if (face != nullptr) {
    std::memset(logFont.lfFaceName, 0, sizeof(logFont.lfFaceName));
    std::strncpy(logFont.lfFaceName, face, LF_FACESIZE - 1);
  }
  HFONT created = CreateFontIndirectA(&logFont);
  if (font != nullptr) DeleteObject(font);
  font = created;
  return created != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Control ids
// ---------------------------------------------------------------------------------------------

namespace {

constexpr uint32_t kControlIdBase = IDC_CONTROL_ID_BASE;
constexpr uint32_t kControlIdCount = IDC_CONTROL_ID_COUNT;

// The window that carries each id of the counter's range (GadgetState::controlIdOwner) lets
// a wrapped counter step over ids whose windows still exist (a window handle is never reused, so
// IsWindow tells).
bool ControlIdInUse(uint32_t slot) {
  HWND* controlIdOwner = gui_detail::Gadget_State().controlIdOwner;
  HWND owner = controlIdOwner[slot];
  if (owner == nullptr) return false;
  if (IsWindow(owner) && GetDlgCtrlID(owner) == int(kControlIdBase + slot)) return true;
  controlIdOwner[slot] = nullptr;
  return false;
}

// Remembers which window carries an id of the counter's range.
void NoteControlId(HWND window) {
  int id = GetDlgCtrlID(window);
  if (id < int(kControlIdBase) || id >= int(kControlIdBase + kControlIdCount)) return;
  gui_detail::Gadget_State().controlIdOwner[uint32_t(id) - kControlIdBase] = window;
}

}  // namespace

uint16_t IDC_NextControlId() {
  uint16_t& controlIdCounter = gui_detail::Gadget_State().controlIdCounter;
  for (uint32_t tries = 0; tries < kControlIdCount; ++tries) {
    controlIdCounter = uint16_t((controlIdCounter + 1) & (kControlIdCount - 1));
    if (!ControlIdInUse(controlIdCounter)) break;
    // With every id taken the last candidate is used all the same: a duplicate id only
    // confuses GetDlgItem, which reflection no longer needs for controls found by handle.
  }
  return uint16_t(controlIdCounter + kControlIdBase);
}

void IDC_InitCommonControls() {
  if (gui_detail::Gadget_State().commonControlsReady) return;
  gui_detail::Gadget_State().commonControlsReady = true;
  InitCommonControls();
}

void IDC_Beep() { MessageBeep(0xFFFFFFFFu); }
bool IDC_IsShiftDown() { return GetAsyncKeyState(VK_SHIFT) != 0; }
bool IDC_IsControlDown() { return GetAsyncKeyState(VK_CONTROL) != 0; }

// ---------------------------------------------------------------------------------------------
// IDC_GuiInterface
// ---------------------------------------------------------------------------------------------

IDC_GuiInterface::~IDC_GuiInterface() {
  if (parent_ != nullptr) parent_->RemoveChild(this);
}

bool IDC_GuiInterface::SetVisible(bool) { return true; }
bool IDC_GuiInterface::SetEnabled(bool) { return true; }

bool IDC_GuiInterface::RequestLayout(bool) {
  // The wish to resize stays with the gadget that asked: the window lays out at its own size.
  return parent_ != nullptr ? parent_->RequestLayout(false) : false;
}

void IDC_GuiInterface::PrepareLayout() {}
bool IDC_GuiInterface::UpdateLayout() { return false; }
IDC_ChildPosition IDC_GuiInterface::NextChild(IDC_ChildPosition) { return nullptr; }
IDC_GuiInterface* IDC_GuiInterface::ChildAt(IDC_ChildPosition) { return nullptr; }
IDC_LayoutEntry* IDC_GuiInterface::GetChildEntry(IDC_GuiInterface*) { return nullptr; }

IDC_LayoutEntry* IDC_GuiInterface::GetOwnEntry() {
  return parent_ != nullptr ? parent_->GetChildEntry(this) : nullptr;
}

bool IDC_GuiInterface::AddChild(IDC_GuiInterface*) { return false; }
bool IDC_GuiInterface::RemoveChild(IDC_GuiInterface*) { return false; }

IDC_GuiInterface* IDC_GuiInterface::GetWindow() {
  return parent_ != nullptr ? parent_->GetWindow() : nullptr;
}
IDC_WindowGuiInterface* IDC_GuiInterface::GetNativeWindow() {
  return parent_ != nullptr ? parent_->GetNativeWindow() : nullptr;
}
IDC_Timer<>* IDC_GuiInterface::GetTimerList() {
  return parent_ != nullptr ? parent_->GetTimerList() : nullptr;
}
IDC_WindowServices* IDC_GuiInterface::GetWindowServices() {
  return parent_ != nullptr ? parent_->GetWindowServices() : nullptr;
}

bool IDC_GuiInterface::Realize() { return true; }
bool IDC_GuiInterface::Unrealize() { return true; }

void IDC_GuiInterface::SetShown(bool shown) {
  for (IDC_ChildPosition p = NextChild(nullptr); p != nullptr; p = NextChild(p)) {
    ChildAt(p)->SetShown(shown);
  }
}

bool IDC_GuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  for (IDC_ChildPosition p = NextChild(nullptr); p != nullptr; p = NextChild(p)) {
    if (!ChildAt(p)->SetTextAttribute(font)) return false;
  }
  return true;
}

bool IDC_GuiInterface::Invalidate(bool flag) {
  for (IDC_ChildPosition p = NextChild(nullptr); p != nullptr; p = NextChild(p)) {
    if (!ChildAt(p)->Invalidate(flag)) return false;
  }
  return true;
}

bool IDC_GuiInterface::IsColumn() { return true; }
bool IDC_GuiInterface::WantsFill() { return false; }
bool IDC_GuiInterface::LayoutPass(IDC_LayoutEntry*, int32_t, intptr_t) { return false; }
bool IDC_GuiInterface::SetSelection(const IDC_Selection&) { return false; }
const IDC_Selection* IDC_GuiInterface::GetSelection() { return &IDC_NoSelection; }
void IDC_GuiInterface::AddKeyHandler(IDC_KeyHandler*) {}
void IDC_GuiInterface::RemoveKeyHandler(IDC_KeyHandler*) {}

// ---------------------------------------------------------------------------------------------
// IDC_Win32GuiInterface
// ---------------------------------------------------------------------------------------------

IDC_Win32GuiInterface::~IDC_Win32GuiInterface() {
  // Leave the container while this is still a gadget with a window, so that the container's
  // Unrealize reaches this class's operations; then destroy whatever window is left.
  if (IDC_GuiInterface* container = parent(); container != nullptr) {
    container->RemoveChild(this);
    set_parent(nullptr);
  }
  if (window_ != nullptr) {
    // Cleared first: messages sent while the window goes must not reach a gadget being torn down.
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
}

bool IDC_Win32GuiInterface::SetVisible(bool visible) {
  visible_ = visible;
  if (window_ != nullptr) ShowWindow(window_, visible_ && showAllowed_ ? SW_SHOW : SW_HIDE);
  return true;
}

bool IDC_Win32GuiInterface::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (window_ != nullptr) EnableWindow(window_, enabled_ && enableAllowed_ ? TRUE : FALSE);
  return true;
}

bool IDC_Win32GuiInterface::GetRect(IDC_Rect& out) {
  out = rect_;
  return true;
}

bool IDC_Win32GuiInterface::SetRect(const IDC_Rect& rect) {
  if (window_ != nullptr && !(rect == rect_)) {
    MoveWindow(window_, rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1,
               TRUE);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  }
  rect_ = rect;
  return true;
}

bool IDC_Win32GuiInterface::GetMinSize(IDC_Size& out) {
  out = {0, 0};
  return true;
}
bool IDC_Win32GuiInterface::GetPreferredSize(IDC_Size& out) {
  out = {16, 16};
  return true;
}
bool IDC_Win32GuiInterface::GetMaxSize(IDC_Size& out) {
  out = {IDC_UNBOUNDED, IDC_UNBOUNDED};
  return true;
}

bool IDC_Win32GuiInterface::Realize() {
  if (window_ != nullptr) return true;
  HWND created = CreateNative(GetParentHwnd());
  if (created == nullptr) return false;
  window_ = created;
  NoteControlId(created);
  return true;
}

bool IDC_Win32GuiInterface::Unrealize() {
  DestroyNative();
  visible_ = false;
  window_ = nullptr;
  return true;
}

bool IDC_Win32GuiInterface::SetTextAttribute(const IDC_FontSpec*) { return true; }

bool IDC_Win32GuiInterface::Invalidate(bool flag) {
  if (flag && window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
  return true;
}

HWND IDC_Win32GuiInterface::CreateNative(HWND) { return nullptr; }

bool IDC_Win32GuiInterface::DestroyNative() {
  // Cleared first: the messages of the destruction find a gadget without a window.
  HWND window = window_;
  window_ = nullptr;
  if (window != nullptr) DestroyWindow(window);
  rect_ = IDC_Rect{};
  return true;
}

bool IDC_Win32GuiInterface::HandleParentMessage(HWND, UINT, WPARAM, LPARAM) { return false; }
bool IDC_Win32GuiInterface::HandleNotify(HWND, UINT, WPARAM, LPARAM) { return false; }

HWND IDC_Win32GuiInterface::GetParentHwnd() {
  IDC_GuiInterface* container = parent();
  IDC_GuiInterface* host = container != nullptr ? container->GetWindow() : GetWindow();
  // Only gadgets with a window host others; a chain of parents that reaches none has no parent
  // window, and such a gadget is not to be realized.
  auto* hostWindow = dynamic_cast<IDC_Win32GuiInterface*>(host);
  return hostWindow != nullptr ? hostWindow->GetHwnd() : nullptr;
}

HWND IDC_Win32GuiInterface::GetHwnd() { return window_; }
const char* IDC_Win32GuiInterface::GetToolTipText() { return nullptr; }

void IDC_Win32GuiInterface::Show(bool allowed) {
  showAllowed_ = allowed;
  if (window_ != nullptr) SetVisible(visible_);
}

void IDC_Win32GuiInterface::Enable(bool allowed) {
  enableAllowed_ = allowed;
  SetEnabled(enabled_);
}

bool IDC_Win32GuiInterface::IsVisible() const { return showAllowed_ && visible_; }
bool IDC_Win32GuiInterface::IsEnabled() const { return enableAllowed_ && enabled_; }

void IDC_Win32GuiInterface::SetFocus(bool flag) {
  if (window_ != nullptr && flag) ::SetFocus(window_);
}

bool IDC_Win32GuiInterface::HasFocus() const {
  return window_ != nullptr && ::GetFocus() == window_;
}

void IDC_Win32GuiInterface::BeginUpdate() {
  assert(redrawLock_ < UINT8_MAX && "redraw lock nested too deeply");
  if (redrawLock_++ == 0 && window_ != nullptr) SendMessageA(window_, WM_SETREDRAW, FALSE, 0);
}

void IDC_Win32GuiInterface::EndUpdate() {
  assert(redrawLock_ > 0 && "EndUpdate without BeginUpdate");
  if (redrawLock_ == 0) return;
  if (--redrawLock_ == 0 && window_ != nullptr) {
    SendMessageA(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, FALSE);
  }
}

int32_t IDC_Win32GuiInterface::GetTextHeight() {
  if (window_ == nullptr) return 0;
  IDC_FontDC context(window_, nullptr, nullptr);
  TEXTMETRICA metrics{};
  return context.Metrics(metrics) ? metrics.tmHeight : 0;
}

// button.cpp — the native button wrapper, push buttons, check boxes and check-box groups.
//
// The stored checked state is the truth: the native control only mirrors it. A check box that
// is toggled by code ignores what the native control reports and flips the stored state itself,
// so the state never depends on the control's automatic behaviour. Owner-drawn buttons subclass
// their window to follow the mouse; the pressed flag and the window that had the focus when a
// mouse button went down are shared by all of them, since only one press is tracked at a time.
#include "gui/button.h"

#include "gui/window.h"
#include "platform/module.h"
#include "button_state.h"
#include "win32/buttons.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// The constructor stores the addresses of these two colours in the button's looks, so they need
// static storage; a local object would leave the looks with dangling pointers.
constexpr IDC_Color kButtonFace{IDC_COLOR_BTNFACE};
constexpr IDC_Color kWindowColor{IDC_COLOR_WINDOW};

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

}  // namespace

// The subclass procedure of owner-drawn buttons: hover tracking, then the native procedure.
struct IDC_ButtonProcAccess {
  // Ends a hover. A hover that MouseEnter refused gets no matching MouseLeave, while a disabled
  // button, which counted as hovering without a MouseEnter, still gets one. Clearing both flags
  // lets the next mouse move inside the button start a new hover.
  static void LeaveStep(IDC_Win32ButtonGuiInterface* button) {
    IDC_ButtonState* s = button->state_;
    if (s->hovering && !s->hoverRefused) button->MouseLeave();
    s->hovering = false;
    s->hoverRefused = false;
  }

  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // CreateNative stores the wrapper in the window's user data before it installs this procedure,
    // so the pointer is there when the first message arrives here.
    auto* button = reinterpret_cast<IDC_Win32ButtonGuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (button == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
    IDC_ButtonState* s = button->state_;
    WNDPROC previous = s->previousProc;
    if (message == WM_MOUSEMOVE && !gui_detail::Button_State().pressed) {
      RECT client{};
      GetClientRect(hwnd, &client);
      // The coordinates are read as signed values, because a captured mouse also reports positions
      // left of or above the client area. A move to x = -3 then fails PtInRect and ends the hover;
      // read as unsigned it would be 65533.
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&client, point)) {
        if (!s->hovering && !s->hoverRefused) {
          s->hovering = true;
          // A disabled button counts as hovering but neither reacts nor captures the mouse.
          if (button->IsEnabled()) {
            bool accepted = button->MouseEnter();
            s->hoverRefused = !accepted;
            // Without the capture, moves outside the window would go to other windows and the else
            // branch below would not see the mouse leave.
            if (accepted) SetCapture(hwnd);
          }
        }
      } else {
        LeaveStep(button);
        // ReleaseCapture would also end a capture held by another window of this thread, hence the
        // test that this one holds it.
        if (GetCapture() == hwnd) ReleaseCapture();
      }
    } else if (message == WM_LBUTTONDOWN) {
      gui_detail::Button_State().pressed = true;
      // The focus is read before the message is passed on below, because the native button takes
      // the focus itself when it handles the press.
      gui_detail::Button_State().focusBeforePress = GetFocus();
    } else if (message == WM_LBUTTONUP) {
      gui_detail::Button_State().pressed = false;
      // The hover ends before the native procedure runs, since the button may be gone when that
      // returns. If it still exists, the next move inside it starts a new hover.
      LeaveStep(button);
      // The native procedure reports the click, whose callback may destroy the button: nothing
      // of it is touched afterwards.
      LRESULT result = CallWindowProcA(previous, hwnd, message, wParam, lParam);
      HWND focus = gui_detail::Button_State().focusBeforePress;
      gui_detail::Button_State().focusBeforePress = nullptr;
      // The click's callback may have destroyed the window that had the focus, so the handle is
      // tested before it is used.
      if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
      return result;
    }
    return CallWindowProcA(previous, hwnd, message, wParam, lParam);
  }
};

// ---------------------------------------------------------------------------------------------
// The wrapper
// ---------------------------------------------------------------------------------------------

IDC_Win32ButtonGuiInterface::IDC_Win32ButtonGuiInterface() : state_(DefaultAllocator->New<IDC_ButtonState>()) {
  state_->owner = this;
  state_->allocator = DefaultAllocator;
  checkedLook.backgroundColor = &kWindowColor;
  normalLook.backgroundColor = &kButtonFace;
}

// An owner-drawn window gets its former procedure back while state_ still exists. Proc reads
// state_ through the pointer in the window's user data, so a message arriving after the Delete
// would otherwise reach freed memory.
IDC_Win32ButtonGuiInterface::~IDC_Win32ButtonGuiInterface() {
  HWND hwnd = GetHwnd();
  if (hwnd != nullptr && state_->previousProc != nullptr)
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(state_->previousProc));
  state_->previousProc = nullptr;
  DefaultAllocator->Delete(state_);
  state_ = nullptr;
}

// Builds the button-specific half of the window style from kind and styleFlags. For example, a
// check box with only IDC_BUTTON_LEFTTEXT set and no owner drawing gives BS_CHECKBOX 0x02,
// BS_LEFTTEXT 0x20 and BS_LEFT 0x100, together 0x122. A kind outside the switch keeps just the
// multi-line and owner-draw bits.
DWORD IDC_Win32ButtonGuiInterface::StyleWord() const {
  DWORD style = (styleFlags & IDC_BUTTON_MULTILINE) != 0 ? BS_MULTILINE : 0;
  if (OwnerDrawn()) style |= BS_OWNERDRAW;
  // When both alignment flags are set, right wins over centre; left is what remains when neither
  // is set.
  DWORD align = (styleFlags & IDC_BUTTON_RIGHT) != 0    ? BS_RIGHT
                : (styleFlags & IDC_BUTTON_CENTER) != 0 ? BS_CENTER
                                                        : BS_LEFT;
  switch (kind) {
    case IDC_BUTTON_PUSH:
      style |= align;
      break;
    case IDC_BUTTON_CHECK:
    case IDC_BUTTON_RADIO:
      style |= kind == IDC_BUTTON_CHECK ? BS_CHECKBOX : BS_RADIOBUTTON;
      if ((styleFlags & IDC_BUTTON_LEFTTEXT) != 0) style |= BS_LEFTTEXT;
      style |= align;
      break;
    case IDC_BUTTON_FRAME:
      style |= BS_GROUPBOX;
      if ((styleFlags & IDC_BUTTON_BOTTOM) != 0) style |= BS_BOTTOM;
      style |= align;
      break;
    default:
      break;
  }
  return style;
}

namespace {

// IDC_BUTTON_BOTTOM wins when both flags are set. MeasureSize and DrawButton both take the
// arrangement from here, so the measured size belongs to the layout that is drawn.
uint8_t ButtonArrangement(uint32_t flags) {
  if ((flags & IDC_BUTTON_BOTTOM) != 0) return IDC_PAINT_IMAGE_ABOVE;
  if ((flags & IDC_BUTTON_TEXT_ABOVE) != 0) return IDC_PAINT_TEXT_ABOVE;
  return 0;
}

}  // namespace

// The three size queries share this method and differ only in mode. An owner-drawn button is
// measured through its painter, others by their text; then the frame allowance and the extra size
// are added.
bool IDC_Win32ButtonGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  IDC_TextMeasure measure;
  measure.window = GetHwnd();
  // The checked look is not measured, so the size does not change when the button is checked.
  measure.font = normalLook.attribute;
  measure.SetHints(hints());
  measure.mode = mode;
  if (OwnerDrawn()) {
    IDC_ItemPainter& painter = *normalLook.painter;
    painter.InitMeasure();
    painter.window = GetHwnd();
    painter.SetFromHolder(normalLook);
    painter.layoutFlags = ButtonArrangement(styleFlags);
    measure.content = &painter;
  } else {
    measure.text = normalLook.Text();
  }
  out = measure.Measure().size;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  bool box = kind == IDC_BUTTON_CHECK || kind == IDC_BUTTON_RADIO;
  // A native box needs room for its mark beside the text. With a check mark 15 wide, frames of 4
  // and a text of 60 by 16, the result is 60 + 15 + 4 = 79 by 16 + 8 = 24, before the extra size.
  // An owner-drawn box takes the other branch and gets 68 by 24.
  if (box && !OwnerDrawn()) {
    frameWidth = GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXFRAME);
    frameHeight = 2 * GetSystemMetrics(SM_CYFRAME);
  } else if (box || kind == IDC_BUTTON_PUSH || kind == IDC_BUTTON_FRAME) {
    frameWidth = 2 * GetSystemMetrics(SM_CXFRAME);
    frameHeight = 2 * GetSystemMetrics(SM_CYFRAME);
  }
  out.width += extraWidth + frameWidth;
  out.height += extraHeight + frameHeight;
  return true;
}

bool IDC_Win32ButtonGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32ButtonGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_ANY, out); }
bool IDC_Win32ButtonGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

// Both looks receive the same font handle, and a null spec gives both a null handle.
bool IDC_Win32ButtonGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  HFONT handle = font != nullptr ? font->font : nullptr;
  checkedLook.SetAttribute(handle);
  normalLook.SetAttribute(handle);
  return true;
}

// The observer is told before the stored state changes, so during StateChanging the button still
// reports the old value. It receives a pointer to a copy, so writing through that pointer does not
// alter what is stored.
void IDC_Win32ButtonGuiInterface::ChangeChecked(bool checked) {
  if (state_->observer != nullptr) {
    bool value = checked;
    state_->observer->StateChanging(&value);
  }
  state_->checked = checked;
  if (OwnerDrawn() && GetHwnd() != nullptr) InvalidateRect(GetHwnd(), nullptr, TRUE);
}

bool IDC_Win32ButtonGuiInterface::SetSelection(const IDC_Selection& selection) {
  bool names;
  // Decides whether the selection is meant for this button. Key -1 without an observer addresses
  // whichever button receives it; key -1 with an observer matches a button with that observer;
  // another key must equal the button's own. A button with key 5 thus accepts 5 and refuses 7, and
  // one with neither key nor observer accepts only the first form.
  if (selection.key == -1 && selection.observer == nullptr) names = true;
  else if (state_->key == -1 && state_->observer == nullptr) names = false;
  else if (selection.key == -1) names = state_->observer != nullptr && state_->observer == selection.observer;
  else names = selection.key == state_->key;
  if (!names) return false;
  // The native mark is set even when the stored state already agrees, which brings a differing
  // mirror back in line. BM_SETCHECK does not report a click, so HandleClick is not entered from
  // here. The observer hears only of a real change.
  if (GetHwnd() != nullptr) SendMessageA(GetHwnd(), BM_SETCHECK, selection.state ? BST_CHECKED : BST_UNCHECKED, 0);
  if (selection.state != state_->checked) ChangeChecked(selection.state);
  return true;
}

// The record lives in state_ and is refilled on each call. The returned pointer stays valid until
// the wrapper is destroyed, but a caller that needs the old values must copy them.
const IDC_Selection* IDC_Win32ButtonGuiInterface::GetSelection() {
  state_->selection = IDC_Selection{state_->key, state_->observer, nullptr, 0, state_->checked};
  return &state_->selection;
}

HWND IDC_Win32ButtonGuiInterface::CreateNative(HWND parent) {
  // The window starts with zero size and without WS_VISIBLE. For a child window the menu argument
  // carries the control's id.
  HWND hwnd = CreateWindowExA(0, "BUTTON", nullptr, StyleWord() | WS_CHILD, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(uintptr_t{IDC_NextControlId()}), ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  // This must come before the procedure is replaced: Proc finds the wrapper here, and with a null
  // pointer it hands messages to DefWindowProcA instead of the button's own procedure.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (OwnerDrawn()) {
    state_->previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&IDC_ButtonProcAccess::Proc)));
  }
  SetWindowTextA(hwnd, normalLook.Text());
  if (normalLook.attribute != nullptr)
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(normalLook.attribute), 0);
  // A state set while no window existed is held only in state_, so the new control is brought into
  // line with it here. The same step restores the mark when a window is made again.
  if ((kind == IDC_BUTTON_CHECK || kind == IDC_BUTTON_RADIO) && state_->checked)
    SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  if (!IsEnabled()) EnableWindow(hwnd, FALSE);
  set_window(hwnd);
  // RegisterToolTip does nothing without a window handle, so it has to follow set_window.
  if (!state_->toolTip.IsEmpty()) RegisterToolTip();
  return hwnd;
}

// The tool tip goes first, because UnregisterToolTip calls RemoveToolTip only while there is a
// handle. The former procedure is then restored, so later messages bypass Proc, and the hover
// flags are reset for the next window. The checked state is kept.
bool IDC_Win32ButtonGuiInterface::DestroyNative() {
  UnregisterToolTip();
  HWND hwnd = GetHwnd();
  if (hwnd != nullptr && state_->previousProc != nullptr)
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(state_->previousProc));
  state_->previousProc = nullptr;
  state_->hovering = false;
  state_->hoverRefused = false;
  return IDC_Win32ControlGuiInterface::DestroyNative();
}

// StyleWord uses the non-automatic box styles, so a click does not move the native mark by itself.
// With IDC_BUTTON_TOGGLE an unchecked box computes now = true, sets the native mark and then
// passes true to ChangeChecked. Without the flag, the state simply follows whatever the native
// control reports.
void IDC_Win32ButtonGuiInterface::HandleClick() {
  if (kind == IDC_BUTTON_CHECK || kind == IDC_BUTTON_RADIO) {
    bool now = (SendMessageA(GetHwnd(), BM_GETCHECK, 0, 0) & BST_CHECKED) != 0;
    if ((styleFlags & IDC_BUTTON_TOGGLE) != 0) {
      now = !state_->checked;
      SendMessageA(GetHwnd(), BM_SETCHECK, now ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (now != state_->checked) ChangeChecked(now);
  } else {
    // A push button reports each click to its observer as a change to true, and is not left
    // checked.
    state_->checked = false;
    ChangeChecked(true);
    // ChangeChecked only invalidates the window, so the paint that follows already finds false
    // here.
    state_->checked = false;
  }
}

// Windows sends a control's WM_COMMAND and WM_DRAWITEM to its parent, so this handles messages
// that reached the parent window. The notification code is not examined: a WM_COMMAND counts as a
// click.
bool IDC_Win32ButtonGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    HandleClick();
    return true;
  }
  if (message == WM_DRAWITEM) {
    if (OwnerDrawn()) DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return true;
  }
  return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
}

namespace {

// A one-pixel 3D edge over the client rectangle: sunken is dark at the top and left.
void DrawEdgeLines(HWND hwnd, HDC dc, bool raised) {
  RECT client{};
  GetClientRect(hwnd, &client);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN first = raised ? light : shadow;
  HPEN second = raised ? shadow : light;
  HGDIOBJ old = SelectObject(dc, first);
  // LineTo leaves out its end pixel. In a client area of 100 by 20 the first pen covers x = 0 from
  // y = 19 up to 0 and the top row to x = 98; the second covers x = 99 from y = 1 down to 19 and
  // the bottom row back to x = 1.
  MoveToEx(dc, client.left, client.bottom - 1, nullptr);
  LineTo(dc, client.left, client.top);
  LineTo(dc, client.right - 1, client.top);
  SelectObject(dc, second);
  MoveToEx(dc, client.right - 1, client.top + 1, nullptr);
  LineTo(dc, client.right - 1, client.bottom - 1);
  LineTo(dc, client.left, client.bottom - 1);
  // The former pen is selected back first, because a pen must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

}  // namespace

void IDC_Win32ButtonGuiInterface::DrawButton(const void* drawItem) {
  const auto* item = static_cast<const DRAWITEMSTRUCT*>(drawItem);
  if (item == nullptr) return;
  // The inset keeps the content clear of the one-pixel edge: an item of 0, 0, 100, 20 leaves 2, 2,
  // 97, 17.
  IDC_Rect content{item->rcItem.left + 2, item->rcItem.top + 2, item->rcItem.right - 3, item->rcItem.bottom - 3};
  bool look = state_->checked;
  if ((item->itemAction & ODA_SELECT) != 0) {
    bool pressed = (item->itemState & ODS_SELECTED) != 0;
    // While pressed a toggle button shows the state it is about to get.
    if ((styleFlags & IDC_BUTTON_TOGGLE) != 0) look = pressed ? !state_->checked : state_->checked;
    else look = pressed;
  }
  IDC_TextHolder& holder = look ? checkedLook : normalLook;
  if (holder.painter == nullptr) return;
  IDC_ItemPainter& painter = *holder.painter;
  painter.InitDraw();
  painter.window = GetHwnd();
  painter.dc = item->hDC;
  painter.SetPadding(IDC_Size{extraWidth, extraHeight});
  painter.SetFromHolder(holder);
  // A checked look without a text of its own shows the normal label.
  if (painter.text == nullptr) painter.text = normalLook.Text();
  if ((styleFlags & IDC_BUTTON_CENTER) != 0) painter.layoutFlags |= IDC_PAINT_CENTER;
  else if ((styleFlags & IDC_BUTTON_RIGHT) != 0) painter.layoutFlags |= IDC_PAINT_RIGHT;
  painter.layoutFlags |= ButtonArrangement(styleFlags);
  bool enabled = IsEnabled();
  if (!enabled) painter.stateFlags |= IDC_PAINT_DISABLED;
  painter.Draw(content);

  // The edge is drawn after the content so that it stays on top. A checked or pressed look is
  // sunken whatever the hover says; otherwise a positive edge is raised and a negative one sunken.
  // A disabled button drops its stored edge, so an old hover edge does not come back when it is
  // enabled again.
  if (look) DrawEdgeLines(GetHwnd(), item->hDC, false);
  else if (state_->edge != 0 && enabled) DrawEdgeLines(GetHwnd(), item->hDC, state_->edge > 0);
  else state_->edge = 0;
}

const char* IDC_Win32ButtonGuiInterface::GetToolTipText() {
  return state_->toolTip.IsEmpty() ? nullptr : state_->toolTip.text();
}

void IDC_Win32ButtonGuiInterface::SetEdge(int8_t edge) {
  if (edge == state_->edge) return;
  state_->edge = edge;
  if (GetHwnd() != nullptr) InvalidateRect(GetHwnd(), nullptr, TRUE);
}

// Returning true accepts the hover. On false, Proc would mark it as refused, take no capture and
// skip MouseLeave.
bool IDC_Win32ButtonGuiInterface::MouseEnter() {
  SetEdge(state_->checked ? -1 : 1);
  return true;
}

// A checked button keeps its sunken edge after the mouse has gone; an unchecked one returns to no
// edge.
void IDC_Win32ButtonGuiInterface::MouseLeave() { SetEdge(state_->checked ? -1 : 0); }

// Key -1 without an observer is the form SetSelection accepts whatever the button's own key is.
void IDC_Win32ButtonGuiInterface::SetChecked(bool checked) {
  SetSelection(IDC_Selection{-1, nullptr, nullptr, 0, checked});
}

bool IDC_Win32ButtonGuiInterface::IsChecked() { return GetSelection()->state; }

void IDC_Win32ButtonGuiInterface::SetKey(const IDC_KeyPair& key) {
  state_->key = key.key;
  state_->observer = key.observer;
}

IDC_KeyPair IDC_Win32ButtonGuiInterface::GetKey() const { return IDC_KeyPair{state_->key, state_->observer}; }

// Can be called repeatedly: it acts only when there is a window and a service and the button is
// not yet registered. A tip set before the window exists is therefore registered later by
// CreateNative.
void IDC_Win32ButtonGuiInterface::RegisterToolTip() {
  if (state_->toolTipRegistered || GetHwnd() == nullptr) return;
  IDC_WindowServices* services = GetWindowServices();
  if (services == nullptr) return;
  services->AddToolTip(this);
  state_->toolTipRegistered = true;
}

void IDC_Win32ButtonGuiInterface::UnregisterToolTip() {
  if (!state_->toolTipRegistered) return;
  // The flag is cleared even when the service or the window is gone, so a later RegisterToolTip
  // can register the button afresh.
  state_->toolTipRegistered = false;
  IDC_WindowServices* services = GetWindowServices();
  if (services != nullptr && GetHwnd() != nullptr) services->RemoveToolTip(this);
}

// Null and the empty text both remove the tip. On a button already registered, a new text only
// replaces the stored string, which GetToolTipText returns.
void IDC_Win32ButtonGuiInterface::SetToolTip(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    state_->toolTip.Assign(nullptr);
    UnregisterToolTip();
    return;
  }
  state_->toolTip.Assign(text);
  RegisterToolTip();
}

// Without a window or without apply only the stored label changes; CreateNative passes the stored
// label to the window it makes.
void IDC_Win32ButtonGuiInterface::SetLabelText(const char* text, bool apply) {
  normalLook.SetText(text);
  if (apply && GetHwnd() != nullptr) SetWindowTextA(GetHwnd(), normalLook.Text());
}

// Without a window nothing needs updating, since CreateNative computes the style afresh. As an
// example, a visible child check box with style 0x50000102 that gains IDC_BUTTON_LEFTTEXT wants
// 0x122; the low bits 0x02 and 0x22 differ, and the new style is 0x50000122.
void IDC_Win32ButtonGuiInterface::UpdateStyle(bool invalidate) {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  DWORD wanted = StyleWord();
  if ((style & 0x3F) == (wanted & 0x3F)) return;
  // The button bits are replaced; the window's own bits (child, visible, disabled) stay.
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & 0xFFFF0000u) | (wanted & 0xFFFFu)));
  if (invalidate) Invalidate(true);
}

// ---------------------------------------------------------------------------------------------
// The abstract layers and the final classes
// ---------------------------------------------------------------------------------------------

bool IDC_CheckBoxGuiInterface::RaiseClick(const IDC_Event* event) { return click.Raise(event); }

bool IDC_ButtonGuiInterface::RaiseClick(const IDC_Event* event) { return click.Raise(event); }

IDC_CheckBox::IDC_CheckBox() {
  kind = IDC_BUTTON_CHECK;
  // With this flag HandleClick flips the stored state on each click.
  styleFlags |= IDC_BUTTON_TOGGLE;
}

IDC_CheckBox::IDC_CheckBox(IDC_GuiInterface* parent, const char* text, IDC_Callback callback, IDC_KeyPair key)
    : IDC_CheckBox() {
  click = callback;
  SetKey(key);
  SetText(text);
  // Joining the parent comes last, so callback, key and text are in place should the parent make
  // the window at once.
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_CheckBox::SetText(const char* text) {
  SetLabelText(text, true);
  return true;
}

bool IDC_CheckBox::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class runs first and updates the stored state, so the event below carries the state
  // after the click: 1 for checked, 0 for unchecked.
  bool handled = IDC_CheckBoxGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
  if (message != WM_COMMAND) return handled;
  IDC_Event event{state()->key, this, state()->checked ? 1 : 0};
  // The callback may destroy the box: nothing of it is touched afterwards.
  RaiseClick(&event);
  return true;
}

IDC_TextButton::IDC_TextButton() {
  kind = IDC_BUTTON_PUSH;
  // StyleWord prefers right over centre, so the right flag has to be cleared for the centring to
  // show in the native style.
  styleFlags &= ~IDC_BUTTON_RIGHT;
  styleFlags |= IDC_BUTTON_CENTER;
}

IDC_TextButton::IDC_TextButton(IDC_GuiInterface* parent, const char* text, IDC_Callback callback, IDC_KeyPair key)
    : IDC_TextButton() {
  click = callback;
  SetKey(key);
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_TextButton::SetText(const char* text) {
  SetLabelText(text, true);
  return true;
}

bool IDC_TextButton::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = IDC_ButtonGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
  if (message != WM_COMMAND) return handled;
  // The detail is 0 because a push button has no lasting checked state to report.
  IDC_Event event{state()->key, this, 0};
  RaiseClick(&event);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Check-box groups
// ---------------------------------------------------------------------------------------------

IDC_CheckBoxGroup::IDC_CheckBoxGroup(IDC_GuiInterface* parent, const char* text, uint8_t switchKind)
    : outer_(true), switch_(true) {
  // Only outer_ joins the parent; the check box and the switch are then placed side by side inside
  // outer_.
  if (parent != nullptr) parent->AddChild(&outer_);
  SetText(text);
  outer_.AddChild(this);
  outer_.AddChild(&switch_);
  // The kind is set before SetChecked first applies a state to the switch. The group starts out
  // checked.
  switch_.set_kind(switchKind);
  SetChecked(true);
}

// Both children are taken out here because outer_ is a member and is destroyed after this body; it
// must not still hold this box or the switch by then.
IDC_CheckBoxGroup::~IDC_CheckBoxGroup() {
  outer_.RemoveChild(this);
  outer_.RemoveChild(&switch_);
}

// Children go into the switch rather than the box, which is how they follow the checked state.
bool IDC_CheckBoxGroup::AddChild(IDC_GuiInterface* child) { return switch_.AddChild(child); }

bool IDC_CheckBoxGroup::RemoveChild(IDC_GuiInterface* child) { return switch_.RemoveChild(child); }

bool IDC_CheckBoxGroup::SetSelection(const IDC_Selection& selection) {
  switch_.SetState(selection.state);
  return IDC_CheckBox::SetSelection(selection);
}

bool IDC_CheckBoxGroup::RaiseClick(const IDC_Event* event) {
  bool result = IDC_CheckBox::RaiseClick(event);
  const IDC_Selection* selection = event->source != nullptr ? event->source->GetSelection() : nullptr;
  if (selection != nullptr) switch_.SetState(selection->state);
  return result;
}

// The mark and the switch are set together, so the children in the switch stay in step with the
// box.
void IDC_CheckBoxGroup::SetChecked(bool checked) {
  IDC_CheckBox::SetChecked(checked);
  switch_.SetState(checked);
}

IDC_CheckBoxShowGroup::IDC_CheckBoxShowGroup() : IDC_CheckBoxGroup(nullptr, nullptr, IDC_SWITCH_SHOW) {}

IDC_CheckBoxShowGroup::IDC_CheckBoxShowGroup(IDC_GuiInterface* parent, const char* text)
    : IDC_CheckBoxGroup(parent, text, IDC_SWITCH_SHOW) {}

IDC_CheckBoxEnableGroup::IDC_CheckBoxEnableGroup() : IDC_CheckBoxGroup(nullptr, nullptr, IDC_SWITCH_ENABLE) {}

IDC_CheckBoxEnableGroup::IDC_CheckBoxEnableGroup(IDC_GuiInterface* parent, const char* text)
    : IDC_CheckBoxGroup(parent, text, IDC_SWITCH_ENABLE) {}

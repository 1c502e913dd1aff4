// tab.cpp — the tab gadget and the tab group: the native "SysTabControl32" as a view of the
// item list, with the pages laid out in its display area.
//
// Every change the program makes goes to the model first and is then pushed into the window with
// tab messages; the control reports the user's choice of a tab with TCN_SELCHANGE, after which
// the model follows the control's current tab and the group raises its page-change callback.
// The pages' windows are children of the tab window, so the notices of their controls arrive at
// the tab window; its subclassed procedure passes them on to the window above, which reflects
// them to their gadgets. The tab control's own notices (id 998) never take that way: they go to
// its parent directly.
#include "gui/tab.h"

#include <cassert>

#include "gui/label.h"
#include "platform/module.h"
#include "win32/commctrl.h"
#include "win32/tabctrl.h"
#include "win32/user.h"

namespace {

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

// Toolkit controls carry 999 and above; the tab control itself has 998.
constexpr int kFirstToolkitId = 999;

bool HasImage(const IDC_ItemNode& node) { return node.image != nullptr && node.image->list != nullptr; }

// A tab's index in the control names an image of the list given last, so a tab with an image
// hands its own list over first.
void ShowImageList(HWND window, const IDC_ItemNode& node) {
  if (HasImage(node)) SendMessageA(window, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(node.image->list->handle));
}

// The tab control's rows: a tab goes in at its index whether it is new in the middle or at the
// end.
void InsertTab(HWND window, WPARAM index, IDC_ItemNode& node, bool) {
  ShowImageList(window, node);
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
  item.pszText = const_cast<char*>(IDC_NativeItemText(node));
  item.iImage = HasImage(node) ? node.image->index : -1;
  item.lParam = reinterpret_cast<LPARAM>(&node);
  SendMessageA(window, TCM_INSERTITEM, index, reinterpret_cast<LPARAM>(&item));
}

// A tab that stays shows its new text and image.
void UpdateTab(HWND window, WPARAM index, IDC_ItemNode& node) {
  ShowImageList(window, node);
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = const_cast<char*>(IDC_NativeItemText(node));
  item.iImage = HasImage(node) ? node.image->index : -1;
  SendMessageA(window, TCM_SETITEM, index, reinterpret_cast<LPARAM>(&item));
}

// Whether a control window belongs to the toolkit's numbering (and so to a page).
bool IsToolkitControl(HWND control) {
  return control != nullptr && GetDlgCtrlID(control) >= kFirstToolkitId;
}

// The procedure installed on every tab control window. The gadget in the user data is always a
// tab wrapper: only IDC_Win32TabGuiInterface installs this procedure.
LRESULT TabWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
  auto* tab = static_cast<IDC_Win32TabGuiInterface*>(gadget);
  WNDPROC previous = tab != nullptr ? tab->previousProc() : nullptr;
  if (tab == nullptr || previous == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (tab->GetHwnd() == nullptr) return CallWindowProcA(previous, hwnd, message, wParam, lParam);
  bool forward = false;
  switch (message) {
    case WM_CONTEXTMENU:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      forward = true;
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      forward = header != nullptr && IsToolkitControl(header->hwndFrom);
      break;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      forward = IsToolkitControl(reinterpret_cast<HWND>(lParam));
      break;
    default:
      break;
  }
  if (!forward) return CallWindowProcA(previous, hwnd, message, wParam, lParam);
  SendMessageA(GetParent(hwnd), message, wParam, lParam);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_Win32TabGuiInterface
// ---------------------------------------------------------------------------------------------

const IDC_ItemMessages IDC_Win32TabGuiInterface::kItemMessages = {
    &InsertTab, &UpdateTab, TCM_DELETEITEM, TCM_DELETEALLITEMS, true,
};

IDC_Win32TabGuiInterface::IDC_Win32TabGuiInterface() : list_(DefaultAllocator->New<IDC_ItemList>()) {}

IDC_Win32TabGuiInterface::~IDC_Win32TabGuiInterface() {
  // The window may outlive this part of the object (the base destroys it): its messages must not
  // reach a procedure that reads the item list freed below.
  HWND hwnd = window();
  if (hwnd != nullptr && previousProc_ != nullptr) {
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  }
  previousProc_ = nullptr;
  Clear();
  DefaultAllocator->Delete(list_);
  list_ = nullptr;
}

bool IDC_Win32TabGuiInterface::GetMinSize(IDC_Size&) { return true; }
bool IDC_Win32TabGuiInterface::GetPreferredSize(IDC_Size&) { return true; }
bool IDC_Win32TabGuiInterface::GetMaxSize(IDC_Size&) { return true; }

bool IDC_Win32TabGuiInterface::SetTextAttribute(const IDC_FontSpec* wish) {
  font = wish != nullptr ? wish->font : nullptr;
  return true;
}

HWND IDC_Win32TabGuiInterface::CreateNative(HWND parent) {
  IDC_InitCommonControls();
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  if ((flags & IDC_TAB_BOTTOM) != 0) style |= TCS_BOTTOM;
  HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, WC_TABCONTROLA, nullptr, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDC_TAB_CONTROL_ID)),
                              ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  set_window(hwnd);
  previousProc_ = reinterpret_cast<WNDPROC>(SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&TabWindowProc)));
  if (font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  ItemFill();
  EnsureSelection(false);
  PushCurrent();
  return hwnd;
}

void IDC_Win32TabGuiInterface::PushCurrent() {
  if (window() == nullptr || IDC_ItemList::IsEnd(list_->current)) return;
  if (!IDC_ItemList::Node(list_->current).selected) return;
  SendMessageA(window(), TCM_SETCURSEL, static_cast<WPARAM>(list_->IndexOf(list_->current)), 0);
}

void IDC_Win32TabGuiInterface::EnsureSelection(bool push) {
  if (list_->IsEmpty()) return;
  if (IDC_ItemList::IsEnd(list_->current) || !IDC_ItemList::Node(list_->current).selected) {
    IDC_ItemList::Position first = list_->Begin();
    list_->MoveCurrentTo(first);
    // Moving to the item that is already current changes nothing, so its state is set here.
    IDC_ItemList::SetSelected(IDC_ItemList::Node(first), true);
  }
  if (push) PushCurrent();
}

bool IDC_Win32TabGuiInterface::SetSelection(const IDC_Selection& selection) {
  if (selection.key == -1 && selection.observer == nullptr) return true;
  if (!selection.state) return true;
  IDC_ItemList::Position pos = list_->FindKey(selection.key);
  if (IDC_ItemList::IsEnd(pos)) return true;
  list_->MoveCurrentTo(pos);
  IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), true);
  if (window() != nullptr) SendMessageA(window(), TCM_SETCURSEL, static_cast<WPARAM>(list_->IndexOf(pos)), 0);
  return true;
}

const IDC_Selection* IDC_Win32TabGuiInterface::GetSelection() { return list_->FillSelection(); }

bool IDC_Win32TabGuiInterface::HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return IDC_Win32GuiInterface::HandleNotify(hwnd, message, wParam, lParam);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header != nullptr && header->code == TCN_SELCHANGE && window() != nullptr) {
    LRESULT index = SendMessageA(window(), TCM_GETCURSEL, 0, 0);
    if (index != -1) {
      IDC_ItemList::Position pos = list_->AtIndex(static_cast<int32_t>(index));
      if (!IDC_ItemList::IsEnd(pos)) {
        list_->MoveCurrentTo(pos);
        IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), true);
      }
    }
  }
  return true;
}

void IDC_Win32TabGuiInterface::Clear() { ItemClear(); }

bool IDC_Win32TabGuiInterface::SelectKey(const IDC_KeyPair& key) {
  int32_t keys[1] = {key.key};
  return SetSelection(IDC_Selection{key.key, key.observer, keys, 1, true});
}

IDC_Size IDC_Win32TabGuiInterface::AdjustSize(const IDC_Size& display) {
  RECT r{0, 0, display.width, display.height};
  if (window() != nullptr) SendMessageA(window(), TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  return IDC_Size{(r.right - r.left) + paddingWidth, (r.bottom - r.top) + paddingHeight};
}

// ---------------------------------------------------------------------------------------------
// IDC_TabGuiInterface
// ---------------------------------------------------------------------------------------------

bool IDC_TabGuiInterface::RaisePageChange(const IDC_Event* event) { return pageChange.Raise(event); }

bool IDC_TabGuiInterface::RaisePageChange() {
  IDC_ItemList* list = itemList();
  int32_t key = IDC_ItemList::IsEnd(list->current) ? -1 : IDC_ItemList::Node(list->current).key;
  IDC_Event event{key, this, 0};
  return RaisePageChange(&event);
}

// ---------------------------------------------------------------------------------------------
// IDC_TabGroup
// ---------------------------------------------------------------------------------------------

IDC_TabGroup::IDC_TabGroup(bool column) : IDC_LayoutGuiInterface<IDC_TabGuiInterface>(column) {}

IDC_TabGroup::IDC_TabGroup(IDC_GuiInterface* parent, bool column)
    : IDC_LayoutGuiInterface<IDC_TabGuiInterface>(column) {
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_TabGroup::HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IDC_Win32TabGuiInterface::HandleNotify(hwnd, message, wParam, lParam)) return false;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (message == WM_NOTIFY && header != nullptr && header->code == TCN_SELCHANGE) RaisePageChange();
  return true;
}

IDC_GuiInterface* IDC_TabGroup::GetWindow() { return this; }

bool IDC_TabGroup::MeasureControl(int32_t mode, IDC_Size& out) {
  IDC_Size pages;
  if (!layout().LayoutSize(mode, pages)) return false;
  out = AdjustSize(pages);
  return true;
}

bool IDC_TabGroup::GetMinSize(IDC_Size& out) {
  if (!MeasureControl(0, out)) return false;
  if ((sizeFlags() & IDC_SIZE_MIN_WIDTH_ZERO) != 0) out.width = 0;
  if ((sizeFlags() & IDC_SIZE_MIN_HEIGHT_ZERO) != 0) out.height = 0;
  return true;
}

bool IDC_TabGroup::GetPreferredSize(IDC_Size& out) { return MeasureControl(1, out); }

bool IDC_TabGroup::GetMaxSize(IDC_Size& out) {
  if (!MeasureControl(2, out)) return false;
  if ((sizeFlags() & IDC_SIZE_MAX_WIDTH_UNBOUNDED) != 0) out.width = IDC_UNBOUNDED;
  if ((sizeFlags() & IDC_SIZE_MAX_HEIGHT_UNBOUNDED) != 0) out.height = IDC_UNBOUNDED;
  return true;
}

bool IDC_TabGroup::SetRect(const IDC_Rect& rect) {
  IDC_Win32GuiInterface::SetRect(rect);
  // The control answers in the coordinates it is given, with exclusive right and bottom.
  RECT area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  if (GetHwnd() != nullptr) SendMessageA(GetHwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  IDC_Rect display{area.left - rect.left, area.top - rect.top, area.right - rect.left - 1, area.bottom - rect.top - 1};
  display.left += paddingWidth / 2;
  display.right -= paddingWidth - paddingWidth / 2;
  display.top += paddingHeight / 2;
  display.bottom -= paddingHeight - paddingHeight / 2;
  if (!layout().Place(display)) return false;
  groupRect_ = rect;
  display_ = display;
  return true;
}

bool IDC_TabGroup::GetRect(IDC_Rect& out) {
  out = groupRect_;
  return true;
}

// listbox.cpp — the list box gadget: the native "LISTBOX" as a view of the item list.
//
// Every change the program makes goes to the model first and is then pushed into the window with
// list-box messages; what the user does comes back as WM_COMMAND notices, after which the model
// reads the selected states back from the window. The native control never reports the
// program's own changes, so the callbacks fire for the user's actions only. Owner-drawn lists
// measure and draw their items through the gadget's item painter; a right click picks the item
// (or the background) whose context menu the default context handling shows.
#include "gui/listbox.h"

#include "gui/draw.h"
#include "gui/menu.h"
#include "owner_item.h"
#include "platform/module.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_Win32ListBoxGuiInterface
// ---------------------------------------------------------------------------------------------

const IDC_ItemMessages IDC_Win32ListBoxGuiInterface::kItemMessages = {
    &IDC_InsertStringRow<LB_INSERTSTRING, LB_ADDSTRING, LB_SETITEMDATA>, nullptr, LB_DELETESTRING, LB_RESETCONTENT, false,
};

IDC_Win32ListBoxGuiInterface::IDC_Win32ListBoxGuiInterface() {
  extraWidth = 2;
  extraHeight = 0;
  // The item list belongs to the gadget, not to the window: items and selection can be set before
  // CreateNative runs, which then copies them into the control.
  data = DefaultAllocator->New<IDC_ItemList>();
}

IDC_Win32ListBoxGuiInterface::~IDC_Win32ListBoxGuiInterface() {
  // Clear works on the item list, so it has to run before the list is deleted. The null pointer
  // keeps later teardown code from finding freed memory.
  Clear();
  DefaultAllocator->Delete(itemList());
  data = nullptr;
}

bool IDC_Win32ListBoxGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  out = IDC_MeasureListControl(window(), itemList()->listFont, hints(), mode, preferredRows, painter, painterGap, extraWidth,
                               extraHeight);
  return true;
}

bool IDC_Win32ListBoxGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32ListBoxGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_ANY, out); }
bool IDC_Win32ListBoxGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

bool IDC_Win32ListBoxGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  // Only the handle is stored here, null meaning no font of its own. Measuring and owner drawing
  // read it from the list, and CreateNative sends it to the window with WM_SETFONT.
  itemList()->listFont = font != nullptr ? font->font : nullptr;
  return true;
}

// Owner drawing and the selection mode are fixed here from the painter and flags of the moment,
// and extended selection wins over multiple, which wins over none. LBS_NOTIFY is what makes the
// control send the notices HandleCommand lives on, and LBS_HASSTRINGS lets an owner-drawn list
// keep its item texts.
HWND IDC_Win32ListBoxGuiInterface::CreateNative(HWND parent) {
  DWORD style = WS_VSCROLL;
  if (painter != nullptr) style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
  if ((flags & IDC_LIST_EXTENDED_SEL) != 0) style |= LBS_EXTENDEDSEL;
  else if ((flags & IDC_LIST_MULTIPLE_SEL) != 0) style |= LBS_MULTIPLESEL;
  else if ((flags & IDC_LIST_NO_SEL) != 0) style |= LBS_NOSEL;
  style |= WS_CHILD | WS_BORDER | LBS_NOTIFY;
  HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", nullptr, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDC_NextControlId())),
                              ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  // The gadget must be known before the first item arrives: an owner-drawn list asks for the
  // item's size while LB_ADDSTRING runs.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  IDC_ItemList* list = itemList();
  if (list->listFont != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(list->listFont), 0);
  if (!IsEnabled()) EnableWindow(hwnd, FALSE);
  // The order counts: HandleMeasureItem passes window() to the painter while ItemFill adds rows,
  // and PushStates does nothing without a window. EnsureSelection runs before PushStates so that
  // an item it selects is pushed too, and the rows must exist before they can be selected.
  set_window(hwnd);
  ItemFill();
  EnsureSelection(false);
  PushStates();
  return hwnd;
}

void IDC_Win32ListBoxGuiInterface::PushState(IDC_ItemList::Position pos) {
  IDC_ItemList* list = itemList();
  WPARAM index = static_cast<WPARAM>(list->IndexOf(pos));
  // Windows accepts LB_SETSEL only for multiple-selection lists and LB_SETCURSEL only for single
  // ones. In a single list an unselected item sends nothing here; PushStates clears the window's
  // selection when no item is selected.
  if (IsMulti()) {
    SendMessageA(window(), LB_SETSEL, IDC_ItemList::Node(pos).selected ? TRUE : FALSE, static_cast<LPARAM>(index));
  } else if (IDC_ItemList::Node(pos).selected) {
    SendMessageA(window(), LB_SETCURSEL, index, 0);
  }
}

void IDC_Win32ListBoxGuiInterface::PushStates() {
  if (window() == nullptr) return;
  IDC_ItemList* list = itemList();
  bool anySelected = false;
  // The index counts along with the model, so the rows of the window must stand in the same order
  // as the items.
  WPARAM index = 0;
  for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ, ++index) {
    bool selected = IDC_ItemList::Node(pos).selected;
    anySelected |= selected;
    if (IsMulti()) SendMessageA(window(), LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(index));
    else if (selected) SendMessageA(window(), LB_SETCURSEL, index, 0);
  }
  // A single-select window would otherwise keep showing an item the model no longer selects.
  if (!IsMulti() && !anySelected) SendMessageA(window(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// With IDC_LIST_KEEP_ONE set, falls back to the first item when the current one is missing or not
// selected. Only the current item is tested, so in a multiple-selection list this happens even if
// another item is selected. Callers that push all states afterwards pass false for push.
void IDC_Win32ListBoxGuiInterface::EnsureSelection(bool push) {
  if ((flags & IDC_LIST_KEEP_ONE) == 0) return;
  IDC_ItemList* list = itemList();
  if (IDC_ItemList::IsEnd(list->current) || !IDC_ItemList::Node(list->current).selected) {
    // The first item ends up current and selected, also when it already was the current one.
    if (list->current == list->Begin() && !list->IsEmpty()) IDC_ItemList::SetSelected(IDC_ItemList::Node(list->current), true);
    else list->MoveCurrentTo(list->Begin());
  }
  if (push && window() != nullptr && !IDC_ItemList::IsEnd(list->current)) PushState(list->current);
}

// Key -1 with a null observer addresses all items; otherwise the key must exist, or the call
// returns false before changing anything. In a single-selection list the other items are
// deselected first, so state false leaves none selected unless IDC_LIST_KEEP_ONE brings the first
// one back. Asking for all items in such a list changes no item directly, since only the
// multiple-selection branch walks them.
bool IDC_Win32ListBoxGuiInterface::SetSelection(const IDC_Selection& selection) {
  IDC_ItemList* list = itemList();
  bool all = selection.key == -1 && selection.observer == nullptr;
  if (!all) {
    IDC_ItemList::Position pos = list->FindKey(selection.key);
    if (IDC_ItemList::IsEnd(pos)) return false;
    if (!IsMulti()) list->DeselectAll();
    list->current = pos;
    IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), selection.state);
  }
  if (IsMulti()) {
    // Keys of -1 and unknown keys are skipped, so {3, -1, 7} touches at most two items. Without a
    // key array the state goes to every item, even if selection.key names a single one.
    if (selection.keys != nullptr && selection.count > 0) {
      for (int32_t i = 0; i < selection.count; ++i) {
        if (selection.keys[i] == -1) continue;
        IDC_ItemList::Position pos = list->FindKey(selection.keys[i]);
        if (!IDC_ItemList::IsEnd(pos)) IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), selection.state);
      }
    } else {
      for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ) {
        if (IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), selection.state) && window() != nullptr) PushState(pos);
      }
    }
  }
  // The model has to be settled first, so that the window receives the final states in one go.
  EnsureSelection(false);
  PushStates();
  return true;
}

const IDC_Selection* IDC_Win32ListBoxGuiInterface::GetSelection() { return itemList()->FillSelection(); }

void IDC_Win32ListBoxGuiInterface::Clear() { ItemClear(); }

bool IDC_Win32ListBoxGuiInterface::IsEmpty() const { return itemList()->IsEmpty(); }

bool IDC_Win32ListBoxGuiInterface::SelectAll(bool state) {
  return SetSelection(IDC_Selection{-1, nullptr, nullptr, 0, state});
}

bool IDC_Win32ListBoxGuiInterface::SelectKey(const IDC_KeyPair& key, bool state) {
  // The key is passed as an array as well, because in a multiple-selection list SetSelection would
  // otherwise apply the state to every item.
  int32_t keys[1] = {key.key};
  return SetSelection(IDC_Selection{key.key, key.observer, keys, 1, state});
}

// Makes the item at index the current one and copies each row's state into the model. All rows are
// read because one click can change many in an extended list. LB_GETSEL returns a positive value
// for a selected row, so 0 and LB_ERR both count as not selected. The result tells whether any
// item changed.
bool IDC_Win32ListBoxGuiInterface::ReadSelection(int32_t index) {
  if (window() == nullptr) return false;
  IDC_ItemList* list = itemList();
  list->current = list->AtIndex(index);
  bool changed = false;
  WPARAM i = 0;
  for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ, ++i) {
    bool selected = SendMessageA(window(), LB_GETSEL, i, 0) > 0;
    changed |= IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), selected);
  }
  return changed;
}

// The result decides whether the callback runs: on false, IDC_ListBoxBinding stops before raising
// it. A click that changes no state is therefore reported only with IDC_LIST_REPORT_ALWAYS, and a
// double click only with IDC_LIST_REPORT_DBLCLK, though the model is updated either way. Other
// notices return true, but the binding raises nothing for them.
bool IDC_Win32ListBoxGuiInterface::HandleCommand(WPARAM wParam) {
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: {
      LRESULT caret = SendMessageA(window(), LB_GETCARETINDEX, 0, 0);
      bool changed = caret != -1 && ReadSelection(static_cast<int32_t>(caret));
      return changed || (flags & IDC_LIST_REPORT_ALWAYS) != 0;
    }
    case LBN_DBLCLK: {
      LRESULT caret = SendMessageA(window(), LB_GETCARETINDEX, 0, 0);
      ReadSelection(static_cast<int32_t>(caret));
      return (flags & IDC_LIST_REPORT_DBLCLK) != 0;
    }
    case LBN_SELCANCEL: {
      bool changed = ReadSelection(-1);
      return changed || (flags & IDC_LIST_REPORT_ALWAYS) != 0;
    }
    default:
      return true;
  }
}

// Only records the point, the item and its menu in the item list; DefaultContext reads them later
// to show the menu.
bool IDC_Win32ListBoxGuiInterface::HandleContextMenu(LPARAM lParam) {
  IDC_ItemList* list = itemList();
  POINT point;
  if (LOWORD(static_cast<uintptr_t>(lParam)) == 0xFFFF && HIWORD(static_cast<uintptr_t>(lParam)) == 0xFFFF) {
    // Raised from the keyboard (both halves 0xFFFF): the menu belongs to the current item (or
    // to the top of the list without one), so the point is taken from that item's rectangle.
    RECT itemRect{0, 0, 0, 0};
    point = POINT{0, 0};
    if (!IDC_ItemList::IsEnd(list->current) &&
        SendMessageA(window(), LB_GETITEMRECT, static_cast<WPARAM>(list->IndexOf(list->current)),
                     reinterpret_cast<LPARAM>(&itemRect)) != LB_ERR) {
      point = POINT{itemRect.left, itemRect.top};
    }
  } else {
    // Signed halves: a screen left of or above the primary one gives negative coordinates.
    point = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(window(), &point);
  }
  list->contextPoint = IDC_Point{point.x, point.y};
  LRESULT top = SendMessageA(window(), LB_GETTOPINDEX, 0, 0);
  LRESULT count = SendMessageA(window(), LB_GETCOUNT, 0, 0);
  LRESULT hit = -1;
  // Looks for the row under the point, starting at the first visible one and testing only the
  // height. With rows 16 pixels high, top index 10 and y = 40, row 12 spans 32 to 48 and is the
  // hit. A point below the last row finds none and gets the background menu.
  for (LRESULT i = top < 0 ? 0 : top; i < count; ++i) {
    RECT r;
    if (SendMessageA(window(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) == LB_ERR) break;
    if (r.top > point.y) break;
    if (r.bottom > point.y) {
      hit = i;
      break;
    }
  }
  if (hit >= 0) {
    list->contextItem = list->AtIndex(static_cast<int32_t>(hit));
    IDC_Menu* own = IDC_ItemList::IsEnd(list->contextItem) ? nullptr : IDC_ItemList::Node(list->contextItem).menu;
    list->contextMenu = own != nullptr ? own : list->defaultItemMenu;
  } else {
    list->contextItem = list->End();
    list->contextMenu = list->backgroundMenu;
  }
  return true;
}

namespace {

// The painter's arrangement flags from the list's flags: image above text wins.
uint8_t ArrangementFlags(uint32_t flags) {
  if ((flags & IDC_LIST_IMAGE_ABOVE) != 0) return IDC_PAINT_IMAGE_ABOVE;
  if ((flags & IDC_LIST_TEXT_ABOVE) != 0) return IDC_PAINT_TEXT_ABOVE;
  return 0;
}

// The painter's alignment from the list's flags: centred wins over right.
uint8_t AlignmentFlags(uint32_t flags) {
  if ((flags & IDC_LIST_TEXT_CENTER) != 0) return IDC_PAINT_CENTER;
  if ((flags & IDC_LIST_TEXT_RIGHT) != 0) return IDC_PAINT_RIGHT;
  return 0;
}

}  // namespace

bool IDC_Win32ListBoxGuiInterface::HandleMeasureItem(LPARAM lParam) {
  if (painter == nullptr) return true;
  auto* request = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  IDC_ItemList* list = itemList();
  // itemID is used as an index into the model, so an item must be in the list before its row is
  // inserted into the window. If none is found, the request keeps the values it came with.
  IDC_ItemList::Position pos = list->AtIndex(static_cast<int32_t>(request->itemID));
  if (IDC_ItemList::IsEnd(pos)) return true;
  IDC_MeasureOwnerItem(*painter, window(), IDC_ItemList::Node(pos),
                       IDC_OwnerItemLook{list->listFont, painterGap, IDC_Size{extraWidth, extraHeight},
                                         ArrangementFlags(flags)},
                       *request);
  return true;
}

bool IDC_Win32ListBoxGuiInterface::HandleDrawItem(LPARAM lParam) {
  if (painter == nullptr) return true;
  auto* request = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  LRESULT itemData = SendMessageA(window(), LB_GETITEMDATA, request->itemID, 0);
  // The row's item data is the address of its node, so a node must outlive its row. An empty list
  // can ask for drawing without an item, which gives LB_ERR, and a row without data gives 0;
  // neither has a node to draw.
  if (itemData == LB_ERR || itemData == 0) return true;
  auto* node = reinterpret_cast<IDC_ItemNode*>(itemData);
  IDC_DrawOwnerItem(*painter, window(), *node,
                    IDC_OwnerItemLook{itemList()->listFont, painterGap, IDC_Size{extraWidth, extraHeight},
                                      static_cast<uint8_t>(AlignmentFlags(flags) | ArrangementFlags(flags))},
                    *request, 0, nullptr);
  return true;
}

bool IDC_Win32ListBoxGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return HandleCommand(wParam);
    case WM_CONTEXTMENU:
      return HandleContextMenu(lParam);
    case WM_MEASUREITEM:
      return HandleMeasureItem(lParam);
    case WM_DRAWITEM:
      return HandleDrawItem(lParam);
    default:
      return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------------
// IDC_ListBoxGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_ListBoxGuiInterface::IDC_ListBoxGuiInterface() { hints().prefWidthChars = 6; }

bool IDC_ListBoxGuiInterface::RaiseSelect(const IDC_Event* event) { return select.Raise(event); }

bool IDC_ListBoxGuiInterface::RaiseContext(const IDC_Event* event) {
  // A callback that returns true has dealt with the request, and the default menu is not shown.
  if (context.Raise(event)) return true;
  return DefaultContext();
}

bool IDC_ListBoxGuiInterface::DefaultContext() {
  IDC_ItemList* list = itemList();
  if (list->contextMenu == nullptr) return false;
  IDC_ItemList::Position item = list->contextItem;
  // An item that is already selected keeps the selection as it is, so a menu opened on one of
  // several selected items can act on all of them.
  if (!IDC_ItemList::IsEnd(item) && (flags & IDC_LIST_CONTEXT_SELECTS) != 0 && !IDC_ItemList::Node(item).selected) {
    list->DeselectAll();
    list->MoveCurrentTo(item);
    PushStates();
    // The program made this change, so the window reports nothing: the own message step raises
    // the select callback as a cancel notice would.
    HandleParentMessage(nullptr, WM_COMMAND, MAKEWPARAM(0, LBN_SELCANCEL), 0);
  }
  IDC_NativeMenuBuild build;
  build.SetMenu(list->contextMenu);
  IDC_Point offset = list->contextPoint;
  return build.Track(this, &offset);
}

bool IDC_ListBoxGuiInterface::SetFont(const IDC_FontSpec* font) { return SetTextAttribute(font); }

// ---------------------------------------------------------------------------------------------
// IDC_ListBoxBinding, IDC_ListBox
// ---------------------------------------------------------------------------------------------

bool IDC_ListBoxBinding::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null handle marks a message from DefaultContext, for which the model is already up to date.
  // For real messages a false result ends the handling before a callback is raised.
  if (hwnd != nullptr && !IDC_Win32ListBoxGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam)) return false;
  if (message == WM_CONTEXTMENU) {
    IDC_Event event{-1, this, 0};
    RaiseContext(&event);
    return true;
  }
  if (message == WM_COMMAND) {
    IDC_ItemList* list = itemList();
    // Without a current item the event carries the key -1.
    int32_t key = IDC_ItemList::IsEnd(list->current) ? -1 : IDC_ItemList::Node(list->current).key;
    WORD code = HIWORD(wParam);
    if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) {
      IDC_Event event{key, this, IDC_LIST_DETAIL_SELECT};
      RaiseSelect(&event);
    } else if (code == LBN_DBLCLK) {
      IDC_Event event{key, this, IDC_LIST_DETAIL_DBLCLK};
      RaiseSelect(&event);
    }
    return true;
  }
  return false;
}

IDC_ListBox::IDC_ListBox() = default;

IDC_ListBox::IDC_ListBox(IDC_GuiInterface* parent) {
  if (parent != nullptr) parent->AddChild(this);
}

IDC_ListBox::IDC_ListBox(IDC_GuiInterface* parent, IDC_Callback callback) {
  // The callback is set before the gadget joins its parent, so it is in place for whatever
  // attaching sets off.
  select = callback;
  if (parent != nullptr) parent->AddChild(this);
}

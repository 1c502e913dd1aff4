// treeview.cpp — the tree view gadget: the native "SysTreeView32" as a view of the item tree.
//
// Every change the program makes goes to the item tree first and is then pushed into the window
// if there is one; CreateNative rebuilds the whole window from the tree, so the items and the
// selection survive Unrealize. The native control reports every selection change, also those the
// program makes, so the tree view raises its suppression counter around each selection it makes
// itself and the select event fires for the user's changes only. A native item's parameter
// points at its item's `selected` field; the item is found again by walking the tree, which also
// keeps a stale parameter from leading anywhere.
#include "gui/treeview.h"

#include "gui/draw.h"
#include "gui/menu.h"
#include "platform/module.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

constexpr int kTreeControlId = 999;

using Position = IDC_TreeItems::Position;

IDC_TreeItem& Item(Position pos) { return IDC_TreeItems::Value(pos); }

// Sets an item's selected mark, telling its observer first; nothing when it already has it.
void SetMark(Position pos, bool state) {
  // Setting a mark the item already has returns here, so an observer hears of real changes only.
  IDC_TreeItem& item = Item(pos);
  if (item.selected == state) return;
  if (item.key.observer != nullptr) {
    // The observer gets the address of a copy, so whatever it writes there does not alter the mark
    // set below. While it runs, `selected` still holds the old value.
    bool told = state;
    item.key.observer->StateChanging(&told);
  }
  item.selected = state;
}

// Whether `pos` is `root` or lies below it.
bool IsInSubtree(IDC_TreeItems& tree, Position pos, Position root) {
  // Climbs from `pos` to the top level, so `root` itself counts as part of its subtree and the
  // cost is the depth of `pos`, not the size of the subtree. A null `pos` gives false.
  for (Position p = pos; p != nullptr; p = tree.Parent(p)) {
    if (p == root) return true;
  }
  return false;
}

// Raises the counter for the lifetime of the guard: the native selections the tree view makes.
class Suppressed {
 public:
  // A counter and not a flag, so that guards may nest: an inner guard takes it from 1 to 2 and
  // back to 1, and notices stay quiet until the outermost guard is gone.
  explicit Suppressed(uint8_t& counter) : counter_(counter) { ++counter_; }
  ~Suppressed() { --counter_; }
  // A copied guard would lower the counter a second time for a single raise.
  Suppressed(const Suppressed&) = delete;
  Suppressed& operator=(const Suppressed&) = delete;

 private:
  uint8_t& counter_;
};

// The node alone identifies the item; index and key stay at -1. With a null `pos` the result means
// "no item", which callers test through the node.
IDC_ItemPosition ItemPositionOf(Position pos) { return IDC_ItemPosition{-1, -1, pos}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_TreeViewData
// ---------------------------------------------------------------------------------------------

namespace {

Pool* CreateItemPool() {
  Pool* pool = Pool_Create(DefaultAllocator->pool(), 4096, 0);
  if (pool == nullptr) Allocator::Fail();
  return pool;
}

}  // namespace

// Each member is built from the one before it: the allocator draws on the pool and the tree on the
// allocator. They depend on being declared in that order, since C++ initialises members in the
// order of declaration.
IDC_TreeViewData::IDC_TreeViewData(IDC_GuiInterface* owner)
    : pool(CreateItemPool()), allocator(pool), tree(&allocator), owner(owner) {}

IDC_TreeViewData::~IDC_TreeViewData() {
  // The tree's nodes and the item texts come from the pool, so they must be gone before the pool
  // is. The tree member's own destructor runs after this body and then has to find the tree empty.
  tree.Clear();
  Pool_Delete(pool);
}

// ---------------------------------------------------------------------------------------------
// IDC_Win32TreeViewGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_Win32TreeViewGuiInterface::IDC_Win32TreeViewGuiInterface() {
  extraWidth = 2;
  extraHeight = 0;
  data = DefaultAllocator->New<IDC_TreeViewData>(this);
}

// Clear comes first because it still works on the record: it unmarks the current item, which tells
// that item's observer, and empties the tree.
IDC_Win32TreeViewGuiInterface::~IDC_Win32TreeViewGuiInterface() {
  Clear();
  DefaultAllocator->Delete(treeData());
  data = nullptr;
}

bool IDC_Win32TreeViewGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  out = IDC_MeasureListControl(window(), treeData()->font, hints(), mode, measureWord, painter, painterGap, extraWidth,
                               extraHeight);
  return true;
}

bool IDC_Win32TreeViewGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32TreeViewGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_ANY, out); }
bool IDC_Win32TreeViewGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

bool IDC_Win32TreeViewGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  // The font is only recorded here. MeasureSize reads it at the next measurement and CreateNative
  // hands it to the next window; nothing is sent to a window that exists already.
  treeData()->font = font != nullptr ? font->font : nullptr;
  return true;
}

// Adds one item to the window and notes its native handle in the item. The parent must have been
// inserted into the same window before, because its stored handle is what the new item hangs from.
// If the control refuses the item, `native` becomes null and its children are skipped by the
// parent test.
HTREEITEM IDC_Win32TreeViewGuiInterface::InsertNative(Position pos) {
  IDC_TreeItems& tree = treeData()->tree;
  Position parent = tree.Parent(pos);
  HTREEITEM nativeParent = TVI_ROOT;
  if (parent != nullptr) {
    nativeParent = Item(parent).native;
    // Without its parent in the window the item would land at the top level.
    if (nativeParent == nullptr) return nullptr;
  }
  IDC_TreeItem& item = Item(pos);
  TVINSERTSTRUCTA insert{};
  insert.hParent = nativeParent;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  const char* text = item.text.text();
  insert.item.pszText = const_cast<char*>(text != nullptr ? text : "");
  // The address of `selected` serves as the item's identity. ItemOfParam compares it with the
  // addresses of the items in the tree and never dereferences it.
  insert.item.lParam = reinterpret_cast<LPARAM>(&item.selected);
  item.native = reinterpret_cast<HTREEITEM>(SendMessageA(window(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  return item.native;
}

HWND IDC_Win32TreeViewGuiInterface::CreateNative(HWND parent) {
  IDC_InitCommonControls();
  DWORD style = WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, "SysTreeView32", nullptr, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kTreeControlId)), ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  // Stored as the base class pointer, because a pointer that passes through an integer has to be
  // read back as the same type it was stored as.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  IDC_TreeViewData* tv = treeData();
  if (tv->font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(tv->font), 0);
  if (!IsEnabled()) EnableWindow(hwnd, FALSE);
  // Known before the first selection, so that its notices reach this gadget.
  set_window(hwnd);
  // Pre-order is required: handles left in the items by an earlier window are stale, and this
  // order renews a parent's handle before its children use it. Siblings come in tree order, so
  // appending each with TVI_LAST reproduces that order.
  for (Position pos = tv->tree.Begin(); !IDC_TreeItems::IsEnd(pos); pos = tv->tree.NextPreOrder(pos)) InsertNative(pos);
  // The tree's current item is selected only now, when it has a handle in the new window.
  ApplySelection();
  return hwnd;
}

// Turns a position into an item. A node wins over a key and is used as it is, so it must belong to
// an item that still exists. Otherwise the tree is searched in pre-order and the first item with
// the key is taken, should several share it. Null means nothing was named or found; functions that
// take a parent read null as the top level.
Position IDC_Win32TreeViewGuiInterface::Resolve(const IDC_ItemPosition& position) {
  if (position.node != nullptr) return static_cast<Position>(position.node);
  if (position.key == -1) return nullptr;
  IDC_TreeItems& tree = treeData()->tree;
  for (Position pos = tree.Begin(); !IDC_TreeItems::IsEnd(pos); pos = tree.NextPreOrder(pos)) {
    if (Item(pos).key.key == position.key) return pos;
  }
  return nullptr;
}

Position IDC_Win32TreeViewGuiInterface::ItemOfParam(LPARAM param) {
  if (param == 0) return nullptr;
  IDC_TreeItems& tree = treeData()->tree;
  for (Position pos = tree.Begin(); !IDC_TreeItems::IsEnd(pos); pos = tree.NextPreOrder(pos)) {
    if (reinterpret_cast<LPARAM>(&Item(pos).selected) == param) return pos;
  }
  return nullptr;
}

// Makes `to` the current item and moves the mark along in the tree only; the window is
// PushSelection's task. The old item is unmarked while it is still current, and the new one is
// marked when it already is. Passing the current item again just restores a missing mark. Null
// leaves no current item.
void IDC_Win32TreeViewGuiInterface::MoveCurrentTo(Position to) {
  IDC_TreeViewData* tv = treeData();
  if (tv->current != nullptr && tv->current != to) SetMark(tv->current, false);
  tv->current = to;
  if (to != nullptr) SetMark(to, true);
}

// Brings the window's selection in line with the tree. A current item that is missing or unmarked
// gives a null target, which clears the native selection. The control sends its change notice from
// within SendMessageA, so the guard has to span the call: HandleNotify still updates the tree, but
// no select event follows.
void IDC_Win32TreeViewGuiInterface::PushSelection() {
  if (window() == nullptr) return;
  IDC_TreeViewData* tv = treeData();
  HTREEITEM target = tv->current != nullptr && Item(tv->current).selected ? Item(tv->current).native : nullptr;
  Suppressed guard(suppress_);
  SendMessageA(window(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(target));
}

// With IDC_TREE_KEEP_ONE, a tree that has items but no marked current item gets its first
// top-level item as the current one. The window is touched only when there is a marked item to
// show, so a caller that wants the native selection cleared must call PushSelection itself, as
// SelectTopLevel does.
void IDC_Win32TreeViewGuiInterface::ApplySelection() {
  IDC_TreeViewData* tv = treeData();
  if ((flags & IDC_TREE_KEEP_ONE) != 0 && (tv->current == nullptr || !Item(tv->current).selected) &&
      !IDC_TreeItems::IsEnd(tv->tree.Begin())) {
    MoveCurrentTo(tv->tree.Begin());
  }
  if (window() != nullptr && tv->current != nullptr && Item(tv->current).selected) PushSelection();
}

IDC_ItemPosition IDC_Win32TreeViewGuiInterface::TreeInsertItem(const IDC_ItemPosition& parent,
                                                               const IDC_ItemPosition& before,
                                                               const IDC_ItemRecord& record) {
  IDC_TreeViewData* tv = treeData();
  IDC_TreeItems& tree = tv->tree;
  Position under = Resolve(parent);
  Position end = under != nullptr ? IDC_TreeItems::ChildEnd(under) : tree.End();
  // Only a child of the parent can be inserted before; anything else appends.
  Position next = Resolve(before);
  if (next == nullptr || tree.Parent(next) != under) next = end;
  Position pos = tree.InsertChildren(under, next, 1);
  IDC_TreeItem& item = Item(pos);
  item.text = PString(&tv->allocator, record.text);
  item.image = record.image;
  item.font = record.font != nullptr ? *record.font : nullptr;
  item.menu = record.menu;
  // A record with neither key nor observer leaves the new item's default key pair in place.
  if (record.key != -1 || record.observer != nullptr) item.key = IDC_KeyPair{record.key, record.observer};
  if (window() != nullptr) {
    InvalidateRect(window(), nullptr, FALSE);
    // The item must be filled in by now, since InsertNative reads its text. ApplySelection follows
    // so that the first item of an empty tree can become the current one under IDC_TREE_KEEP_ONE.
    InsertNative(pos);
    ApplySelection();
  }
  return ItemPositionOf(pos);
}

// Removes up to `count` siblings from `position` on, each with everything below it, and stops at
// the end of the sibling list: from the second of four items, a count of 5 removes three. A count
// of 0 or less removes nothing and still returns true; only an item that cannot be found gives
// false.
bool IDC_Win32TreeViewGuiInterface::TreeRemoveItems(const IDC_ItemPosition& position, int32_t count) {
  IDC_TreeViewData* tv = treeData();
  IDC_TreeItems& tree = tv->tree;
  Position pos = Resolve(position);
  if (pos == nullptr) return false;
  for (int32_t i = 0; i < count && !IDC_TreeItems::IsEnd(pos); ++i) {
    if (window() != nullptr && Item(pos).native != nullptr) {
      // Deleting a selected item makes the control change its selection. The notice arrives while
      // the item is still in the tree, so ItemOfParam can search it, and the guard keeps it from
      // raising a select event.
      Suppressed guard(suppress_);
      SendMessageA(window(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Item(pos).native));
    }
    // The current item may be the removed one or lie below it; either way it goes with it.
    if (tv->current != nullptr && IsInSubtree(tree, tv->current, pos)) MoveCurrentTo(nullptr);
    if (tv->contextItem != nullptr && IsInSubtree(tree, tv->contextItem, pos)) tv->contextItem = nullptr;
    // Erasing has to come last: unmarking the current item writes to it and calls its observer,
    // and the subtree tests climb through its parents. The result is the sibling that followed,
    // which the loop removes next.
    pos = tree.EraseN(pos, 1);
  }
  // Run once after the loop, so that a replacement for the current item is chosen among the items
  // that remain.
  if (window() != nullptr) ApplySelection();
  return true;
}

// Unlike the other queries this one fills in index and key and leaves the node null. The index is
// the item's place among its siblings, counted by walking backwards: the third child passes two
// items before the head sentinel and gets 2.
IDC_ItemPosition IDC_Win32TreeViewGuiInterface::TreeGetItemPosition(const IDC_ItemPosition& position) {
  Position pos = Resolve(position);
  if (pos == nullptr) return IDC_ItemPosition{-1, -1, nullptr};
  int32_t index = 0;
  // The head sentinel is the only node whose predecessor is null.
  for (ListNode* p = pos->pred; p->pred != nullptr; p = p->pred) ++index;
  return IDC_ItemPosition{index, Item(pos).key.key, nullptr};
}

IDC_ItemPosition IDC_Win32TreeViewGuiInterface::TreeChildAt(const IDC_ItemPosition& parent, int32_t index) {
  if (index < 0) return ItemPositionOf(nullptr);
  Position under = Resolve(parent);
  Position pos = under != nullptr ? IDC_TreeItems::FirstChild(under) : treeData()->tree.Begin();
  // The walk stops at the end sentinel, so an index that is too large gives no item: with three
  // children, index 3 ends on the sentinel and yields a null node.
  for (int32_t i = 0; i < index && !IDC_TreeItems::IsEnd(pos); ++i) pos = pos->succ;
  return ItemPositionOf(IDC_TreeItems::IsEnd(pos) ? nullptr : pos);
}

IDC_ItemPosition IDC_Win32TreeViewGuiInterface::TreeNextSibling(const IDC_ItemPosition& position) {
  Position pos = Resolve(position);
  if (pos == nullptr || IDC_TreeItems::IsEnd(pos->succ)) return ItemPositionOf(nullptr);
  return ItemPositionOf(pos->succ);
}

IDC_ItemPosition IDC_Win32TreeViewGuiInterface::TreeParentOf(const IDC_ItemPosition& position) {
  Position pos = Resolve(position);
  return ItemPositionOf(pos != nullptr ? treeData()->tree.Parent(pos) : nullptr);
}

IDC_ItemPosition IDC_Win32TreeViewGuiInterface::TreeSelectedItem() { return ItemPositionOf(treeData()->current); }

// Counts direct children only, by walking the sibling list each time. A position that resolves to
// nothing counts the top-level items.
int32_t IDC_Win32TreeViewGuiInterface::TreeChildCount(const IDC_ItemPosition& position) {
  Position under = Resolve(position);
  int32_t count = 0;
  for (Position pos = under != nullptr ? IDC_TreeItems::FirstChild(under) : treeData()->tree.Begin();
       !IDC_TreeItems::IsEnd(pos); pos = pos->succ) {
    ++count;
  }
  return count;
}

// The result is never null: without an item it points at the record's `noKey`. Otherwise it points
// into the item itself and is valid only as long as that item exists.
const IDC_KeyPair* IDC_Win32TreeViewGuiInterface::TreeItemKey(const IDC_ItemPosition& position) {
  Position pos = Resolve(position);
  return pos != nullptr ? &Item(pos).key : &treeData()->noKey;
}

bool IDC_Win32TreeViewGuiInterface::SetSelection(const IDC_Selection& selection) {
  if (selection.key != -1 || selection.observer != nullptr) {
    Position pos = Resolve(IDC_ItemPosition{-1, selection.key, nullptr});
    // An unknown key fails before anything has changed, so the current item and the window stay as
    // they were.
    if (pos == nullptr) return false;
    if (selection.state) MoveCurrentTo(pos);
  }
  ApplySelection();
  return true;
}

// Fills and returns the one record kept in the tree view's data, so the next call overwrites what
// an earlier caller still points at. Without a current item the key is -1.
const IDC_Selection* IDC_Win32TreeViewGuiInterface::GetSelection() {
  IDC_TreeViewData* tv = treeData();
  IDC_Selection& record = tv->selection;
  if (tv->current != nullptr) {
    const IDC_TreeItem& item = Item(tv->current);
    record.key = item.key.key;
    record.observer = item.key.observer;
    record.state = item.selected;
  } else {
    record.key = -1;
    record.observer = nullptr;
    record.state = false;
  }
  // Points into the record itself: a copy of the structure would still refer to this record's key.
  record.keys = &record.key;
  record.count = 1;
  return &record;
}

bool IDC_Win32TreeViewGuiInterface::HandleNotify(HWND, UINT, WPARAM, LPARAM lParam) {
  auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // The code is tested before the cast below, because other notices carry other structures behind
  // the same header.
  if (header == nullptr || header->code != TVN_SELCHANGEDA) return false;
  auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
  // The tree follows every selection change, including those made under suppression; whether an
  // event is raised is decided in IDC_TreeView::HandleNotify. A null `hItem` means that nothing is
  // selected any more.
  MoveCurrentTo(change->itemNew.hItem != nullptr ? ItemOfParam(change->itemNew.lParam) : nullptr);
  return true;
}

// Works out what a context menu request refers to and records the point, the item and the menu for
// RaiseContext and TrackPopupMenu, which run afterwards. An item that was hit also becomes the
// current one, without a select event.
bool IDC_Win32TreeViewGuiInterface::HandleContextMenu(LPARAM lParam) {
  if (window() == nullptr) return false;
  IDC_TreeViewData* tv = treeData();
  // Signed halves: a screen left of or above the primary one gives negative coordinates.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ScreenToClient(window(), &point);
  tv->contextPoint = IDC_Point{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
  TVHITTESTINFO hit{};
  hit.pt = point;
  SendMessageA(window(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  Position item = nullptr;
  // Only the icon and the label count as the item. The rest of its row, such as the indentation or
  // the expand button, is treated as background.
  if (hit.hItem != nullptr && (hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) != 0) {
    TVITEMA native{};
    native.mask = TVIF_PARAM | TVIF_HANDLE;
    native.hItem = hit.hItem;
    if (SendMessageA(window(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&native)) != FALSE) {
      item = ItemOfParam(native.lParam);
    }
  }
  if (item != nullptr) {
    MoveCurrentTo(item);
    PushSelection();
    tv->contextItem = item;
    // An item's own menu takes precedence over the menu shared by all items.
    tv->contextMenu = Item(item).menu != nullptr ? Item(item).menu : tv->itemMenu;
  } else {
    tv->contextItem = nullptr;
    tv->contextMenu = tv->backgroundMenu;
  }
  return true;
}

bool IDC_Win32TreeViewGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) return HandleContextMenu(lParam);
  return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
}

// The order matters: the window is emptied while the tree is intact, because notices sent
// meanwhile look their items up in it. The current item is unmarked next, while it and its
// observer link still exist. The guard keeps the vanishing selection from raising select events.
void IDC_Win32TreeViewGuiInterface::Clear() {
  IDC_TreeViewData* tv = treeData();
  if (window() != nullptr) {
    Suppressed guard(suppress_);
    SendMessageA(window(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  }
  MoveCurrentTo(nullptr);
  tv->contextItem = nullptr;
  tv->tree.Clear();
}

bool IDC_Win32TreeViewGuiInterface::SelectAll(bool state) {
  return SetSelection(IDC_Selection{-1, nullptr, nullptr, 0, state});
}

bool IDC_Win32TreeViewGuiInterface::SelectKey(const IDC_KeyPair& key, bool state) {
  return SetSelection(IDC_Selection{key.key, key.observer, nullptr, 0, state});
}

// Selects by place at the top level. An index that is negative or too large leaves no current
// item: with IDC_TREE_KEEP_ONE the first item then takes over, otherwise the window's selection is
// cleared below.
void IDC_Win32TreeViewGuiInterface::SelectTopLevel(int32_t index) {
  auto pos = static_cast<Position>(TreeChildAt(IDC_ItemPosition{-1, -1, nullptr}, index).node);
  MoveCurrentTo(pos);
  ApplySelection();
  // No current item: the window must not keep showing the one before.
  if (treeData()->current == nullptr) PushSelection();
}

bool IDC_Win32TreeViewGuiInterface::IsEmpty() { return IDC_TreeItems::IsEnd(treeData()->tree.Begin()); }

int32_t IDC_Win32TreeViewGuiInterface::GetTopLevelCount() { return TreeChildCount(IDC_ItemPosition{-1, -1, nullptr}); }

void IDC_Win32TreeViewGuiInterface::SetItemMenu(IDC_Menu* menu) { treeData()->itemMenu = menu; }

void IDC_Win32TreeViewGuiInterface::SetBackgroundMenu(IDC_Menu* menu) { treeData()->backgroundMenu = menu; }

// Never null. TreeRemoveItems and Clear reset the context item when it goes, so the key returned
// is that of an item still in the tree; the pointer itself lasts only as long as the item.
const IDC_KeyPair* IDC_Win32TreeViewGuiInterface::GetContextKey() {
  IDC_TreeViewData* tv = treeData();
  return tv->contextItem != nullptr ? &Item(tv->contextItem).key : &tv->noKey;
}

IDC_Menu* IDC_Win32TreeViewGuiInterface::GetContextMenu() { return treeData()->contextMenu; }

bool IDC_Win32TreeViewGuiInterface::TrackPopupMenu(IDC_Menu* menu) {
  if (menu == nullptr) return false;
  IDC_NativeMenuBuild build;
  build.SetMenu(menu);
  // HandleContextMenu has already converted this point to the window's client coordinates.
  IDC_Point offset = treeData()->contextPoint;
  return build.Track(this, &offset);
}

// ---------------------------------------------------------------------------------------------
// IDC_TreeViewGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_TreeViewGuiInterface::IDC_TreeViewGuiInterface() { hints().prefWidthChars = 6; }

bool IDC_TreeViewGuiInterface::RaiseSelect(const IDC_Event* event) { return select.Raise(event); }

// The program's callback goes first, and by returning true it keeps the default menu from opening.
// Otherwise the menu chosen by the preceding HandleContextMenu is shown; without one the result is
// false.
bool IDC_TreeViewGuiInterface::RaiseContext(const IDC_Event* event) {
  if (context.Raise(event)) return true;
  IDC_TreeViewData* tv = treeData();
  IDC_Menu* menu = tv->contextMenu;
  if (menu == nullptr) return false;
  Position item = tv->contextItem;
  if ((flags & IDC_TREE_CONTEXT_SELECTS) != 0 && item != nullptr && !Item(item).selected) {
    MoveCurrentTo(item);
    PushSelection();
    // The window reported nothing of the program's own selection: the notice announces it.
    HandleParentMessage(window(), WM_COMMAND, MAKEWPARAM(kTreeControlId, IDC_TREE_NOTIFY_CONTEXT_SELECT),
                        reinterpret_cast<LPARAM>(window()));
  }
  return TrackPopupMenu(menu);
}

// Raises the select event for the current item regardless of the suppression counter; the event
// carries key -1 when there is no current item.
bool IDC_TreeViewGuiInterface::NotifySelection() {
  IDC_Event event{GetSelection()->key, this, 0};
  return RaiseSelect(&event);
}

IDC_TreeItemHandle IDC_TreeViewGuiInterface::InsertItem(const char* text, const IDC_KeyPair& key) {
  return AddItem(nullptr, text, key);
}

// A null parent adds the item at the top level. The handle returned is the node itself, so it must
// not be used once the item has been removed.
IDC_TreeItemHandle IDC_TreeViewGuiInterface::AddItem(IDC_TreeItemHandle parent, const char* text,
                                                     const IDC_KeyPair& key) {
  IDC_ItemRecord record;
  record.text = text;
  record.key = key.key;
  record.observer = key.observer;
  return InsertItem(IDC_ItemPosition{-1, -1, parent}, IDC_ItemPosition{}, record).node;
}

IDC_TreeItemHandle IDC_TreeViewGuiInterface::GetChildItem(IDC_TreeItemHandle parent, int32_t index) {
  return ChildAt(IDC_ItemPosition{-1, -1, parent}, index).node;
}

IDC_TreeItemHandle IDC_TreeViewGuiInterface::GetNextItem(IDC_TreeItemHandle item) {
  if (item == nullptr) return nullptr;
  return NextSibling(IDC_ItemPosition{-1, -1, item}).node;
}

IDC_TreeItemHandle IDC_TreeViewGuiInterface::GetParentItem(IDC_TreeItemHandle item) {
  if (item == nullptr) return nullptr;
  return ParentOf(IDC_ItemPosition{-1, -1, item}).node;
}

// A null handle counts the top-level items, whereas GetNextItem and GetParentItem answer null for
// one.
int32_t IDC_TreeViewGuiInterface::GetChildCount(IDC_TreeItemHandle item) {
  return ChildCount(IDC_ItemPosition{-1, -1, item});
}

const IDC_KeyPair* IDC_TreeViewGuiInterface::GetItemData(IDC_TreeItemHandle item) {
  return ItemKey(IDC_ItemPosition{-1, -1, item});
}

IDC_TreeItemHandle IDC_TreeViewGuiInterface::GetSelectedItem() { return SelectedItem().node; }

// ---------------------------------------------------------------------------------------------
// IDC_TreeViewBinding, IDC_TreeView
// ---------------------------------------------------------------------------------------------

IDC_ItemPosition IDC_TreeViewBinding::InsertItem(const IDC_ItemPosition& parent, const IDC_ItemPosition& before,
                                                 const IDC_ItemRecord& record) {
  return TreeInsertItem(parent, before, record);
}

// Names neither node nor key, so Resolve turns it into null, which the insert and child functions
// take as the level above the top-level items.
IDC_ItemPosition IDC_TreeViewBinding::RootItem() { return IDC_ItemPosition{-1, -1, nullptr}; }

bool IDC_TreeViewBinding::RemoveItems(const IDC_ItemPosition& position, int32_t count) {
  return TreeRemoveItems(position, count);
}

IDC_ItemPosition IDC_TreeViewBinding::GetItemPosition(const IDC_ItemPosition& position) {
  return TreeGetItemPosition(position);
}

IDC_ItemPosition IDC_TreeViewBinding::ChildAt(const IDC_ItemPosition& parent, int32_t index) {
  return TreeChildAt(parent, index);
}

IDC_ItemPosition IDC_TreeViewBinding::NextSibling(const IDC_ItemPosition& position) {
  return TreeNextSibling(position);
}

IDC_ItemPosition IDC_TreeViewBinding::ParentOf(const IDC_ItemPosition& position) { return TreeParentOf(position); }

IDC_ItemPosition IDC_TreeViewBinding::SelectedItem() { return TreeSelectedItem(); }

int32_t IDC_TreeViewBinding::ChildCount(const IDC_ItemPosition& position) { return TreeChildCount(position); }

const IDC_KeyPair* IDC_TreeViewBinding::ItemKey(const IDC_ItemPosition& position) { return TreeItemKey(position); }

IDC_TreeView::IDC_TreeView() = default;

IDC_TreeView::IDC_TreeView(IDC_GuiInterface* parent) {
  if (parent != nullptr) parent->AddChild(this);
}

IDC_TreeView::IDC_TreeView(IDC_GuiInterface* parent, IDC_Callback callback) {
  // Set before joining the parent, so that the callback is already in place for anything AddChild
  // sets off.
  select = callback;
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_TreeView::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // RaiseContext sends this notice by a direct call, with the control id in the low word and the
  // notification code in the high word. It stands in for the event that was suppressed during the
  // program's own selection.
  if (message == WM_COMMAND && HIWORD(wParam) == IDC_TREE_NOTIFY_CONTEXT_SELECT) {
    NotifySelection();
    return true;
  }
  bool handled = IDC_TreeViewBinding::HandleParentMessage(hwnd, message, wParam, lParam);
  if (message == WM_CONTEXTMENU && handled) {
    // The base class has recorded item, point and menu by now, which RaiseContext relies on. The
    // event carries no key; a callback asks GetContextKey for the item.
    IDC_Event event{-1, this, 0};
    RaiseContext(&event);
  }
  return handled;
}

bool IDC_TreeView::HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = IDC_TreeViewBinding::HandleNotify(hwnd, message, wParam, lParam);
  // The base class has moved the current item already, so GetSelection reads the new one. If the
  // user clicks an item with key 7, the counter is 0 and the event carries 7. If the program calls
  // SelectKey for it, PushSelection holds the counter at 1 while the notice arrives, and no event
  // is raised.
  if (handled && suppressed() == 0) {
    IDC_Event event{GetSelection()->key, this, 0};
    RaiseSelect(&event);
  }
  return handled;
}

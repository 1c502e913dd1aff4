// treeview.h — the tree view gadget over the native "SysTreeView32" control.
//
// The gadget keeps its own tree of items, so items can be added before the window exists and
// survive it: CreateNative inserts every item in pre-order, and every later change goes to the
// model first and is then pushed into the window. The chain: IDC_Win32TreeViewGuiInterface
// drives the window (items, selection, the right click and its menus), IDC_TreeViewGuiInterface
// adds the select and context callbacks and declares the item operations, IDC_TreeViewBinding
// binds those to the wrapper, and IDC_TreeView is what the application builds. Selections the
// program makes itself are made with the notification suppression counter raised, so only the
// user's selections raise select events.
#ifndef VEXA_GUI_TREEVIEW_H
#define VEXA_GUI_TREEVIEW_H

#include <cstdint>

#include "base/allocator.h"
#include "base/pool.h"
#include "base/pstring.h"
#include "base/ptree.h"
#include "gui/button.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/item_list.h"
#include "win32/treeview.h"
#include "win32/types.h"

/// Tree view flags (IDC_Win32TreeViewGuiInterface::flags).
inline constexpr uint32_t IDC_TREE_KEEP_ONE = 0x8000;           ///< keep an item selected
inline constexpr uint32_t IDC_TREE_CONTEXT_SELECTS = 0x10000;  ///< a context menu selects first

/// The notification code of the WM_COMMAND that the tree view sends itself when a context menu
/// selected its item first; IDC_TreeView answers it with a select event.
inline constexpr WORD IDC_TREE_NOTIFY_CONTEXT_SELECT = 3;

/// An item pointer as the convenience operations hand it out; null names no item (the root).
using IDC_TreeItemHandle = void*;

/// One item of a tree view. The native item's parameter is the address of `selected`.
struct IDC_TreeItem {
  bool selected = false;
  PString text;
  IDC_KeyPair key;
  /// Stored, not shown; the reference must outlive the item.
  const IDC_ImageRef* image = nullptr;
  /// Stored, not shown.
  HFONT font = nullptr;
  /// Context menu of this item; null: the common item menu.
  IDC_Menu* menu = nullptr;
  /// The item in the native window while it exists.
  HTREEITEM native = nullptr;
};

/// The item tree: the root list holds the top-level items.
using IDC_TreeItems = PTree<IDC_TreeItem>;

/// The data record of a tree view: the items (from a private pool with 4096-byte puddles), the
/// current item, the selection record, the font and the context menus.
struct IDC_TreeViewData {
  using Position = IDC_TreeItems::Position;

  /// Creates the pool; leaves through the allocator's out-of-memory exit when it cannot.
  explicit IDC_TreeViewData(IDC_GuiInterface* owner);
  /// Frees every item, then the pool.
  ~IDC_TreeViewData();
  IDC_TreeViewData(const IDC_TreeViewData&) = delete;
  IDC_TreeViewData& operator=(const IDC_TreeViewData&) = delete;

  Pool* pool;
  /// Allocates from the pool: item nodes and item texts.
  Allocator allocator;
  IDC_TreeItems tree;
  /// The selected item, null for none.
  Position current = nullptr;
  IDC_GuiInterface* owner;
  IDC_Selection selection{-1, nullptr, nullptr, 0, false};
  HFONT font = nullptr;
  /// Context menu of items without their own menu.
  IDC_Menu* itemMenu = nullptr;
  /// Context menu outside the items.
  IDC_Menu* backgroundMenu = nullptr;
  /// The menu chosen by the last right click.
  IDC_Menu* contextMenu = nullptr;
  /// The item under the last right click, null for none.
  Position contextItem = nullptr;
  /// Client coordinates of the last right click.
  IDC_Point contextPoint;
  /// Answered for the context key when no item was hit.
  IDC_KeyPair noKey;
};

/// The native tree view: window, item tree, selection and the right click.
class IDC_Win32TreeViewGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  using Position = IDC_TreeItems::Position;

  /// Padding 2 wide and 0 high, no flags, no painter, gap 4, measure word 3, an empty tree.
  IDC_Win32TreeViewGuiInterface();
  /// Clears the item tree (observers told), then frees the data record with its pool.
  ~IDC_Win32TreeViewGuiInterface() override;

  /// The empty text measured with the tree's font under the size hints (the measure word as the
  /// preferred mode's line factor), plus padding, a scroll bar's width and the frame.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle of the font wish (none for null); true. An existing window keeps its
  /// font.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// Record {-1, null}: only applies the selection. Otherwise the item with the record's key
  /// (pre-order; none: false, nothing changes) becomes the current, marked item when the
  /// record's state is true; the selection is applied and pushed to the window without a select
  /// event. True.
  bool SetSelection(const IDC_Selection& selection) override;
  /// Key pair and mark of the current item ({-1, null}, false without one). Valid until the next
  /// call.
  const IDC_Selection* GetSelection() override;
  /// Creates the "SysTreeView32" window (id 999) and fills it from the tree in pre-order; null,
  /// with the tree unchanged, when it cannot be made.
  HWND CreateNative(HWND parent) override;
  /// WM_CONTEXTMENU: hit-tests the click, picks the context item and menu; true for it, the
  /// base's answer for other messages.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// TVN_SELCHANGED: the newly selected item becomes current. True for it, false otherwise.
  bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// Deletes every native item (without select events), leaves no current item (its observer
  /// told) and empties the tree.
  void Clear();
  /// SetSelection of {-1, null}: applies the selection only.
  bool SelectAll(bool state);
  /// SetSelection of the item with the key pair's key; false when none has it.
  bool SelectKey(const IDC_KeyPair& key, bool state);
  /// The index-th top-level item becomes current and marked; a negative index (or one past the
  /// last item) leaves no current item. The window follows without a select event.
  void SelectTopLevel(int32_t index);
  bool IsEmpty();
  int32_t GetTopLevelCount();
  /// The common context menu of items without their own menu (null: none).
  void SetItemMenu(IDC_Menu* menu);
  /// The context menu outside the items (null: none).
  void SetBackgroundMenu(IDC_Menu* menu);
  /// The key pair of the last right click's item, {-1, null} when it hit no item.
  const IDC_KeyPair* GetContextKey();
  /// The menu the last right click chose (null: none).
  IDC_Menu* GetContextMenu();
  /// Builds the menu and tracks it at the last right click; true when an entry was chosen, false
  /// for a null menu.
  bool TrackPopupMenu(IDC_Menu* menu);

  IDC_TreeViewData* treeData() const { return static_cast<IDC_TreeViewData*>(data); }
  /// The notification suppression counter: while non-zero no select event is raised.
  uint8_t suppressed() const { return suppress_; }

  uint32_t flags = 0;
  /// Measures the empty item when set.
  IDC_ItemPainter* painter = nullptr;
  int32_t painterGap = 4;
  /// The line factor of the preferred size.
  int16_t measureWord = 3;

 protected:
  /// The item operations that the binding class exposes (see IDC_TreeViewGuiInterface).
  IDC_ItemPosition TreeInsertItem(const IDC_ItemPosition& parent, const IDC_ItemPosition& before,
                                  const IDC_ItemRecord& record);
  bool TreeRemoveItems(const IDC_ItemPosition& position, int32_t count);
  IDC_ItemPosition TreeGetItemPosition(const IDC_ItemPosition& position);
  IDC_ItemPosition TreeChildAt(const IDC_ItemPosition& parent, int32_t index);
  IDC_ItemPosition TreeNextSibling(const IDC_ItemPosition& position);
  IDC_ItemPosition TreeParentOf(const IDC_ItemPosition& position);
  IDC_ItemPosition TreeSelectedItem();
  int32_t TreeChildCount(const IDC_ItemPosition& position);
  const IDC_KeyPair* TreeItemKey(const IDC_ItemPosition& position);

  /// The item a position names: its item pointer, else the first item in pre-order with its key
  /// (-1: none); null for none (the root).
  Position Resolve(const IDC_ItemPosition& position);
  /// The item whose `selected` field the native parameter points at; null when none.
  Position ItemOfParam(LPARAM param);
  /// Moves the current item to `to` (null: none): the old one is unmarked, the new one marked,
  /// each observer told before its mark is stored.
  void MoveCurrentTo(Position to);
  /// With flag 0x8000 a missing or unmarked current item gives way to the first top-level item;
  /// then, with a window and a marked current item, it is selected in the window.
  void ApplySelection();
  /// TVM_SELECTITEM of the current item (null: none) with notifications suppressed.
  void PushSelection();

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  bool HandleContextMenu(LPARAM lParam);
  HTREEITEM InsertNative(Position item);

  uint8_t suppress_ = 0;
};

/// The tree view's callbacks and item operations.
class IDC_TreeViewGuiInterface : public IDC_Win32TreeViewGuiInterface {
 public:
  /// Preferred width of 6 characters.
  IDC_TreeViewGuiInterface();

  /// The gadget core's ChildAt stays reachable beside the item operation of the same name.
  using IDC_Win32TreeViewGuiInterface::ChildAt;

  /// Calls the select callback; its answer.
  virtual bool RaiseSelect(const IDC_Event* event);
  /// Calls the context callback; when it answers false the context menu chosen at the right
  /// click is shown (none: nothing) and whether an entry was chosen is answered.
  virtual bool RaiseContext(const IDC_Event* event);
  /// Inserts a child of the parent (no item: the top level) before the item `before` names (at
  /// the end when it names none among the parent's children); its position.
  virtual IDC_ItemPosition InsertItem(const IDC_ItemPosition& parent, const IDC_ItemPosition& before,
                                      const IDC_ItemRecord& record) = 0;
  /// {-1, -1, null}.
  virtual IDC_ItemPosition RootItem() = 0;
  /// Removes count items from the named one on (fewer at the end of its siblings); false when
  /// the position names no item.
  virtual bool RemoveItems(const IDC_ItemPosition& position, int32_t count) = 0;
  /// {index among its siblings, key, null}; {-1, -1, null} when there is no item.
  virtual IDC_ItemPosition GetItemPosition(const IDC_ItemPosition& position) = 0;
  /// The index-th child of the parent (no item: the top level); item pointer null when none.
  virtual IDC_ItemPosition ChildAt(const IDC_ItemPosition& parent, int32_t index) = 0;
  /// The following sibling; item pointer null at the end or for no item.
  virtual IDC_ItemPosition NextSibling(const IDC_ItemPosition& position) = 0;
  /// The parent; item pointer null for a top-level item or no item.
  virtual IDC_ItemPosition ParentOf(const IDC_ItemPosition& position) = 0;
  /// The current item; item pointer null when none.
  virtual IDC_ItemPosition SelectedItem() = 0;
  /// The number of children (no item: of the top level).
  virtual int32_t ChildCount(const IDC_ItemPosition& position) = 0;
  /// The item's key pair; {-1, null} for no item.
  virtual const IDC_KeyPair* ItemKey(const IDC_ItemPosition& position) = 0;

  /// RaiseSelect with the selection's key.
  bool NotifySelection();
  /// A new item at the end of the top level.
  IDC_TreeItemHandle InsertItem(const char* text, const IDC_KeyPair& key);
  /// A new last child of the parent (null: the top level).
  IDC_TreeItemHandle AddItem(IDC_TreeItemHandle parent, const char* text, const IDC_KeyPair& key);
  /// The index-th child of the parent (null: the top level); null when none.
  IDC_TreeItemHandle GetChildItem(IDC_TreeItemHandle parent, int32_t index);
  /// The following sibling; null at the end.
  IDC_TreeItemHandle GetNextItem(IDC_TreeItemHandle item);
  /// The parent; null for a top-level item.
  IDC_TreeItemHandle GetParentItem(IDC_TreeItemHandle item);
  int32_t GetChildCount(IDC_TreeItemHandle item);
  /// The item's key pair ({-1, null} for null).
  const IDC_KeyPair* GetItemData(IDC_TreeItemHandle item);
  /// The current item; null when none.
  IDC_TreeItemHandle GetSelectedItem();

  IDC_Callback select;
  IDC_Callback context;
};

/// Binds the item operations to the wrapper.
class IDC_TreeViewBinding : public IDC_TreeViewGuiInterface {
 public:
  using IDC_TreeViewGuiInterface::ChildAt;
  using IDC_TreeViewGuiInterface::InsertItem;

  IDC_ItemPosition InsertItem(const IDC_ItemPosition& parent, const IDC_ItemPosition& before,
                              const IDC_ItemRecord& record) override;
  IDC_ItemPosition RootItem() override;
  bool RemoveItems(const IDC_ItemPosition& position, int32_t count) override;
  IDC_ItemPosition GetItemPosition(const IDC_ItemPosition& position) override;
  IDC_ItemPosition ChildAt(const IDC_ItemPosition& parent, int32_t index) override;
  IDC_ItemPosition NextSibling(const IDC_ItemPosition& position) override;
  IDC_ItemPosition ParentOf(const IDC_ItemPosition& position) override;
  IDC_ItemPosition SelectedItem() override;
  int32_t ChildCount(const IDC_ItemPosition& position) override;
  const IDC_KeyPair* ItemKey(const IDC_ItemPosition& position) override;
};

/// The tree view the application builds and derives from.
class IDC_TreeView : public IDC_TreeViewBinding {
 public:
  IDC_TreeView();
  /// Added to the parent through its AddChild.
  explicit IDC_TreeView(IDC_GuiInterface* parent);
  IDC_TreeView(IDC_GuiInterface* parent, IDC_Callback select);

  /// The wrapper's handling; then WM_CONTEXTMENU raises the context event {-1, tree view, 0} and
  /// the tree view's own context-select notice the select event.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The wrapper's handling; a selection change of the user raises the select event {key of the
  /// selected item (-1 for none), tree view, 0}.
  bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

#endif  // VEXA_GUI_TREEVIEW_H

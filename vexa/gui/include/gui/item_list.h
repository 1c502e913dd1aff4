// item_list.h — the item model behind list boxes, combo boxes and tab controls.
//
// A list-like control keeps its items in a model of its own and mirrors it into the native
// window, which is only a view: the items, their keys, their selected states and the current
// item survive the window and rebuild it. Callers describe an item with an IDC_ItemRecord and
// name one with an IDC_ItemPosition; the item list answers lookups by key or by index, keeps the
// selected states (telling each item's observer before its state changes) and fills the
// selection record that GetSelection hands out. Nothing here talks to a window.
#ifndef VEXA_GUI_ITEM_LIST_H
#define VEXA_GUI_ITEM_LIST_H

#include <cstdint>

#include "base/plist.h"
#include "base/pstring.h"
#include "base/pvector.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "win32/types.h"

/// The description of an item that callers pass in. Every field left null (or the key pair left
/// {-1, null}) leaves the item's value unchanged.
struct IDC_ItemRecord {
  const char* text = nullptr;
  /// Not used by the list box, the combo box and the tab control (menus read it).
  const char* statusText = nullptr;
  /// The item keeps the pointer: the reference must outlive the item.
  const IDC_ImageRef* image = nullptr;
  /// The handle it points to is copied.
  const HFONT* font = nullptr;
  IDC_Menu* menu = nullptr;
  int32_t key = -1;
  IDC_StateObserver* observer = nullptr;
};

/// Names an item: by key when the key is not -1, else by index (-1 = the end).
struct IDC_ItemPosition {
  int32_t index = -1;
  int32_t key = -1;
  /// Not read by the lookups.
  void* node = nullptr;
};

/// One item of an item list.
struct IDC_ItemNode {
  bool selected = false;
  PString text;
  int32_t key = -1;
  IDC_StateObserver* observer = nullptr;
  const IDC_ImageRef* image = nullptr;
  HFONT font = nullptr;
  IDC_Menu* menu = nullptr;
};

/// The data record of a list-like control: its items, the current item, the selection record,
/// fonts and context menus.
class IDC_ItemList {
 public:
  /// Nodes come from a private pool with 4096-byte puddles; texts from the default allocator.
  using Items = PList<IDC_ItemNode, PrivatePoolNodes>;
  using Position = Items::Position;

  IDC_ItemList();
  /// Frees every item without telling observers (the control clears its items first).
  ~IDC_ItemList();
  IDC_ItemList(const IDC_ItemList&) = delete;
  IDC_ItemList& operator=(const IDC_ItemList&) = delete;

  Items items;
  /// The current item, or End().
  Position current;
  /// The keys of the selected items as GetSelection last reported them; grows, never shrinks.
  PVector<int32_t> selectedKeys;
  /// The record that GetSelection returns.
  IDC_Selection selection{-1, nullptr, nullptr, 0, false};
  /// Font for items without their own font, and for the native window; null = the default.
  HFONT listFont = nullptr;
  /// Context menu for items without their own menu.
  IDC_Menu* defaultItemMenu = nullptr;
  /// Context menu for a click below the items.
  IDC_Menu* backgroundMenu = nullptr;
  /// The menu chosen by the last context-menu message.
  IDC_Menu* contextMenu = nullptr;
  /// The item under the last context-menu click, or End() for the background.
  Position contextItem;
  /// Client coordinates of the last context-menu click.
  IDC_Point contextPoint;
  /// The key pair reported for the background.
  int32_t backgroundKey = -1;
  IDC_StateObserver* backgroundObserver = nullptr;

  Position Begin() { return items.Begin(); }
  Position End() { return items.End(); }
  static bool IsEnd(Position pos) { return Items::IsEnd(pos); }
  /// The item at a position that is not the end.
  static IDC_ItemNode& Node(Position pos) { return Items::Value(pos); }
  bool IsEmpty() const { return items.IsEmpty(); }
  uint32_t Count() { return items.Count(); }

  /// The item a position names: the first item whose key equals the position's key when that is
  /// not -1 (End() when none has it); else End() for index -1; else the item at the index (an
  /// index past the last item, or below -1, gives End()).
  Position Find(const IDC_ItemPosition& position);
  /// The first item whose key equals key, or End().
  Position FindKey(int32_t key);
  /// The item at index, or End() when the index is negative or past the last item.
  Position AtIndex(int32_t index);
  /// The 0-based index of an item; -1 for End().
  int32_t IndexOf(Position pos);

  /// Inserts a new item before pos (at the end for End()) and fills it from the record; returns
  /// the new item.
  Position InsertBefore(Position pos, const IDC_ItemRecord& record);
  /// Appends a new item filled from the record.
  Position Append(const IDC_ItemRecord& record) { return InsertBefore(End(), record); }
  /// Overwrites the item's values with the record's given fields.
  static void Apply(IDC_ItemNode& node, const IDC_ItemRecord& record);

  /// Sets an item's selected state: false when it already had that state; otherwise the observer
  /// (if any) is told first, the state is stored and the answer is true.
  static bool SetSelected(IDC_ItemNode& node, bool state);
  /// Moves the current item to `to`: nothing when it is already current; a selected current item
  /// is set not selected; a real `to` becomes current and selected; End() leaves no current item.
  void MoveCurrentTo(Position to);
  /// Sets every item not selected (observers told); true when any state changed.
  bool DeselectAll();

  /// Unlinks and frees the item at pos (not the end): it stops being current (current becomes
  /// End()) and is set not selected first. Returns the item behind it.
  Position Remove(Position pos);
  /// Makes current End(), sets every item not selected and frees every item.
  void Clear();

  /// Fills the selection record: the keys of the selected items in list order (at least one
  /// entry: a list without selected items reports one key -1), and key, observer and state of
  /// the current item (-1, null, false without one). Returns the record.
  const IDC_Selection* FillSelection();
};

#endif  // VEXA_GUI_ITEM_LIST_H

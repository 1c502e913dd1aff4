// item_operations.h — the item operations that the list box, the combo box and the tab control
// share: four virtual ones over the control's item list, and the shortcuts built on them (add,
// remove, change one field, look keys and indexes up); and the one item layer that implements the
// four for all three controls.
//
// The item layer keeps the model first: every change goes to the control's item list and is then
// mirrored in its window, if it has one, through the control's message table (IDC_ItemMessages:
// one constant table per control, the only place where LB_, CB_ and TCM_ messages differ).
#ifndef VEXA_GUI_ITEM_OPERATIONS_H
#define VEXA_GUI_ITEM_OPERATIONS_H

#include <cstdint>

#include "gui/button.h"
#include "gui/item_list.h"
#include "win32/types.h"
#include "win32/user.h"

/// How one control's window mirrors its item list.
struct IDC_ItemMessages {
  /// Puts the node into the window as row `index` (a new row); `append` when the row goes at the
  /// end.
  void (*insertRow)(HWND window, WPARAM index, IDC_ItemNode& node, bool append);
  /// Shows the new values of the node at row `index` (a row that stays); null: the window is
  /// repainted, which redraws an owner-drawn row from the model (the native text stays).
  void (*updateRow)(HWND window, WPARAM index, IDC_ItemNode& node);
  /// Takes the row at wParam out (LB_DELETESTRING, CB_DELETESTRING, TCM_DELETEITEM).
  UINT deleteRow;
  /// Takes every row out (LB_RESETCONTENT, CB_RESETCONTENT, TCM_DELETEALLITEMS).
  UINT deleteAll;
  /// What removing answers: whether the current item was among the removed ones (true), or
  /// simply true whenever the position named an item (false).
  bool removeAnswersCurrent;
};

/// The text a string control shows for an item: the control needs a string even for an item
/// without text.
inline const char* IDC_NativeItemText(const IDC_ItemNode& node) {
  const char* text = node.text.text();
  return text != nullptr ? text : "";
}

/// insertRow of a string control (list box, combo box): the item's text goes in with kInsert at
/// the index, or with kAdd at the end, and the row the window answers is tied to the node with
/// kSetData (a row the window refuses, answered negative, gets nothing).
template <UINT kInsert, UINT kAdd, UINT kSetData>
void IDC_InsertStringRow(HWND window, WPARAM index, IDC_ItemNode& node, bool append) {
  const LPARAM text = reinterpret_cast<LPARAM>(IDC_NativeItemText(node));
  const LRESULT row = append ? SendMessageA(window, kAdd, 0, text) : SendMessageA(window, kInsert, index, text);
  if (row >= 0) SendMessageA(window, kSetData, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&node));
}

/// The item layer of a control's Win32 wrapper (a base of Control, which names it a friend).
/// Control gives itemList(), window(), EnsureSelection(bool push) and a static table
/// kItemMessages. The layer changes the model first and mirrors the change in the window when
/// there is one; after an insert, a set, or a removal that took the current item, the control
/// ensures its selection and pushes it to the window.
template <class Control>
class IDC_ItemLayer {
 protected:
  /// Puts every item of the model into a new window, in order.
  void ItemFill() {
    IDC_ItemList* list = self().itemList();
    WPARAM index = 0;
    for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ, ++index) {
      Control::kItemMessages.insertRow(self().window(), index, IDC_ItemList::Node(pos), true);
    }
  }

  /// A new item before the named one (at the end for the end). True.
  bool ItemInsert(const IDC_ItemPosition& position, const IDC_ItemRecord& record) {
    IDC_ItemList* list = self().itemList();
    IDC_ItemList::Position pos = list->InsertBefore(list->Find(position), record);
    if (self().window() != nullptr) {
      Control::kItemMessages.insertRow(self().window(), static_cast<WPARAM>(list->IndexOf(pos)),
                                       IDC_ItemList::Node(pos), false);
      self().EnsureSelection(true);
    }
    return true;
  }

  /// Overwrites the record's fields of the named item; a position naming none appends a new item
  /// that takes the record's values before it reaches the window. True.
  bool ItemSet(const IDC_ItemPosition& position, const IDC_ItemRecord& record) {
    IDC_ItemList* list = self().itemList();
    HWND window = self().window();
    IDC_ItemList::Position pos = list->Find(position);
    if (IDC_ItemList::IsEnd(pos)) {
      pos = list->Append(record);
      if (window != nullptr) {
        Control::kItemMessages.insertRow(window, static_cast<WPARAM>(list->IndexOf(pos)), IDC_ItemList::Node(pos), true);
      }
    } else {
      IDC_ItemNode& node = IDC_ItemList::Node(pos);
      IDC_ItemList::Apply(node, record);
      if (window != nullptr) {
        if (Control::kItemMessages.updateRow != nullptr) {
          Control::kItemMessages.updateRow(window, static_cast<WPARAM>(list->IndexOf(pos)), node);
        } else {
          InvalidateRect(window, nullptr, FALSE);
        }
      }
    }
    if (window != nullptr) self().EnsureSelection(true);
    return true;
  }

  /// Removes up to count items from the named one on. False when the position names none;
  /// otherwise what the table's removeAnswersCurrent says.
  bool ItemRemove(const IDC_ItemPosition& position, int32_t count) {
    IDC_ItemList* list = self().itemList();
    IDC_ItemList::Position pos = list->Find(position);
    if (IDC_ItemList::IsEnd(pos)) return false;
    const WPARAM index = static_cast<WPARAM>(list->IndexOf(pos));
    bool removedCurrent = false;
    for (int32_t i = 0; i < count && !IDC_ItemList::IsEnd(pos); ++i) {
      if (self().window() != nullptr) SendMessageA(self().window(), Control::kItemMessages.deleteRow, index, 0);
      removedCurrent |= pos == list->current;
      pos = list->Remove(pos);
    }
    if (removedCurrent && self().window() != nullptr) self().EnsureSelection(true);
    return Control::kItemMessages.removeAnswersCurrent ? removedCurrent : true;
  }

  /// {index, key, null} of the named item, {-1, -1, null} when there is none.
  IDC_ItemPosition ItemPositionOf(const IDC_ItemPosition& position) {
    IDC_ItemList* list = self().itemList();
    IDC_ItemList::Position pos = list->Find(position);
    if (IDC_ItemList::IsEnd(pos)) return IDC_ItemPosition{-1, -1, nullptr};
    return IDC_ItemPosition{list->IndexOf(pos), IDC_ItemList::Node(pos).key, nullptr};
  }

  /// Empties the window, then the model (observers told).
  void ItemClear() {
    if (self().window() != nullptr) SendMessageA(self().window(), Control::kItemMessages.deleteAll, 0, 0);
    self().itemList()->Clear();
  }

 private:
  Control& self() { return static_cast<Control&>(*this); }
};

/// Layered over the control's Win32 wrapper (Base) in the control's abstract interface.
template <class Base>
class IDC_ItemOperations : public Base {
 public:
  using Base::Base;

  // The four operations, bound to the wrapper's item layer (IDC_ItemLayer below).
  /// Inserts a new item before the named one (at the end for the end). True.
  virtual bool InsertItem(const IDC_ItemPosition& position, const IDC_ItemRecord& record) {
    return this->ItemInsert(position, record);
  }
  /// Overwrites the given fields of the named item; a position naming no item appends one.
  virtual bool SetItem(const IDC_ItemPosition& position, const IDC_ItemRecord& record) {
    return this->ItemSet(position, record);
  }
  /// Removes up to count items from the named one on (the control's table says what it answers).
  virtual bool RemoveItems(const IDC_ItemPosition& position, int32_t count) {
    return this->ItemRemove(position, count);
  }
  /// {index, key, null} of the named item, {-1, -1, null} when there is none.
  virtual IDC_ItemPosition GetItemPosition(const IDC_ItemPosition& position) {
    return this->ItemPositionOf(position);
  }

  bool RemoveByKey(const IDC_KeyPair& key, int32_t count) { return RemoveItems(ByKey(key), count); }
  bool RemoveAt(int32_t index, int32_t count) { return RemoveItems(IDC_ItemPosition{index, -1, nullptr}, count); }
  /// The item keeps the image reference: it must outlive the item.
  bool SetItemImage(const IDC_KeyPair& key, const IDC_ImageRef* image) {
    IDC_ItemRecord record;
    record.image = image;
    return SetItem(ByKey(key), record);
  }
  bool SetItemText(const IDC_KeyPair& key, const char* text) {
    IDC_ItemRecord record;
    record.text = text;
    return SetItem(ByKey(key), record);
  }
  /// The key of the item at index, -1 when there is none.
  int32_t KeyAt(int32_t index) { return GetItemPosition(IDC_ItemPosition{index, -1, nullptr}).key; }
  /// The index of the item with the key, -1 when there is none.
  int32_t IndexOfKey(const IDC_KeyPair& key) { return GetItemPosition(ByKey(key)).index; }

 protected:
  static IDC_ItemPosition ByKey(const IDC_KeyPair& key) { return IDC_ItemPosition{-1, key.key, nullptr}; }
  /// A new item at the end with the text, key, image and font given (null: none).
  bool AddEntry(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image, const HFONT* font) {
    IDC_ItemRecord record;
    record.text = text;
    record.image = image;
    record.font = font;
    record.key = key.key;
    record.observer = key.observer;
    return InsertItem(IDC_ItemPosition{}, record);
  }
  bool SetEntryFont(const IDC_KeyPair& key, const HFONT* font) {
    IDC_ItemRecord record;
    record.font = font;
    return SetItem(ByKey(key), record);
  }
};

#endif  // VEXA_GUI_ITEM_OPERATIONS_H

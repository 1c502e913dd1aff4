// item_operations.h — the item operations that the list box, the combo box and the tab control
// share: four abstract ones that each control's binding implements over its item list, and the
// shortcuts built on them (add, remove, change one field, look keys and indexes up).
#ifndef VEXA_GUI_ITEM_OPERATIONS_H
#define VEXA_GUI_ITEM_OPERATIONS_H

#include <cstdint>

#include "gui/button.h"
#include "gui/item_list.h"
#include "win32/types.h"

/// Layered over the control's Win32 wrapper (Base) in the control's abstract interface.
template <class Base>
class IDC_ItemOperations : public Base {
 public:
  using Base::Base;

  /// Inserts a new item before the named one (at the end for the end). True.
  virtual bool InsertItem(const IDC_ItemPosition& position, const IDC_ItemRecord& record) = 0;
  /// Overwrites the given fields of the named item; a position naming no item appends one.
  virtual bool SetItem(const IDC_ItemPosition& position, const IDC_ItemRecord& record) = 0;
  /// Removes up to count items from the named one on.
  virtual bool RemoveItems(const IDC_ItemPosition& position, int32_t count) = 0;
  /// {index, key, null} of the named item, {-1, -1, null} when there is none.
  virtual IDC_ItemPosition GetItemPosition(const IDC_ItemPosition& position) = 0;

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

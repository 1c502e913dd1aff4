// item_list.cpp — the item model of list boxes, combo boxes and tab controls.
//
// Lookups, insertion, removal and the selected states of the items. Every state change goes
// through SetSelected so that an item's observer hears of it before the value is stored; the
// controls push the resulting states into their windows themselves.
#include "gui/item_list.h"

#include "gui/button.h"

IDC_ItemList::IDC_ItemList() : items(DefaultAllocator), current(items.End()), contextItem(items.End()) {}

IDC_ItemList::~IDC_ItemList() = default;

IDC_ItemList::Position IDC_ItemList::Find(const IDC_ItemPosition& position) {
  if (position.key != -1) return FindKey(position.key);
  if (position.index == -1) return End();
  return AtIndex(position.index);
}

IDC_ItemList::Position IDC_ItemList::FindKey(int32_t key) {
  Position pos = Begin();
  while (!IsEnd(pos) && Node(pos).key != key) pos = pos->succ;
  return pos;
}

IDC_ItemList::Position IDC_ItemList::AtIndex(int32_t index) {
  if (index < 0) return End();
  Position pos = Begin();
  // Walk no further than the end: an index past the last item names the end.
  for (int32_t i = 0; i < index && !IsEnd(pos); ++i) pos = pos->succ;
  return pos;
}

int32_t IDC_ItemList::IndexOf(Position pos) {
  if (IsEnd(pos)) return -1;
  int32_t index = 0;
  for (Position p = Begin(); p != pos; p = p->succ) {
    assert(!IsEnd(p) && "position does not belong to this item list");
    ++index;
  }
  return index;
}

IDC_ItemList::Position IDC_ItemList::InsertBefore(Position pos, const IDC_ItemRecord& record) {
  Position fresh = items.LinkBefore(pos, items.NewNode());
  Apply(Node(fresh), record);
  return fresh;
}

void IDC_ItemList::Apply(IDC_ItemNode& node, const IDC_ItemRecord& record) {
  if (record.text != nullptr) node.text.Assign(record.text);
  if (record.image != nullptr) node.image = record.image;
  if (record.font != nullptr) node.font = *record.font;
  if (record.menu != nullptr) node.menu = record.menu;
  if (record.key != -1 || record.observer != nullptr) {
    node.key = record.key;
    node.observer = record.observer;
  }
}

bool IDC_ItemList::SetSelected(IDC_ItemNode& node, bool state) {
  if (node.selected == state) return false;
  if (node.observer != nullptr) {
    bool told = state;
    node.observer->StateChanging(&told);
  }
  node.selected = state;
  return true;
}

void IDC_ItemList::MoveCurrentTo(Position to) {
  if (current == to) return;
  if (!IsEnd(current) && Node(current).selected) SetSelected(Node(current), false);
  current = to;
  if (!IsEnd(to)) SetSelected(Node(to), true);
}

bool IDC_ItemList::DeselectAll() {
  bool changed = false;
  for (Position pos = Begin(); !IsEnd(pos); pos = pos->succ) changed |= SetSelected(Node(pos), false);
  return changed;
}

IDC_ItemList::Position IDC_ItemList::Remove(Position pos) {
  assert(!IsEnd(pos) && "the end is not an item");
  if (current == pos) current = End();
  if (contextItem == pos) contextItem = End();
  SetSelected(Node(pos), false);
  return items.EraseN(pos, 1);
}

void IDC_ItemList::Clear() {
  current = End();
  contextItem = End();
  DeselectAll();
  items.Clear();
  // Clear re-initialises the header, so the end position is the same sentinel again.
  current = End();
  contextItem = End();
}

const IDC_Selection* IDC_ItemList::FillSelection() {
  uint32_t count = 0;
  for (Position pos = Begin(); !IsEnd(pos); pos = pos->succ) count += Node(pos).selected ? 1 : 0;
  if (count == 0) count = 1;
  if (selectedKeys.count() < count) selectedKeys.InsertDefault(selectedKeys.count(), count - selectedKeys.count());
  selectedKeys[0] = -1;
  uint32_t i = 0;
  for (Position pos = Begin(); !IsEnd(pos); pos = pos->succ) {
    if (Node(pos).selected) selectedKeys[i++] = Node(pos).key;
  }
  selection.keys = selectedKeys.data();
  selection.count = static_cast<int32_t>(count);
  if (IsEnd(current)) {
    selection.key = -1;
    selection.observer = nullptr;
    selection.state = false;
  } else {
    selection.key = Node(current).key;
    selection.observer = Node(current).observer;
    selection.state = Node(current).selected;
  }
  return &selection;
}

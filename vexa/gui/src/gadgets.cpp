// gadgets.cpp — the ready-made menu items: separator, command item and submenu.
//
// Each constructor finishes its own state (callback, key, label) before it hands the item to its
// parent menu, so a menu that is rebuilt while items are being added never sees a half-made
// entry. A submenu keeps its items in a list of its own and uses the native item's submenu
// algorithm to build them into a child level of the menu being built.
#include "gui/gadgets.h"

#include <cassert>

#include "gui/item_list.h"

// ---------------------------------------------------------------------------------------------
// IDC_MenuSeparator
// ---------------------------------------------------------------------------------------------

IDC_MenuSeparator::IDC_MenuSeparator() { set_flags(flags() | IDC_MENU_SEPARATOR); }

IDC_MenuSeparator::IDC_MenuSeparator(IDC_MenuItem* parent) : IDC_MenuSeparator() {
  if (parent != nullptr) parent->AddItem(this);
}

// ---------------------------------------------------------------------------------------------
// IDC_CommandMenuItem
// ---------------------------------------------------------------------------------------------

IDC_CommandMenuItem::IDC_CommandMenuItem() = default;

IDC_CommandMenuItem::IDC_CommandMenuItem(IDC_MenuItem* parent, const char* text)
    : IDC_CommandMenuItem(parent, text, IDC_Callback{}, IDC_KeyPair{}) {}

IDC_CommandMenuItem::IDC_CommandMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback)
    : IDC_CommandMenuItem(parent, text, callback, IDC_KeyPair{}) {}

IDC_CommandMenuItem::IDC_CommandMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback,
                                         const IDC_KeyPair& key)
    : callback_(callback) {
  SetKey(key);
  if (text != nullptr) label().SetText(text);
  if (parent != nullptr) parent->AddItem(this);
}

bool IDC_CommandMenuItem::OnCommand() {
  IDC_NativeMenuItem::OnCommand();
  IDC_Event event{key().key, IDC_MenuEventSource(this), 0};
  return RaiseCommand(&event);
}

bool IDC_CommandMenuItem::RaiseCommand(const IDC_Event* event) { return callback_.Raise(event); }

void IDC_CommandMenuItem::SetKey(const IDC_KeyPair& key) {
  IDC_ItemRecord record;
  record.key = key.key;
  record.observer = key.observer;
  ApplyItemRecord(&record);
}

void IDC_CommandMenuItem::SetStatusText(const char* text) {
  IDC_ItemRecord record;
  record.statusText = text;
  ApplyItemRecord(&record);
}

// ---------------------------------------------------------------------------------------------
// IDC_SubMenu
// ---------------------------------------------------------------------------------------------

IDC_SubMenu::IDC_SubMenu() : items_(DefaultAllocator) {}

IDC_SubMenu::IDC_SubMenu(IDC_MenuItem* parent) : IDC_SubMenu(parent, nullptr, IDC_Callback{}) {}

IDC_SubMenu::IDC_SubMenu(IDC_MenuItem* parent, const char* text) : IDC_SubMenu(parent, text, IDC_Callback{}) {}

IDC_SubMenu::IDC_SubMenu(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback)
    : IDC_CommandMenuItem(nullptr, text, callback), items_(DefaultAllocator) {
  // Joined here rather than by the command item's constructor, so that the parent adopts a
  // submenu whose own list already exists.
  if (parent != nullptr) parent->AddItem(this);
}

IDC_SubMenu::~IDC_SubMenu() {
  // Items outlive their submenu as plain objects; they must not call back into it.
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    IDC_MenuItemList::Value(p)->set_parent(nullptr);
  }
}

IDC_MenuPosition IDC_SubMenu::NextItem(IDC_MenuPosition position) {
  IDC_MenuPosition next = position == nullptr ? items_.Begin() : position->succ;
  return (next == nullptr || IDC_MenuItemList::IsEnd(next)) ? nullptr : next;
}

IDC_MenuItem* IDC_SubMenu::ItemAt(IDC_MenuPosition position) {
  if (position == nullptr || IDC_MenuItemList::IsEnd(position)) return nullptr;
  return IDC_MenuItemList::Value(position);
}

IDC_MenuPosition IDC_SubMenu::GetItemEntry(IDC_MenuItem* item) {
  IDC_MenuItemList::Position p = items_.FindValue(item);
  return IDC_MenuItemList::IsEnd(p) ? nullptr : p;
}

bool IDC_SubMenu::AddItem(IDC_MenuItem* item) {
  if (item == nullptr) return false;
  item->set_parent(this);
  items_.Insert(items_.End(), static_cast<IDC_MenuItem*>(item));
  return true;
}

bool IDC_SubMenu::RemoveItem(IDC_MenuItem* item) {
  items_.RemoveValue(item);
  if (item != nullptr && item->parent() == this) item->set_parent(nullptr);
  return true;
}

bool IDC_SubMenu::Append(IDC_NativeMenuBuild* context) { return AppendAsSubMenu(context, items_); }

void IDC_SubMenu::Detach() { DetachSubMenu(items_); }

bool IDC_SubMenu::OnOpen() {
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    if (!IDC_MenuItemList::Value(p)->OnOpen()) return false;
  }
  return true;
}

void IDC_SubMenu::OnClose() {
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    IDC_MenuItemList::Value(p)->OnClose();
  }
}

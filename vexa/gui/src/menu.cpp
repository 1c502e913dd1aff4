// menu.cpp — menu items, menu containers and the native menu builder.
//
// Items know nothing of native menus until a builder appends them: each entry then takes the
// record's next command id and a map node {id, position, item, menu}, through which commands,
// status help and owner-draw requests come back to the item. Positions are counted per menu
// level, separators included, because EnableMenuItem and CheckMenuItem address entries by
// position. Detach destroys the native menu and drops the map, so ids of the next build start at
// 3000 again and never meet a stale node.
#include "gui/menu.h"

#include <cassert>

#include "gui/window.h"
#include "menu_state.h"

// ---------------------------------------------------------------------------------------------
// Event source words
// ---------------------------------------------------------------------------------------------

IDC_GuiInterface* IDC_MenuEventSource(IDC_MenuItem* item) { return reinterpret_cast<IDC_GuiInterface*>(item); }
// Menu events carry the item's address in the source field under a gadget type. The field must be
// turned back here before use, and only for events raised by menu items; a list view event holds a
// real gadget there.
IDC_MenuItem* IDC_MenuItemOfEvent(const IDC_Event& event) { return reinterpret_cast<IDC_MenuItem*>(event.source); }

// ---------------------------------------------------------------------------------------------
// IDC_MenuItem
// ---------------------------------------------------------------------------------------------

IDC_MenuItem::~IDC_MenuItem() {
  // The parent is told from the last destructor, when the derived parts are already gone. A
  // container only unlinks the item, while a build record also takes down the native menu.
  if (parent_ != nullptr) parent_->RemoveItem(this);
}

// Enable and Check report success although a plain item has no state to change.
bool IDC_MenuItem::Enable(bool) { return true; }
bool IDC_MenuItem::Check(bool) { return true; }
IDC_MenuPosition IDC_MenuItem::NextItem(IDC_MenuPosition) { return nullptr; }
IDC_MenuItem* IDC_MenuItem::ItemAt(IDC_MenuPosition) { return nullptr; }
IDC_MenuPosition IDC_MenuItem::GetItemEntry(IDC_MenuItem*) { return nullptr; }
// An item does not know its own place in the list, so it asks its parent to search for it.
IDC_MenuPosition IDC_MenuItem::GetOwnItemEntry() { return parent_ != nullptr ? parent_->GetItemEntry(this) : nullptr; }
// A plain item holds no children, so adding or removing one is refused; containers override both.
bool IDC_MenuItem::AddItem(IDC_MenuItem*) { return false; }
bool IDC_MenuItem::RemoveItem(IDC_MenuItem*) { return false; }
// The request climbs from parent to parent until a build record answers with itself. An item that
// is not bound to a builder gets null.
IDC_MenuItem* IDC_MenuItem::GetMenuBuild() { return parent_ != nullptr ? parent_->GetMenuBuild() : nullptr; }
// An item that adds nothing still returns true, because a container stops its walk at the first
// false.
bool IDC_MenuItem::Append(IDC_NativeMenuBuild*) { return true; }
void IDC_MenuItem::Detach() {}
bool IDC_MenuItem::OnCommand() { return false; }
const char* IDC_MenuItem::GetStatusText() { return nullptr; }
bool IDC_MenuItem::OnOpen() { return true; }
void IDC_MenuItem::OnClose() {}
// Climbs the same way as GetMenuBuild and ends in the build record, which does the work; without a
// parent nothing happens.
void IDC_MenuItem::Rebuild() {
  if (parent_ != nullptr) parent_->Rebuild();
}

// ---------------------------------------------------------------------------------------------
// IDC_NativeMenuItem
// ---------------------------------------------------------------------------------------------

IDC_NativeMenuItem::IDC_NativeMenuItem() : native_(DefaultAllocator->New<IDC_NativeMenuRecord>()) {
  // The record belongs to this item and is freed in its destructor; the owner pointer leads back
  // from it.
  native_->owner = this;
}

IDC_NativeMenuItem::~IDC_NativeMenuItem() {
  // The native menu may still show this entry; its map node stays until the next Detach but no
  // longer leads here, so a late command for it is ignored.
  if (native_->mapNode != nullptr) native_->mapNode->item = nullptr;
  DefaultAllocator->Delete(native_);
}

// The flag is the lasting state and the native entry only follows it. Before the menu is built
// just the flag changes, and the next Append carries it over.
bool IDC_NativeMenuItem::Enable(bool enabled) {
  if (enabled == IsEnabled()) return true;
  if (native_->appended && native_->mapNode != nullptr) {
    // Addressing by position also reaches an entry that opens a submenu, which has no command id.
    // The position must therefore match the native menu exactly.
    EnableMenuItem(native_->mapNode->menu, static_cast<UINT>(native_->mapNode->position),
                   MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
  }
  if (enabled) flags_ &= ~IDC_MENU_DISABLED;
  else flags_ |= IDC_MENU_DISABLED;
  return true;
}

// Follows the same pattern as Enable: nothing to do if the state is unchanged, otherwise the
// native mark first and then the flag.
bool IDC_NativeMenuItem::Check(bool checked) {
  if (checked == IsChecked()) return true;
  if (native_->appended && native_->mapNode != nullptr) {
    CheckMenuItem(native_->mapNode->menu, static_cast<UINT>(native_->mapNode->position),
                  MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
  }
  if (checked) flags_ |= IDC_MENU_CHECKED;
  else flags_ &= ~IDC_MENU_CHECKED;
  return true;
}

// Adds one native entry and records where it went. The submenu case relies on AppendAsSubMenu,
// which fills a child level before it calls this.
bool IDC_NativeMenuItem::Append(IDC_NativeMenuBuild* context) {
  assert(context != nullptr && "an entry is appended to a builder");
  IDC_MenuBuildRecord* record = context->record();
  const char* text = label_.Text();
  UINT flags = MF_STRING;
  // A painter takes precedence over everything else. Without one, an entry with no text becomes a
  // separator even if the separator flag is not set.
  if (label_.painter != nullptr) flags = MF_OWNERDRAW;
  else if ((flags_ & IDC_MENU_SEPARATOR) != 0 || text == nullptr || text[0] == '\0') flags = MF_SEPARATOR;
  if ((flags_ & IDC_MENU_DISABLED) != 0) flags |= MF_GRAYED | MF_DISABLED;
  if ((flags_ & IDC_MENU_CHECKED) != 0) flags |= MF_CHECKED;

  int32_t id = 0;
  UINT_PTR nativeId;
  // A live child level with a menu means this entry is the one that opens it. Windows then takes
  // the popup's handle in place of an id, and the node keeps id 0, which FindId skips.
  IDC_NativeMenuBuild* child = context->childBuilder();
  if (child != nullptr && child->menu() != nullptr) {
    flags |= MF_POPUP;
    nativeId = reinterpret_cast<UINT_PTR>(child->menu());
  } else {
    // Separators use up a number as well: an item, a separator and another item get 3000, 3001 and
    // 3002.
    id = record->nextId++;
    nativeId = static_cast<UINT_PTR>(id);
  }
  // A failed append takes no position and gets no node, so the positions of later entries still
  // match the native menu. The walk goes on.
  if (!AppendMenuA(context->menu(), flags, nativeId, text)) return true;

  // Depth counts from 1 and the arrays from 0.
  int32_t level = context->depth() - 1;
  if ((flags & MF_SEPARATOR) != 0) {
    // A separator gets no node but moves the count on: for "Open", a separator and "Close", the
    // last one has position 2.
    ++record->levelPositions[level];
    return true;
  }
  // The item and the record both keep this node's address, so the map must not move its nodes as
  // it grows.
  IDC_MenuMap::Position pos = record->map.AppendNew();
  IDC_MenuMapNode& node = IDC_MenuMap::Value(pos);
  node.id = id;
  node.position = record->levelPositions[level]++;
  node.item = this;
  // This is the menu that contains the entry, not the popup it opens, because Enable and Check
  // address the entry by its position in here.
  node.menu = context->menu();
  record->levelNodes[level] = &node;
  native_->mapNode = &node;
  native_->appended = true;
  return true;
}

// Only forgets the link. The native menu and the map node are released by the build record, which
// calls this before it destroys them.
void IDC_NativeMenuItem::Detach() {
  native_->appended = false;
  native_->mapNode = nullptr;
}

// Toggling items flip their check flag here. An override that reports the new state has to call
// this first, as IDC_CheckMenuItem does.
bool IDC_NativeMenuItem::OnCommand() {
  if ((flags_ & IDC_MENU_TOGGLES) != 0) flags_ ^= IDC_MENU_CHECKED;
  return false;
}

const char* IDC_NativeMenuItem::GetStatusText() { return native_->statusText.text(); }

// Parts that are null, or a key that is none, leave the present value alone, so a record can
// change a single property. Only a null record gives false.
bool IDC_NativeMenuItem::ApplyNativeItemRecord(const IDC_ItemRecord* record) {
  if (record == nullptr) return false;
  if (record->text != nullptr) label_.SetText(record->text);
  if (record->statusText != nullptr) native_->statusText.Assign(record->statusText);
  IDC_KeyPair key{record->key, record->observer};
  if (!key.IsNone()) key_ = key;
  return true;
}

// Children are appended before the entry itself, because AppendMenuA needs the handle of the popup
// that the entry opens.
bool IDC_NativeMenuItem::AppendAsSubMenu(IDC_NativeMenuBuild* context, IDC_MenuItemList& children) {
  assert(context != nullptr && "a submenu is appended to a builder");
  // Deeper levels than the record can count would write past its per-level arrays.
  if (context->depth() >= IDC_MENU_MAX_DEPTH) return false;
  bool built = true;
  {
    // The constructor makes the popup and registers this level as the context's child, where
    // Append finds it. The level must therefore still exist when the entry is appended below; its
    // destructor then resets the position count for the next submenu at this depth.
    IDC_NativeMenuBuild level(context);
    for (IDC_MenuItemList::Position p = children.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
      if (!IDC_MenuItemList::Value(p)->Append(&level)) {
        built = false;
        break;
      }
    }
    if (built) {
      // The base version is named explicitly, since a virtual call could lead to an override that
      // comes back here. Once attached, the popup is destroyed together with the menu above it.
      built = IDC_NativeMenuItem::Append(context);
    } else if (level.menu() != nullptr) {
      // A popup that was never attached belongs to no other menu, so destroying the top menu would
      // not reach it.
      DestroyMenu(level.menu());
    }
  }
  return built;
}

void IDC_NativeMenuItem::DetachSubMenu(IDC_MenuItemList& children) {
  for (IDC_MenuItemList::Position p = children.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    IDC_MenuItemList::Value(p)->Detach();
  }
  IDC_NativeMenuItem::Detach();
}

// ---------------------------------------------------------------------------------------------
// IDC_MenuContainer and IDC_Menu
// ---------------------------------------------------------------------------------------------

IDC_MenuContainer::IDC_MenuContainer() = default;

// The container does not own its items. It clears their parent so that an item that outlives it
// does not call back into it from its own destructor.
IDC_MenuContainer::~IDC_MenuContainer() {
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    IDC_MenuItemList::Value(p)->set_parent(nullptr);
  }
}

// Null asks for the first entry and is also the answer at the end, so a walk starts and stops with
// null. An empty menu gives null at once.
IDC_MenuPosition IDC_MenuContainer::NextItem(IDC_MenuPosition position) {
  IDC_MenuPosition next = position == nullptr ? items_.Begin() : position->succ;
  return (next == nullptr || IDC_MenuItemList::IsEnd(next)) ? nullptr : next;
}

IDC_MenuItem* IDC_MenuContainer::ItemAt(IDC_MenuPosition position) {
  if (position == nullptr || IDC_MenuItemList::IsEnd(position)) return nullptr;
  return IDC_MenuItemList::Value(position);
}

// The list's end marker is turned into null, so callers need no knowledge of the list.
IDC_MenuPosition IDC_MenuContainer::GetItemEntry(IDC_MenuItem* item) {
  IDC_MenuItemList::Position p = items_.FindValue(item);
  return IDC_MenuItemList::IsEnd(p) ? nullptr : p;
}

// The item must have left its former menu first, as only its parent pointer is replaced here. The
// native menu is not touched; the item shows up with the next build.
bool IDC_MenuContainer::AddItem(IDC_MenuItem* item) {
  assert(item != nullptr && "a menu holds items");
  item->set_parent(this);
  items_.Insert(items_.End(), static_cast<IDC_MenuItem*>(item));
  return true;
}

// The parent is cleared only if it is still this menu, which spares an item that has since joined
// another one. The result is true even if the item was not in the list.
bool IDC_MenuContainer::RemoveItem(IDC_MenuItem* item) {
  items_.RemoveValue(item);
  if (item != nullptr && item->parent() == this) item->set_parent(nullptr);
  return true;
}

// Items go straight into the context's own menu without a new level, so a nested plain container
// shows its entries inline.
bool IDC_MenuContainer::Append(IDC_NativeMenuBuild* context) {
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    if (!IDC_MenuItemList::Value(p)->Append(context)) return false;
  }
  return true;
}

void IDC_MenuContainer::Detach() {
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    IDC_MenuItemList::Value(p)->Detach();
  }
  IDC_MenuItem::Detach();
}

// The first item that returns false ends the walk, and the items after it are not told. OnClose
// has no such stop.
bool IDC_MenuContainer::OnOpen() {
  if (!IDC_MenuItem::OnOpen()) return false;
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    if (!IDC_MenuItemList::Value(p)->OnOpen()) return false;
  }
  return true;
}

void IDC_MenuContainer::OnClose() {
  for (IDC_MenuItemList::Position p = items_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
    IDC_MenuItemList::Value(p)->OnClose();
  }
  IDC_MenuItem::OnClose();
}

IDC_Menu::IDC_Menu() = default;

IDC_Menu::IDC_Menu(IDC_MenuItem* parent) {
  if (parent != nullptr) parent->AddItem(this);
}

IDC_Menu::IDC_Menu(IDC_MenuItem* parent, const IDC_Callback& callback) : callback_(callback) {
  if (parent != nullptr) parent->AddItem(this);
}

// Items are opened before the callback runs with detail 2, and the callback is skipped if one of
// them refused.
bool IDC_Menu::OnOpen() {
  bool opened = IDC_MenuContainer::OnOpen();
  if (opened) {
    IDC_Event event{-1, IDC_MenuEventSource(this), 2};
    callback_.Raise(&event);
  }
  return opened;
}

// The order is the reverse of OnOpen: the callback with detail 1 comes first, then the items. It
// runs even if OnOpen returned false.
void IDC_Menu::OnClose() {
  IDC_Event event{-1, IDC_MenuEventSource(this), 1};
  callback_.Raise(&event);
  IDC_MenuContainer::OnClose();
}

// ---------------------------------------------------------------------------------------------
// Command items and check items
// ---------------------------------------------------------------------------------------------

bool IDC_CommandMenuItemInterface::ApplyItemRecord(const IDC_ItemRecord* record) {
  return ApplyNativeItemRecord(record);
}

IDC_CheckMenuItem::IDC_CheckMenuItem() { set_flags(flags() | IDC_MENU_TOGGLES); }

IDC_CheckMenuItem::IDC_CheckMenuItem(IDC_MenuItem* parent, const char* text)
    : IDC_CheckMenuItem(parent, text, IDC_Callback{}, IDC_KeyPair{}) {}

IDC_CheckMenuItem::IDC_CheckMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback)
    : IDC_CheckMenuItem(parent, text, callback, IDC_KeyPair{}) {}

IDC_CheckMenuItem::IDC_CheckMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback,
                                     const IDC_KeyPair& key)
    : callback_(callback) {
  set_flags(flags() | IDC_MENU_TOGGLES);
  IDC_ItemRecord keyRecord;
  keyRecord.key = key.key;
  keyRecord.observer = key.observer;
  // Going through the record means that a pair that is none leaves the item's key as it was.
  ApplyItemRecord(&keyRecord);
  if (text != nullptr) label().SetText(text);
  // The item joins its parent last, with flags, key and label already in place.
  if (parent != nullptr) parent->AddItem(this);
}

// The base call flips the check flag first, so the event's detail is the new state: 1 if this
// command has just checked the item.
bool IDC_CheckMenuItem::OnCommand() {
  IDC_NativeMenuItem::OnCommand();
  IDC_Event event{key().key, IDC_MenuEventSource(this), IsChecked() ? 1 : 0};
  return RaiseCommand(&event);
}

bool IDC_CheckMenuItem::RaiseCommand(const IDC_Event* event) { return callback_.Raise(event); }

// ---------------------------------------------------------------------------------------------
// Build record
// ---------------------------------------------------------------------------------------------

IDC_MenuBuildRecord::IDC_MenuBuildRecord(IDC_NativeMenuBuild* builder) : context(builder) {}

// Detach runs while rootMenu is still set, because it walks the tree from there. The root is
// unbound only afterwards.
IDC_MenuBuildRecord::~IDC_MenuBuildRecord() {
  Detach();
  if (rootMenu != nullptr && rootMenu->parent() == this) rootMenu->set_parent(nullptr);
  rootMenu = nullptr;
}

IDC_MenuItem* IDC_MenuBuildRecord::GetMenuBuild() { return this; }

// Positions start from 0 for each build. Without a root menu there is nothing to append and the
// result is false.
bool IDC_MenuBuildRecord::Append(IDC_NativeMenuBuild* builder) {
  for (int32_t i = 0; i < IDC_MENU_MAX_DEPTH; ++i) {
    levelNodes[i] = nullptr;
    levelPositions[i] = 0;
  }
  if (rootMenu == nullptr) return false;
  return rootMenu->Append(builder);
}

// Returns the record to its state before a build; calling it again with nothing built does no
// harm. The items are detached first, then DestroyMenu takes the top menu along with the popups
// attached to it.
void IDC_MenuBuildRecord::Detach() {
  if (topMenu != nullptr) {
    if (rootMenu != nullptr) rootMenu->Detach();
    DestroyMenu(topMenu);
    // The builder holds the same handle. Clearing it makes the next MakeLevelMenu create a fresh
    // menu.
    if (context != nullptr && context->menu_ == topMenu) context->menu_ = nullptr;
    topMenu = nullptr;
  }
  // Dropping the map with the menu keeps ids of the next build from meeting stale nodes: the
  // next build numbers from 3000 again.
  for (IDC_MenuMap::Position p = map.Begin(); !IDC_MenuMap::IsEnd(p); p = p->succ) {
    IDC_MenuMapNode& node = IDC_MenuMap::Value(p);
    // An item destroyed since the build has cleared this pointer in its destructor.
    if (node.item == nullptr) continue;
    // Every item the map still names is detached here too, so that no item keeps a node or an
    // appended flag of a menu that is gone, even when the tree above it could not be walked.
    auto* native = dynamic_cast<IDC_NativeMenuItem*>(node.item);
    // The item may have moved on to a node of another build, and that link must stay.
    if (native != nullptr && native->native()->mapNode == &node) {
      native->native()->mapNode = nullptr;
      native->native()->appended = false;
    }
  }
  // Clearing comes after the loop, which still reads the nodes.
  map.Clear();
  for (int32_t i = 0; i < IDC_MENU_MAX_DEPTH; ++i) levelNodes[i] = nullptr;
  nextId = 3000;
}

bool IDC_MenuBuildRecord::OnOpen() { return rootMenu != nullptr ? rootMenu->OnOpen() : true; }

void IDC_MenuBuildRecord::OnClose() {
  if (rootMenu != nullptr) rootMenu->OnClose();
}

// Once the top-level builder is gone, context is null and the menu is only taken down.
void IDC_MenuBuildRecord::Rebuild() {
  Detach();
  if (context != nullptr) context->Build();
}

bool IDC_MenuBuildRecord::RemoveItem(IDC_MenuItem* item) {
  if (item == nullptr || item != rootMenu) return false;
  // The root menu calls this from its last destructor, when only its item part is left: it is
  // unbound before the native menu goes, so that nothing calls into it any more.
  rootMenu->set_parent(nullptr);
  rootMenu = nullptr;
  // With rootMenu already null, Detach skips the walk through the tree and resets the remaining
  // items through the map.
  Detach();
  return true;
}

// Each nested level holds a reference as well, so the record lasts until the last builder lets go.
void IDC_MenuBuildRecord::Release() {
  if (--count_ == 0) DefaultAllocator->Delete(this);
}

// ---------------------------------------------------------------------------------------------
// IDC_NativeMenuBuild
// ---------------------------------------------------------------------------------------------

IDC_NativeMenuBuild::IDC_NativeMenuBuild(bool menuBar)
    : record_(DefaultAllocator->New<IDC_MenuBuildRecord>(this)), menuBar_(menuBar) {}

IDC_NativeMenuBuild::IDC_NativeMenuBuild(IDC_NativeMenuBuild* parent)
    : record_(parent->record_), parent_(parent), depth_(parent->depth_ + 1) {
  assert(depth_ <= IDC_MENU_MAX_DEPTH && "menu levels are counted in fixed arrays");
  record_->AddRef();
  menu_ = CreatePopupMenu();
  // Append on the parent's level finds the new popup through this pointer.
  parent->child_ = this;
}

IDC_NativeMenuBuild::~IDC_NativeMenuBuild() {
  if (parent_ != nullptr && parent_->child_ == this) parent_->child_ = nullptr;
  if (child_ != nullptr) child_->parent_ = nullptr;
  // The next submenu at this depth must count its positions from 0 again.
  record_->levelPositions[depth_ - 1] = 0;
  if (record_->context == this) {
    // The top-level builder goes: the record must not build through it any more.
    record_->Detach();
    record_->context = nullptr;
  }
  // This may delete the record, so nothing may use record_ after it.
  record_->Release();
}

// Keeps an existing handle and otherwise creates a bar or a popup. The first menu made becomes
// topMenu, the one Track shows and Detach destroys.
void IDC_NativeMenuBuild::MakeLevelMenu() {
  if (menu_ != nullptr) return;
  menu_ = menuBar_ ? CreateMenu() : CreatePopupMenu();
  if (record_->topMenu == nullptr) record_->topMenu = menu_;
}

// Binds the tree and makes an empty native menu; the entries follow with Build or Track. Binding
// the same menu again keeps what is built, and null unbinds.
void IDC_NativeMenuBuild::SetMenu(IDC_Menu* menu) {
  IDC_MenuBuildRecord* record = record_;
  if (record->rootMenu != menu && record->rootMenu != nullptr) {
    // Detach has to run while rootMenu still names the old menu, because it walks that menu's
    // items.
    record->Detach();
    if (record->rootMenu->parent() == record) record->rootMenu->set_parent(nullptr);
  }
  record->rootMenu = menu;
  // A bound root menu reaches its build record (GetMenuBuild, Rebuild) through its parent; a
  // menu nested in another keeps its own parent.
  if (menu != nullptr && menu->parent() == nullptr) menu->set_parent(record);
  if (menu != nullptr) MakeLevelMenu();
}

// Entries are added to whatever the menu already holds, so a second build needs Detach first, as
// Rebuild does.
bool IDC_NativeMenuBuild::Build() {
  if (record_->rootMenu == nullptr) return false;
  // Read before MakeLevelMenu fills in the handle. The window needs its menu set again only when
  // the handle is new.
  bool remade = menu_ == nullptr;
  MakeLevelMenu();
  bool built = record_->Append(this);
  if (remade && record_->barWindow != nullptr && IsWindow(record_->barWindow)) {
    ::SetMenu(record_->barWindow, menu_);
    DrawMenuBar(record_->barWindow);
  }
  return built;
}

void IDC_NativeMenuBuild::Detach() { record_->Detach(); }

void IDC_NativeMenuBuild::Rebuild() {
  Detach();
  Build();
}

// Only stores the window; it receives the menu when a later Build creates a new handle.
void IDC_NativeMenuBuild::SetMenuBarWindow(HWND window) { record_->barWindow = window; }

// Entries that open submenus all have id 0 and are never matched.
IDC_MenuMapNode* IDC_NativeMenuBuild::FindId(uint32_t id) {
  for (IDC_MenuMap::Position p = record_->map.Begin(); !IDC_MenuMap::IsEnd(p); p = p->succ) {
    IDC_MenuMapNode& node = IDC_MenuMap::Value(p);
    if (node.id != 0 && static_cast<uint32_t>(node.id) == id) return &node;
  }
  return nullptr;
}

// The result tells whether the id led to a live item, not what its OnCommand returned.
bool IDC_NativeMenuBuild::DispatchCommand(uint32_t id) {
  IDC_MenuMapNode* node = FindId(id);
  if (node == nullptr || node->item == nullptr) return false;
  node->item->OnCommand();
  return true;
}

const char* IDC_NativeMenuBuild::StatusTextOf(uint32_t id) {
  IDC_MenuMapNode* node = FindId(id);
  if (node == nullptr || node->item == nullptr) return nullptr;
  return node->item->GetStatusText();
}

// Windows passes a zero lParam when the menu closes. For an entry that opens a submenu the low
// word is its index, such as 2, which matches no id because ids start at 3000. In both cases the
// status text stays as it was.
void IDC_NativeMenuBuild::MenuSelect(WPARAM wParam, LPARAM lParam, IDC_WindowServices* services) {
  uint32_t id = LOWORD(wParam);
  if (lParam == 0 || id == 0 || services == nullptr) return;
  IDC_MenuMapNode* node = FindId(id);
  if (node == nullptr || node->item == nullptr) return;
  services->ShowStatusText(node->item->GetStatusText());
}

namespace {

// The colours of owner-drawn entries, made on first use.
const IDC_Color& MenuColor(int32_t kind) {
  // The painter is given pointers to these colours, so they are statics rather than temporaries.
  static const IDC_Color highlightText(IDC_COLOR_HIGHLIGHTTEXT);
  static const IDC_Color highlight(IDC_COLOR_HIGHLIGHT);
  static const IDC_Color windowText(IDC_COLOR_WINDOWTEXT);
  static const IDC_Color buttonFace(IDC_COLOR_BTNFACE);
  switch (kind) {
    case IDC_COLOR_HIGHLIGHTTEXT:
      return highlightText;
    case IDC_COLOR_HIGHLIGHT:
      return highlight;
    case IDC_COLOR_WINDOWTEXT:
      return windowText;
    default:
      return buttonFace;
  }
}

}  // namespace

// False means the entry is not owner-drawn by one of our items, and the caller passes the message
// on to the default handling.
bool IDC_NativeMenuBuild::MeasureItem(HWND window, MEASUREITEMSTRUCT* measure) {
  if (measure == nullptr || measure->CtlType != ODT_MENU) return false;
  IDC_MenuMapNode* node = FindId(measure->itemID);
  if (node == nullptr) return false;
  auto* item = dynamic_cast<IDC_NativeMenuItem*>(node->item);
  if (item == nullptr || item->label().painter == nullptr) return false;
  IDC_ItemPainter* painter = item->label().painter;
  painter->InitMeasure();
  painter->SetFromHolder(item->label());
  painter->window = window;
  IDC_Size size;
  painter->Measure(size);
  // Leaves a margin around the measured content: 60 by 13 becomes 68 by 17.
  measure->itemWidth = static_cast<UINT>(size.width + 8);
  measure->itemHeight = static_cast<UINT>(size.height + 4);
  return true;
}

bool IDC_NativeMenuBuild::DrawItem(const DRAWITEMSTRUCT* draw) {
  if (draw == nullptr || draw->CtlType != ODT_MENU) return false;
  IDC_MenuMapNode* node = FindId(draw->itemID);
  if (node == nullptr) return false;
  auto* item = dynamic_cast<IDC_NativeMenuItem*>(node->item);
  if (item == nullptr || item->label().painter == nullptr) return false;
  // A checked entry takes its look from checkedLook, but the painter is still the label's.
  IDC_TextHolder& look = (draw->itemState & ODS_CHECKED) != 0 ? item->checkedLook() : item->label();
  IDC_ItemPainter* painter = item->label().painter;
  painter->InitDraw();
  painter->SetFromHolder(look);
  // A checked look without a text of its own shows the label's text.
  if (painter->text == nullptr) painter->text = item->label().Text();
  painter->dc = draw->hDC;
  if ((draw->itemState & ODS_GRAYED) != 0) painter->stateFlags |= IDC_PAINT_DISABLED;
  bool selected = (draw->itemState & ODS_SELECTED) != 0;
  painter->textColor = &MenuColor(selected ? IDC_COLOR_HIGHLIGHTTEXT : IDC_COLOR_WINDOWTEXT);
  painter->backgroundColor = &MenuColor(selected ? IDC_COLOR_HIGHLIGHT : IDC_COLOR_BTNFACE);
  // Windows excludes the right and bottom edges while the painter's rectangle includes them, so a
  // right edge of 100 becomes 99.
  IDC_Rect rect{draw->rcItem.left, draw->rcItem.top, draw->rcItem.right - 1, draw->rcItem.bottom - 1};
  painter->Draw(rect);
  return true;
}

bool IDC_NativeMenuBuild::OnOpen() { return record_->OnOpen(); }
void IDC_NativeMenuBuild::OnClose() { record_->OnClose(); }

// ---------------------------------------------------------------------------------------------
// Tracking a popup
// ---------------------------------------------------------------------------------------------

namespace {

constexpr const char* kTrackClass = "IDC_NativeMenuBuild.class";

// Lives on Track's stack and is reached through the helper window's user data, so it is valid only
// while Track runs.
struct TrackState {
  IDC_NativeMenuBuild* builder;
  IDC_WindowServices* services;
};

LRESULT TrackWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<TrackState*>(GetWindowLongA(hwnd, GWL_USERDATA));
  // Messages sent while the window is being created arrive before the pointer is set and go to the
  // default handling.
  if (state != nullptr) {
    switch (message) {
      case WM_MEASUREITEM:
        if (state->builder->MeasureItem(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return 0;
        break;
      case WM_DRAWITEM:
        if (state->builder->DrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return 0;
        break;
      case WM_MENUSELECT:
        state->builder->MenuSelect(wParam, lParam, state->services);
        break;
      default:
        break;
    }
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// Shows the popup and returns once it has closed. The result is true only if a chosen item's
// command ran, and the native menu is gone afterwards in every case where it was built.
bool IDC_NativeMenuBuild::Track(IDC_Win32GuiInterface* gadget, const IDC_Point* offset) {
  if (gadget == nullptr) return false;
  IDC_WindowServices* services = gadget->GetWindowServices();
  if (record_->rootMenu == nullptr) return false;
  HWND owner = gadget->GetHwnd();
  if (owner == nullptr) return false;
  // The Detach at the end of an earlier Track cleared the handle, so the menu may have to be made
  // anew.
  MakeLevelMenu();

  record_->Append(this);

  // With TPM_RETURNCMD the chosen id comes back as the call's result and no WM_COMMAND is sent,
  // which is why the item is called further down.
  UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON;
  bool rightAlign = (alignment_ & IDC_TRACK_RIGHT_ALIGN) != 0;
  if ((alignment_ & IDC_TRACK_BOTTOM_ALIGN) != 0) flags |= TPM_BOTTOMALIGN;
  else if ((alignment_ & IDC_TRACK_VCENTER_ALIGN) != 0) flags |= TPM_VCENTERALIGN;

  RECT r{0, 0, 0, 0};
  GetWindowRect(owner, &r);
  // For a gadget from 100 to 300 the right edge becomes 299, and the horizontal centre is 100 +
  // 199 / 2 = 199.
  int32_t right = r.right - 1;  // the gadget's inclusive edges
  int32_t bottom = r.bottom - 1;
  int32_t x = r.left;
  if ((alignment_ & IDC_TRACK_AT_RIGHT) != 0) x = right;
  else if ((alignment_ & IDC_TRACK_AT_HCENTER) != 0) x = r.left + (right - r.left) / 2;
  int32_t y = r.top;
  if ((alignment_ & IDC_TRACK_AT_BOTTOM) != 0) y = bottom;
  else if ((alignment_ & IDC_TRACK_AT_VCENTER) != 0) y = r.top + (bottom - r.top) / 2;
  // Following the mouse replaces x and the side the menu opens to, but not y. With edges 100 and
  // 299, a mouse at 150 opens rightwards from 150 and one at 250 leftwards from 250; 50 is moved
  // to 100 and 400 to 299.
  if ((alignment_ & IDC_TRACK_FOLLOW_MOUSE) != 0) {
    POINT mouse{0, 0};
    GetCursorPos(&mouse);
    int32_t middle = r.left + (right - r.left) / 2;
    if (mouse.x < r.left) {
      x = r.left;
      rightAlign = false;
    } else if (mouse.x > right) {
      x = right;
      rightAlign = true;
    } else if (mouse.x < middle) {
      x = mouse.x;
      rightAlign = false;
    } else {
      x = mouse.x;
      rightAlign = true;
    }
  }
  if (rightAlign) flags |= TPM_RIGHTALIGN;
  if (offset != nullptr) {
    x += offset->x;
    y += offset->y;
  }

  // The class is registered the first time; should it have gone since (the window system was
  // reset underneath), it is registered once more before giving up.
  HWND helper = nullptr;
  for (int attempt = 0; attempt < 2 && helper == nullptr; ++attempt) {
    if (!gui_detail::Menu_State().trackClassRegistered || attempt > 0) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &TrackWindowProc;
      wc.lpszClassName = kTrackClass;
      // The old value is kept if registering fails, as it does when the class still exists.
      gui_detail::Menu_State().trackClassRegistered = RegisterClassA(&wc) != 0 || gui_detail::Menu_State().trackClassRegistered;
    }
    // The helper receives the menu's measure, draw and select messages, so the gadget's own window
    // procedure need not know them. It has no size and is not shown.
    helper = CreateWindowExA(WS_EX_TRANSPARENT, kTrackClass, nullptr, 0, 0, 0, 0, 0, owner, nullptr, nullptr,
                             nullptr);
  }
  if (helper == nullptr) {
    record_->Detach();
    return false;
  }
  TrackState state{this, services};
  SetWindowLongA(helper, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&state));

  if (services != nullptr) services->SetStatusMode(true);
  // The items are already appended, so a callback that enables or checks one changes the entry
  // about to be shown.
  record_->OnOpen();
  // The call blocks until the menu closes and gives 0 without a choice. topMenu is read only now,
  // so a menu rebuilt by the open callback is the one displayed.
  UINT chosen = static_cast<UINT>(TrackPopupMenu(record_->topMenu, flags, x, y, 0, helper, nullptr));
  record_->OnClose();
  // The pointer is cleared first, so messages sent during destruction no longer reach the state.
  SetWindowLongA(helper, GWL_USERDATA, 0);
  DestroyWindow(helper);
  if (services != nullptr) services->SetStatusMode(false);

  bool dispatched = false;
  if (chosen != 0) {
    // The lookup has to come before Detach, which empties the map. The item may be null if it was
    // destroyed while the menu was open.
    IDC_MenuMapNode* node = FindId(chosen);
    if (node != nullptr && node->item != nullptr) {
      if (services != nullptr) services->LockLayout(true);
      node->item->OnCommand();
      if (services != nullptr) services->LockLayout(false);
      dispatched = true;
    }
  }
  // Comes after the command, so the item still has its node while OnCommand runs.
  record_->Detach();
  return dispatched;
}

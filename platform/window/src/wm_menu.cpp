// wm_menu.cpp — menu handles and entries: making, changing and destroying menus, and the menu
// bar of a window.
//
// A menu is a list of entries behind a checked handle (slot and generation, like windows), so a
// destroyed menu's handle is refused instead of naming another one. Submenus form a tree:
// AppendMenuA and InsertMenuItemA refuse a menu that would hold itself. A change of an entry is
// shown at once by the open menu loop (wm_menu_loop.cpp), which may be showing that menu.
#include "wm_menu.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace wm_ns {

namespace {

// The menus by slot; a handle is (generation << 32) | (slot + 1).
struct MenuTable {
  std::vector<std::unique_ptr<Menu>> slots;
  std::vector<uint32_t> generations;
};

MenuTable& Table() {
  // Made on first use and kept for the life of the process: menus outlive any one window.
  static MenuTable* table = new MenuTable();
  return *table;
}

HMENU NewMenu() {
  if (Wm_Backend() == nullptr) return nullptr;
  MenuTable& s = Table();
  size_t slot = 0;
  while (slot < s.slots.size() && s.slots[slot] != nullptr) ++slot;
  if (slot == s.slots.size()) {
    s.slots.push_back(nullptr);
    s.generations.push_back(0);
  }
  uint32_t gen = s.generations[slot] + 1;
  if (gen == 0) gen = 1;
  s.generations[slot] = gen;
  auto m = std::make_unique<Menu>();
  m->handle = reinterpret_cast<HMENU>((uintptr_t(gen) << 32) | uintptr_t(slot + 1));
  HMENU h = m->handle;
  s.slots[slot] = std::move(m);
  return h;
}

// Whether target can be reached from menu through its submenus (menu itself included).
bool Reaches(HMENU menu, HMENU target, int depth) {
  if (menu == target) return true;
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || depth > kMenuMaxNesting) return false;
  for (const MenuItem& item : m->items) {
    if ((item.flags & MF_POPUP) != 0 && Reaches(item.sub, target, depth + 1)) return true;
  }
  return false;
}

// The entry an Enable/Check call addresses: by position, or by command id anywhere below.
MenuItem* FindEntry(HMENU menu, UINT item, UINT flags, int depth, HMENU* holder) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || depth > kMenuMaxNesting) return nullptr;
  if ((flags & MF_BYPOSITION) != 0) {
    if (item >= m->items.size()) return nullptr;
    *holder = menu;
    return &m->items[item];
  }
  for (MenuItem& e : m->items) {
    if ((e.flags & MF_POPUP) == 0 && !Menu_Separator(e) && e.id == item) {
      *holder = menu;
      return &e;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    if ((m->items[i].flags & MF_POPUP) == 0) continue;
    MenuItem* found = FindEntry(m->items[i].sub, item, flags, depth + 1, holder);
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace

Menu* Menu_Lookup(HMENU handle) {
  if (handle == nullptr) return nullptr;
  MenuTable& s = Table();
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  uintptr_t slot = v & 0xFFFFFFFFu;
  uint32_t gen = uint32_t(v >> 32);
  if (slot == 0 || slot > s.slots.size()) return nullptr;
  Menu* m = s.slots[slot - 1].get();
  if (m == nullptr || s.generations[slot - 1] != gen) return nullptr;
  return m;
}

}  // namespace wm_ns

using namespace wm_ns;

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr) return FALSE;
  // Submenus go with their menu. AppendMenuA keeps the tree free of cycles, and a submenu held
  // by two menus is simply gone by the time the second one looks for it.
  std::vector<HMENU> subs;
  for (const MenuItem& item : m->items) {
    if ((item.flags & MF_POPUP) != 0) subs.push_back(item.sub);
  }
  MenuTable& s = Table();
  uintptr_t slot = reinterpret_cast<uintptr_t>(menu) & 0xFFFFFFFFu;
  s.slots[slot - 1].reset();
  for (HMENU sub : subs) DestroyMenu(sub);
  return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr) return FALSE;
  MenuItem entry;
  entry.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_OWNERDRAW |
                         MF_SEPARATOR);
  if ((flags & MF_POPUP) != 0) {
    HMENU sub = reinterpret_cast<HMENU>(id);
    // A menu holding itself, directly or further down, would open for ever.
    if (Menu_Lookup(sub) == nullptr || Reaches(sub, menu, 0)) return FALSE;
    entry.sub = sub;
  } else {
    entry.id = UINT(id);
  }
  if ((flags & MF_OWNERDRAW) != 0) {
    entry.data = reinterpret_cast<ULONG_PTR>(item);
  } else if ((flags & MF_SEPARATOR) == 0) {
    if (item == nullptr) return FALSE;
    entry.text = item;
  }
  m->items.push_back(std::move(entry));
  Menu_RefreshOpen(menu);
  return TRUE;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU holder = nullptr;
  MenuItem* e = FindEntry(menu, item, flags, 0, &holder);
  if (e == nullptr) return 0xFFFFFFFF;
  DWORD old = e->flags & (MF_GRAYED | MF_DISABLED);
  e->flags = (e->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  if (old != (e->flags & (MF_GRAYED | MF_DISABLED))) Menu_RefreshOpen(holder);
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  HMENU holder = nullptr;
  MenuItem* e = FindEntry(menu, item, flags, 0, &holder);
  if (e == nullptr) return 0xFFFFFFFF;
  DWORD old = e->flags & MF_CHECKED;
  e->flags = (e->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  if (old != (e->flags & MF_CHECKED)) Menu_RefreshOpen(holder);
  return old;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || (w->style & WS_CHILD) != 0 || w == Wm().desktop) return FALSE;
  if (menu != nullptr && Menu_Lookup(menu) == nullptr) return FALSE;
  w->menu = menu;
  // The frame changed height: the client area follows, with WM_SIZE and a repaint.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || (w->style & WS_CHILD) != 0) return nullptr;
  return w->menu;
}

BOOL DrawMenuBar(HWND hwnd) {
  WindowRef w = Wm_Lookup(hwnd);
  if (w == nullptr || w->menu == nullptr || (w->style & WS_CHILD) != 0) return FALSE;
  if (Wm_Visible(*w)) {
    Menu_RedrawBar(w);
  } else {
    w->framePending = true;
  }
  return TRUE;
}

namespace {

// The entry an editing call addresses (as FindEntry) and where it sits; false when none.
bool Locate(HMENU menu, UINT item, UINT flags, HMENU* holder, size_t* index) {
  MenuItem* e = FindEntry(menu, item, flags, 0, holder);
  if (e == nullptr) return false;
  Menu* m = Menu_Lookup(*holder);
  *index = size_t(e - m->items.data());
  return true;
}

// Takes the entry out of its menu; its submenu is handed back when it had one.
bool TakeOut(HMENU menu, UINT item, UINT flags, HMENU* sub) {
  HMENU holder = nullptr;
  size_t index = 0;
  if (!Locate(menu, item, flags, &holder, &index)) return false;
  Menu* m = Menu_Lookup(holder);
  const MenuItem& e = m->items[index];
  *sub = (e.flags & MF_POPUP) != 0 ? e.sub : nullptr;
  m->items.erase(m->items.begin() + long(index));
  Menu_Restructure(holder);
  return true;
}

constexpr UINT kKnownMasks = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING |
                             MIIM_FTYPE;

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
  HMENU sub = nullptr;
  if (!TakeOut(menu, item, flags, &sub)) return FALSE;
  if (sub != nullptr) DestroyMenu(sub);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
  HMENU sub = nullptr;
  return TakeOut(menu, item, flags, &sub) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = Menu_Lookup(menu);
  return m != nullptr ? int(m->items.size()) : -1;
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  Menu* m = Menu_Lookup(menu);
  if (m == nullptr || info == nullptr || info->cbSize != sizeof(MENUITEMINFOA) ||
      (info->fMask & ~kKnownMasks) != 0) {
    return FALSE;
  }
  const UINT mask = info->fMask;
  MenuItem entry;
  if ((mask & MIIM_FTYPE) != 0) {
    if ((info->fType & ~(MFT_OWNERDRAW | MFT_SEPARATOR)) != 0) return FALSE;
    entry.flags |= info->fType & (MF_OWNERDRAW | MF_SEPARATOR);
  }
  if ((mask & MIIM_STATE) != 0) entry.flags |= info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  if ((mask & MIIM_ID) != 0) entry.id = info->wID;
  if ((mask & MIIM_DATA) != 0) entry.data = info->dwItemData;
  if ((mask & MIIM_STRING) != 0 && info->dwTypeData != nullptr &&
      (entry.flags & (MF_OWNERDRAW | MF_SEPARATOR)) == 0) {
    entry.text = info->dwTypeData;
  }
  // Where it goes: before the entry at a position (past the end: at the end), or before the
  // entry with a command id, in whichever menu of the tree holds that one.
  HMENU holder = menu;
  size_t at = m->items.size();
  if (byPosition != FALSE) {
    at = std::min<size_t>(item, m->items.size());
  } else if (!Locate(menu, item, MF_BYCOMMAND, &holder, &at)) {
    return FALSE;
  }
  if ((mask & MIIM_SUBMENU) != 0 && info->hSubMenu != nullptr) {
    // A menu holding itself, directly or further down, would open for ever.
    if (Menu_Lookup(info->hSubMenu) == nullptr || Reaches(info->hSubMenu, holder, 0)) return FALSE;
    entry.flags |= MF_POPUP;
    entry.sub = info->hSubMenu;
  }
  Menu* target = Menu_Lookup(holder);
  target->items.insert(target->items.begin() + long(at), std::move(entry));
  Menu_Restructure(holder);
  return TRUE;
}

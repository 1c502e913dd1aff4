// menu.h — menus: trees of menu item objects, and the builder that turns them into native menus.
//
// The application builds an IDC_Menu of items once; the toolkit turns it into a native menu
// whenever one is needed, as a window's menu bar or as a popup tracked at a gadget.
// IDC_NativeMenuBuild gives every entry a command id (3000 upwards) and keeps the map from ids
// back to the item objects, so that a chosen command, a status-help request or an owner-drawn
// entry reaches its item. A native menu exists only between a build and its Detach; Detach also
// drops the map, and the next build numbers from 3000 again, so an id of an earlier build never
// reaches an item (WM_COMMAND carries only 16 bits of it).
#ifndef VEXA_GUI_MENU_H
#define VEXA_GUI_MENU_H

#include <cstdint>

#include "base/allocator.h"
#include "base/plist.h"
#include "base/pstring.h"
#include "gui/button.h"
#include "gui/draw.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/item_list.h"
#include "win32/types.h"
#include "win32/user.h"

class IDC_MenuBuildRecord;

/// An item's place in its container's list; null stands before the first.
using IDC_MenuItemList = PList<IDC_MenuItem*, PrivatePoolNodes>;
using IDC_MenuPosition = ListNode*;

/// The source word of an event that a menu or menu item raises: the item itself. Menu items are
/// no gadgets, so the receiver turns it back with IDC_MenuItemOfEvent.
IDC_GuiInterface* IDC_MenuEventSource(IDC_MenuItem* item);
IDC_MenuItem* IDC_MenuItemOfEvent(const IDC_Event& event);

/// The root of all menu items: a parent (the containing item, or the build record for a bound
/// root menu) and the item interface.
class IDC_MenuItem {
 public:
  IDC_MenuItem() = default;
  /// Leaves the parent (its RemoveItem) when one is set.
  virtual ~IDC_MenuItem();
  IDC_MenuItem(const IDC_MenuItem&) = delete;
  IDC_MenuItem& operator=(const IDC_MenuItem&) = delete;

  /// Enables or greys the item; true.
  virtual bool Enable(bool enabled);
  /// Checks or unchecks the item; true.
  virtual bool Check(bool checked);
  /// The position after position (null: the first); null at the end or without children.
  virtual IDC_MenuPosition NextItem(IDC_MenuPosition position);
  /// The item at a position; null here.
  virtual IDC_MenuItem* ItemAt(IDC_MenuPosition position);
  /// The entry of a child in this container; null when it is none.
  virtual IDC_MenuPosition GetItemEntry(IDC_MenuItem* item);
  /// The parent's entry of this item; null without a parent.
  virtual IDC_MenuPosition GetOwnItemEntry();
  /// Adopts a child; false here.
  virtual bool AddItem(IDC_MenuItem* item);
  /// Lets a child go; false here.
  virtual bool RemoveItem(IDC_MenuItem* item);
  /// The build record's item interface at the top of the tree; null when the tree is not bound.
  virtual IDC_MenuItem* GetMenuBuild();
  /// Appends the item's native entries to the builder's menu; false stops the build.
  virtual bool Append(IDC_NativeMenuBuild* context);
  /// The native menu is being destroyed.
  virtual void Detach();
  /// The item's entry was chosen; true when the command was acted on.
  virtual bool OnCommand();
  /// The status help text, null for none.
  virtual const char* GetStatusText();
  /// A menu loop opens; false stops the opening chain.
  virtual bool OnOpen();
  virtual void OnClose();
  /// Asks the build record to build the native menu again.
  virtual void Rebuild();

  IDC_MenuItem* parent() const { return parent_; }
  void set_parent(IDC_MenuItem* parent) { parent_ = parent; }

 private:
  IDC_MenuItem* parent_ = nullptr;
};

/// One node of a build record's id map.
struct IDC_MenuMapNode {
  int32_t id;             ///< the command id; 0 for a submenu's entry
  int32_t position;       ///< position within its menu (separators count)
  IDC_MenuItem* item;     ///< null once the item was destroyed while built
  HMENU menu;             ///< the menu holding the entry
};
using IDC_MenuMap = PList<IDC_MenuMapNode, PrivatePoolNodes>;

/// The per-item native record.
struct IDC_NativeMenuRecord {
  IDC_NativeMenuItem* owner = nullptr;
  bool appended = false;
  IDC_MenuMapNode* mapNode = nullptr;  ///< the node of its current command id, or null
  Allocator* pool = DefaultAllocator;
  PString statusText;                 ///< empty: none
};

/// Native item flags.
inline constexpr uint32_t IDC_MENU_DISABLED = 0x01;
inline constexpr uint32_t IDC_MENU_SEPARATOR = 0x02;
inline constexpr uint32_t IDC_MENU_CHECKED = 0x04;
inline constexpr uint32_t IDC_MENU_TOGGLES = 0x08;

/// An item that becomes one native menu entry.
class IDC_NativeMenuItem : public IDC_MenuItem {
 public:
  IDC_NativeMenuItem();
  /// Drops its map node's item (a later command for it is ignored), frees the native record.
  ~IDC_NativeMenuItem() override;

  /// Unchanged state: true at once. Appended: EnableMenuItem by position. Then the flag; true.
  bool Enable(bool enabled) override;
  /// Unchanged state: true at once. Appended: CheckMenuItem by position. Then the flag; true.
  bool Check(bool checked) override;
  /// Appends the entry (owner-drawn with a painter, a separator without text, else a string;
  /// the popup entry of a submenu level just built). A failing AppendMenuA leaves it out; true.
  bool Append(IDC_NativeMenuBuild* context) override;
  /// Clears appended and the map node.
  void Detach() override;
  /// Toggles the checked flag when the entry toggles (the native mark follows at the next
  /// build); false.
  bool OnCommand() override;
  /// The status text, null when none.
  const char* GetStatusText() override;

  /// A non-null text becomes the label, a non-null second text the status text; the key pair is
  /// replaced unless the record's is {-1, null}. True; false for a null record.
  bool ApplyNativeItemRecord(const IDC_ItemRecord* record);

  IDC_NativeMenuRecord* native() const { return native_; }
  IDC_TextHolder& checkedLook() { return checkedLook_; }
  IDC_TextHolder& label() { return label_; }
  const IDC_KeyPair& key() const { return key_; }
  void set_key(const IDC_KeyPair& key) { key_ = key; }
  uint32_t flags() const { return flags_; }
  void set_flags(uint32_t flags) { flags_ = flags; }
  bool IsChecked() const { return (flags_ & IDC_MENU_CHECKED) != 0; }
  bool IsEnabled() const { return (flags_ & IDC_MENU_DISABLED) == 0; }

 protected:
  /// The submenu algorithm for a native item that holds children of its own: the children are
  /// appended into a child level of the context, then this item becomes that level's popup
  /// entry. False (and no entry) when a child fails or the levels run out.
  bool AppendAsSubMenu(IDC_NativeMenuBuild* context, IDC_MenuItemList& children);
  /// Detach of every child, then the native Detach.
  void DetachSubMenu(IDC_MenuItemList& children);

 private:
  IDC_NativeMenuRecord* native_;
  IDC_TextHolder checkedLook_;
  IDC_TextHolder label_;
  IDC_KeyPair key_;
  uint32_t flags_ = 0;
};

/// An item that holds other items in insertion order.
class IDC_MenuContainer : public IDC_MenuItem {
 public:
  IDC_MenuContainer();
  /// Its children are left without a parent (they are not destroyed).
  ~IDC_MenuContainer() override;

  IDC_MenuPosition NextItem(IDC_MenuPosition position) override;
  IDC_MenuItem* ItemAt(IDC_MenuPosition position) override;
  IDC_MenuPosition GetItemEntry(IDC_MenuItem* item) override;
  /// Sets the item's parent and appends it; true.
  bool AddItem(IDC_MenuItem* item) override;
  /// Removes the item's node and clears its parent; true.
  bool RemoveItem(IDC_MenuItem* item) override;
  /// Append of every child in order; false at the first that fails.
  bool Append(IDC_NativeMenuBuild* context) override;
  /// Detach of every child.
  void Detach() override;
  /// The base's answer, then OnOpen of every child; false at the first false.
  bool OnOpen() override;
  /// OnClose of every child.
  void OnClose() override;

  IDC_MenuItemList& items() { return items_; }

 private:
  IDC_MenuItemList items_;
  uint32_t word_ = 0;
};

/// The root of a menu bar or popup menu, with an open/close callback.
class IDC_Menu : public IDC_MenuContainer {
 public:
  IDC_Menu();
  /// Added to the parent (its AddItem).
  explicit IDC_Menu(IDC_MenuItem* parent);
  IDC_Menu(IDC_MenuItem* parent, const IDC_Callback& callback);

  /// The container's OnOpen; when it succeeds the callback is raised with {-1, menu, 2}.
  bool OnOpen() override;
  /// The callback is raised with {-1, menu, 1}, then the container's OnClose.
  void OnClose() override;

  uint32_t menuFlags() const { return menuFlags_; }
  const IDC_Callback& callback() const { return callback_; }
  void set_callback(const IDC_Callback& callback) { callback_ = callback; }

 private:
  uint32_t menuFlags_ = 0x01;
  IDC_Callback callback_;
};

/// The layer of items that raise a command: the command call and the item-record update.
class IDC_CommandMenuItemInterface : public IDC_NativeMenuItem {
 public:
  /// Calls the item's callback with the event; its answer.
  virtual bool RaiseCommand(const IDC_Event* event) = 0;
  /// IDC_NativeMenuItem::ApplyNativeItemRecord.
  virtual bool ApplyItemRecord(const IDC_ItemRecord* record);
};

/// A menu entry with a check mark that toggles when it is chosen.
class IDC_CheckMenuItem : public IDC_CommandMenuItemInterface {
 public:
  IDC_CheckMenuItem();
  IDC_CheckMenuItem(IDC_MenuItem* parent, const char* text);
  IDC_CheckMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback);
  IDC_CheckMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback,
                    const IDC_KeyPair& key);

  /// Toggles the checked flag, then raises the command with {key, item, 1 when now checked,
  /// else 0}; the callback's answer.
  bool OnCommand() override;
  bool RaiseCommand(const IDC_Event* event) override;

  const IDC_Callback& callback() const { return callback_; }
  void set_callback(const IDC_Callback& callback) { callback_ = callback; }

 private:
  IDC_Callback callback_;
};

/// Track alignment flags.
inline constexpr uint32_t IDC_TRACK_RIGHT_ALIGN = 0x01;
inline constexpr uint32_t IDC_TRACK_BOTTOM_ALIGN = 0x02;
inline constexpr uint32_t IDC_TRACK_VCENTER_ALIGN = 0x04;
inline constexpr uint32_t IDC_TRACK_AT_RIGHT = 0x100;
inline constexpr uint32_t IDC_TRACK_AT_BOTTOM = 0x200;
inline constexpr uint32_t IDC_TRACK_AT_HCENTER = 0x400;
inline constexpr uint32_t IDC_TRACK_AT_VCENTER = 0x800;
inline constexpr uint32_t IDC_TRACK_FOLLOW_MOUSE = 0x1000;

/// The most menu levels (the top level and nested submenus) one build can hold.
inline constexpr int32_t IDC_MENU_MAX_DEPTH = 32;

/// The builder of one level of a native menu; the top-level builder owns the build record that
/// all its levels share.
class IDC_NativeMenuBuild {
 public:
  /// A top-level builder with a new build record (next id 3000, empty map). menuBar: the level
  /// menu is a menu bar (CreateMenu) instead of a popup menu.
  explicit IDC_NativeMenuBuild(bool menuBar = false);
  /// A submenu level under parent: shares its record, makes its popup menu, depth + 1, linked
  /// as parent's child.
  explicit IDC_NativeMenuBuild(IDC_NativeMenuBuild* parent);
  /// Unlinks itself from its parent builder, resets its level's position counter and releases
  /// the record (the last release detaches the built menu and frees the map).
  ~IDC_NativeMenuBuild();
  IDC_NativeMenuBuild(const IDC_NativeMenuBuild&) = delete;
  IDC_NativeMenuBuild& operator=(const IDC_NativeMenuBuild&) = delete;

  /// Binds the root menu (null: none) and makes the level menu when there is none; a menu bound
  /// before is detached first. The first handle made becomes the record's top menu handle.
  void SetMenu(IDC_Menu* menu);
  /// Builds the native menu from the root menu (making the level menu again after a Detach);
  /// false without a root menu or when an item stopped the build.
  bool Build();
  /// Destroys the native menu (when built) and drops the id map; ids start at 3000 again.
  void Detach();
  /// Detach, then Build.
  void Rebuild();
  /// A menu bar's window: after a rebuild made a new menu handle, it is set as the window's
  /// menu bar again.
  void SetMenuBarWindow(HWND window);

  /// Shows the popup at the gadget and dispatches the chosen entry; true when one was chosen.
  /// False without a root menu, when the helper window cannot be made, or when dismissed.
  bool Track(IDC_Win32GuiInterface* gadget, const IDC_Point* offset);

  /// WM_COMMAND of a menu: the item of the id gets OnCommand. False for an id not in the map.
  bool DispatchCommand(uint32_t id);
  /// The status text of the item of the id; null when none or the id is not in the map.
  const char* StatusTextOf(uint32_t id);
  /// WM_MENUSELECT: with a menu handle and a non-zero id, the item's status text goes to the
  /// services' ShowStatusText (when services are given).
  void MenuSelect(WPARAM wParam, LPARAM lParam, IDC_WindowServices* services);
  /// WM_MEASUREITEM of an owner-drawn entry: width + 8, height + 4 of its label; false when
  /// the entry is not in the map or is not a native item.
  bool MeasureItem(HWND window, MEASUREITEMSTRUCT* measure);
  /// WM_DRAWITEM of an owner-drawn entry; false when not in the map or not a native item.
  bool DrawItem(const DRAWITEMSTRUCT* draw);
  /// The menu loop opens / closes: the root menu's OnOpen / OnClose.
  bool OnOpen();
  void OnClose();

  /// The map node with the id, null when none (nodes of destroyed items included).
  IDC_MenuMapNode* FindId(uint32_t id);

  IDC_MenuBuildRecord* record() const { return record_; }
  HMENU menu() const { return menu_; }
  IDC_NativeMenuBuild* parentBuilder() const { return parent_; }
  IDC_NativeMenuBuild* childBuilder() const { return child_; }
  int32_t depth() const { return depth_; }
  uint32_t alignment() const { return alignment_; }
  void set_alignment(uint32_t flags) { alignment_ = flags; }

 private:
  friend class IDC_MenuBuildRecord;
  friend class IDC_NativeMenuItem;
  void MakeLevelMenu();

  IDC_MenuBuildRecord* record_;
  uint32_t alignment_ = 0;
  HMENU menu_ = nullptr;
  IDC_NativeMenuBuild* parent_ = nullptr;
  IDC_NativeMenuBuild* child_ = nullptr;
  int32_t depth_ = 1;
  bool menuBar_ = false;
};

/// The record one builder tree shares: counted, the parent of the bound root menu.
class IDC_MenuBuildRecord : public IDC_MenuItem {
 public:
  explicit IDC_MenuBuildRecord(IDC_NativeMenuBuild* context);
  /// Detaches, frees the map and the pool, lets the root menu go.
  ~IDC_MenuBuildRecord() override;

  IDC_MenuItem* GetMenuBuild() override;
  /// Prepares a build (per-level counters 0, level pointers reset) and appends the root menu.
  bool Append(IDC_NativeMenuBuild* context) override;
  /// When built: the root menu's Detach, DestroyMenu of the top menu, the map dropped and the
  /// ids reset to 3000.
  void Detach() override;
  bool OnOpen() override;
  void OnClose() override;
  /// Detach, then Append with the record's context.
  void Rebuild() override;
  /// The root menu leaves: detached first, then unbound.
  bool RemoveItem(IDC_MenuItem* item) override;

  void AddRef() { ++count_; }
  /// Deletes the record at 0.
  void Release();

  int32_t count_ = 1;
  IDC_MenuMap map;
  IDC_NativeMenuBuild* context;
  IDC_Menu* rootMenu = nullptr;
  int32_t nextId = 3000;
  uint32_t word = 0;
  HMENU topMenu = nullptr;
  HWND barWindow = nullptr;
  IDC_MenuMapNode* levelNodes[IDC_MENU_MAX_DEPTH] = {};
  int32_t levelPositions[IDC_MENU_MAX_DEPTH] = {};
};

#endif  // VEXA_GUI_MENU_H

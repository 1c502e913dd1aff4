// gadgets.h — the ready-made menu items (command item, separator, submenu) and the one place that
// gathers the final gadget classes the application builds.
//
// The application never builds a Win32 wrapper or an abstract layer itself: it builds these final
// classes, which fix the kind of control, default their callbacks to one that answers false,
// default their key pair to {-1, null}, copy the texts they are given and, when constructed with
// a parent, join that parent last, so that a realized parent makes the native window with the
// final text, state and key. The gadget classes live with their controls (button.h, label.h,
// listbox.h, combobox.h, tab.h, layout.h, bar.h, progress.h, menubutton.h); the menu items that
// need nothing beyond the menu machinery of menu.h live here.
#ifndef VEXA_GUI_GADGETS_H
#define VEXA_GUI_GADGETS_H

#include <cstdint>

#include "gui/bar.h"
#include "gui/button.h"
#include "gui/combobox.h"
#include "gui/gadget.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/menu.h"
#include "gui/menubutton.h"
#include "gui/progress.h"
#include "gui/tab.h"

/// A menu entry without text, appended as a separator (it uses up a command id and a position,
/// but never raises anything).
class IDC_MenuSeparator : public IDC_NativeMenuItem {
 public:
  IDC_MenuSeparator();
  /// Added to the parent menu (its AddItem) last; a null parent adds it nowhere.
  explicit IDC_MenuSeparator(IDC_MenuItem* parent);
};

/// A menu entry that raises its command callback with {key, item, 0} when it is chosen.
class IDC_CommandMenuItem : public IDC_CommandMenuItemInterface {
 public:
  IDC_CommandMenuItem();
  /// The callback and key are stored (the key through SetKey), the text copied into the label,
  /// and the item is added to the parent menu last; a null parent adds it nowhere, a null text
  /// leaves the label without text (the entry is then built as a separator).
  IDC_CommandMenuItem(IDC_MenuItem* parent, const char* text);
  IDC_CommandMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback);
  IDC_CommandMenuItem(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback,
                      const IDC_KeyPair& key);

  /// The native handling (a check mark that toggles flips), then the command callback with
  /// {key, item, 0}; the callback's answer.
  bool OnCommand() override;
  /// Calls the callback with the event; its answer.
  bool RaiseCommand(const IDC_Event* event) override;

  /// Applies an item record that carries only the key pair ({-1, null} changes nothing).
  void SetKey(const IDC_KeyPair& key);
  /// Applies an item record that carries only the status text (null changes nothing).
  void SetStatusText(const char* text);

  const IDC_Callback& callback() const { return callback_; }
  void set_callback(const IDC_Callback& callback) { callback_ = callback; }

 private:
  IDC_Callback callback_;
};

/// A titled entry that holds items of its own and opens them as a popup submenu. Its items are
/// not owned: they leave it when they are destroyed, and it lets them go when it is destroyed.
class IDC_SubMenu : public IDC_CommandMenuItem {
 public:
  IDC_SubMenu();
  explicit IDC_SubMenu(IDC_MenuItem* parent);
  IDC_SubMenu(IDC_MenuItem* parent, const char* text);
  IDC_SubMenu(IDC_MenuItem* parent, const char* text, const IDC_Callback& callback);
  /// Its items are left without a parent.
  ~IDC_SubMenu() override;

  IDC_MenuPosition NextItem(IDC_MenuPosition position) override;
  IDC_MenuItem* ItemAt(IDC_MenuPosition position) override;
  IDC_MenuPosition GetItemEntry(IDC_MenuItem* item) override;
  /// Sets the item's parent and appends it; true (false for a null item).
  bool AddItem(IDC_MenuItem* item) override;
  /// Removes the item's node and clears its parent; true.
  bool RemoveItem(IDC_MenuItem* item) override;
  /// Builds its items into a submenu level of the context, then becomes that level's popup
  /// entry; false (and no entry) when an item fails or the levels run out.
  bool Append(IDC_NativeMenuBuild* context) override;
  /// Detach of every item, then its own.
  void Detach() override;
  /// OnOpen of every item; false at the first false.
  bool OnOpen() override;
  /// OnClose of every item.
  void OnClose() override;

  IDC_MenuItemList& items() { return items_; }

 private:
  IDC_MenuItemList items_;
};

#endif  // VEXA_GUI_GADGETS_H

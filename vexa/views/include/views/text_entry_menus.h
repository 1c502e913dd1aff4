// text_entry_menus.h — the context menus of the text entry view's two editors, built at each
// opening from small groups of entries, a separator between two groups.
//
// Every entry carries a view command number and calls the view's dispatcher when it is chosen;
// texts and images come from the command table through the application object. The enable
// states are set when a group is built, from the editor's state and the view's flags of its last
// command-state update.
#ifndef VEXA_VIEWS_TEXT_ENTRY_MENUS_H
#define VEXA_VIEWS_TEXT_ENTRY_MENUS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/gadgets.h"
#include "gui/menu.h"

class T_TextEntryView;
class T_TextEditBox;

/// One group: an IDC_Menu container in the popup holding its entries.
class T_TextEntryMenuGroup : public IDC_Menu {
 public:
  T_TextEntryMenuGroup(IDC_MenuItem* parent, T_TextEntryView* view);
  ~T_TextEntryMenuGroup() override;

  /// The entries in order.
  const std::vector<std::unique_ptr<IDC_CommandMenuItem>>& entries() const { return entries_; }

 protected:
  /// An entry with the command's menu text (a literal when text is given), the command's image
  /// when asked for, the view command as key, enabled or not.
  void Add(int32_t command, const char* text, int32_t viewCommand, bool image, bool enabled);

 private:
  static bool Chosen(void* context, const IDC_Event* event);

  T_TextEntryView* view_;
  std::vector<std::unique_ptr<IDC_CommandMenuItem>> entries_;
};

/// Cut, copy and paste in the box's editor.
class T_EditClipboardMenu : public T_TextEntryMenuGroup {
 public:
  T_EditClipboardMenu(IDC_MenuItem* parent, T_TextEntryView* view, T_TextEditBox* box);
};

/// Undo, take over the source text, clear the target text.
class T_EditTargetMenu : public T_TextEntryMenuGroup {
 public:
  T_EditTargetMenu(IDC_MenuItem* parent, T_TextEntryView* view);
};

/// Select all and select none in the box's editor.
class T_SelectionMenu : public T_TextEntryMenuGroup {
 public:
  T_SelectionMenu(IDC_MenuItem* parent, T_TextEntryView* view, T_TextEditBox* box);
};

/// Find and find next.
class T_SearchMenu : public T_TextEntryMenuGroup {
 public:
  T_SearchMenu(IDC_MenuItem* parent, T_TextEntryView* view);
};

/// Replace, copy to identical texts, speculative search.
class T_ReplaceMenu : public T_TextEntryMenuGroup {
 public:
  T_ReplaceMenu(IDC_MenuItem* parent, T_TextEntryView* view);
};

/// The preview of the page.
class T_PreviewMenu : public T_TextEntryMenuGroup {
 public:
  T_PreviewMenu(IDC_MenuItem* parent, T_TextEntryView* view);
};

/// The popup of one editor (box 1 the source, 2 the target) with its groups and separators; all
/// of it goes with this object.
class T_TextEntryContextMenu {
 public:
  T_TextEntryContextMenu(T_TextEntryView* view, int32_t box);
  ~T_TextEntryContextMenu();
  T_TextEntryContextMenu(const T_TextEntryContextMenu&) = delete;
  T_TextEntryContextMenu& operator=(const T_TextEntryContextMenu&) = delete;

  IDC_Menu& popup() { return popup_; }
  const std::vector<std::unique_ptr<T_TextEntryMenuGroup>>& groups() const { return groups_; }
  size_t separatorCount() const { return separators_.size(); }

 private:
  IDC_Menu popup_;
  std::vector<std::unique_ptr<T_TextEntryMenuGroup>> groups_;
  std::vector<std::unique_ptr<IDC_MenuSeparator>> separators_;
};

#endif  // VEXA_VIEWS_TEXT_ENTRY_MENUS_H

// overview_menu.h — the context menu of the overview's file list, built afresh at each opening
// from small menu groups: editing and properties, the preview, and the submenu "Status setzen"
// with the three states a file's text parts can be given at once.
//
// Each group is a menu container of its own inside the popup; its items carry the overview's
// command numbers (T_OverviewView::kCommand*) and call T_OverviewView::OnContextCommand. Texts
// and images of the items that stand for main-window commands come from the command table.
#ifndef VEXA_VIEWS_OVERVIEW_MENU_H
#define VEXA_VIEWS_OVERVIEW_MENU_H

#include "gui/gadgets.h"
#include "gui/menu.h"

class T_OverviewView;

/// "Bearbeiten ..." (enabled when the selected file may be edited) and "Eigenschaften ..." (not
/// in the statistics of the original texts).
class T_OverviewFileMenu : public IDC_Menu {
 public:
  T_OverviewFileMenu(IDC_MenuItem* parent, T_OverviewView* view);
  IDC_CommandMenuItem& edit() { return edit_; }
  IDC_CommandMenuItem& properties() { return properties_; }

 private:
  IDC_CommandMenuItem edit_;
  IDC_CommandMenuItem properties_;
};

/// "im Browser anzeigen", always enabled.
class T_OverviewPreviewMenu : public IDC_Menu {
 public:
  T_OverviewPreviewMenu(IDC_MenuItem* parent, T_OverviewView* view);
  IDC_CommandMenuItem& preview() { return preview_; }

 private:
  IDC_CommandMenuItem preview_;
};

/// "unberührt", "in Bearbeitung" and "fertig".
class T_OverviewStateMenu : public IDC_Menu {
 public:
  T_OverviewStateMenu(IDC_MenuItem* parent, T_OverviewView* view);
  IDC_CommandMenuItem& untouched() { return untouched_; }
  IDC_CommandMenuItem& inWork() { return inWork_; }
  IDC_CommandMenuItem& done() { return done_; }

 private:
  IDC_CommandMenuItem untouched_;
  IDC_CommandMenuItem inWork_;
  IDC_CommandMenuItem done_;
};

/// The whole popup: the file group, the preview group and the submenu "Status setzen" with the
/// state group, without separators. The submenu is enabled only while the overview shows a
/// destination language.
class T_OverviewContextMenu {
 public:
  explicit T_OverviewContextMenu(T_OverviewView* view);
  T_OverviewContextMenu(const T_OverviewContextMenu&) = delete;
  T_OverviewContextMenu& operator=(const T_OverviewContextMenu&) = delete;

  IDC_Menu& popup() { return popup_; }
  T_OverviewFileMenu& fileGroup() { return file_; }
  T_OverviewPreviewMenu& previewGroup() { return preview_; }
  IDC_SubMenu& stateSubMenu() { return stateMenu_; }
  T_OverviewStateMenu& stateGroup() { return states_; }

 private:
  // Destroyed in reverse: every group leaves its parent before the parent goes.
  IDC_Menu popup_;
  T_OverviewFileMenu file_;
  T_OverviewPreviewMenu preview_;
  IDC_SubMenu stateMenu_;
  T_OverviewStateMenu states_;
};

#endif  // VEXA_VIEWS_OVERVIEW_MENU_H

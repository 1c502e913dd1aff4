// gallery.h — the first gallery window: a title, a label, a button, check boxes and a list box in
// two columns, as the gallery test and the screen test both build it.
#ifndef VEXA_GUI_TESTS_SUPPORT_GALLERY_H
#define VEXA_GUI_TESTS_SUPPORT_GALLERY_H

#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/listbox.h"

/// The gadgets in their window; Open() the window to show them.
struct Gallery {
  Gallery() {
    window.SetTitle("Galerie");
    for (const char* text : {"Seite eins", "Seite zwei", "Seite drei"}) {
      IDC_ItemRecord record;
      record.text = text;
      filled = list.SetItem(IDC_ItemPosition{}, record) && filled;
    }
  }

  IDC_LayoutWindow window;
  IDC_GroupGuiInterface columns{&window, false};
  IDC_GroupGuiInterface left{&columns, true};
  IDC_GroupGuiInterface right{&columns, true};
  IDC_TitleLabel title{&left, "Werkzeugkasten"};
  IDC_Label label{&left, "Eine Beschriftung\nmit zwei Zeilen"};
  IDC_TextButton button{&left, "Knopf"};
  IDC_CheckBox check{&left, "Auswahl"};
  IDC_CheckBoxEnableGroup enable{&left, "Gruppe"};
  IDC_ListBox list{&right};
  /// Whether every list item went in.
  bool filled = true;
};

#endif  // VEXA_GUI_TESTS_SUPPORT_GALLERY_H

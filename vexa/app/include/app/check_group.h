// check_group.h — T_CheckGroup, the option switch of the program's panels: a check box with a
// dependent group of gadgets shown only while the box is checked.
//
// Drawn with the check images of the UI resource set (the checked look in the system highlight
// colours) unless the group is plain, when the native check box shows; in the indented style the
// dependent gadgets stand in a row to the right of a vertical bar. Disabling a checked group
// unchecks it first, so its dependent gadgets are hidden; enabling does not check it again.
#ifndef VEXA_APP_CHECK_GROUP_H
#define VEXA_APP_CHECK_GROUP_H

#include "gui/bar.h"
#include "gui/button.h"
#include "gui/draw.h"

class T_Application;

class T_CheckGroup : public IDC_CheckBoxShowGroup {
 public:
  /// Builds the check box with its dependent group in the parent (the toolkit places both in an
  /// outer column of the parent); plain: the native look.
  T_CheckGroup(T_Application* owner, IDC_GuiInterface* parent, bool indented, const char* text, bool plain);
  ~T_CheckGroup() override;

  /// Disabling unchecks the box first (hiding the dependent gadgets); enabling only enables.
  bool SetEnabled(bool enabled) override;

  IDC_Bar& indentBar() { return bar_; }

 private:
  T_Application* owner_;
  IDC_Bar bar_;
};

#endif  // VEXA_APP_CHECK_GROUP_H

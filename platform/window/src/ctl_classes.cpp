// ctl_classes.cpp — the table of system classes and their registration on first use.
#include "ctl_classes.h"

#include "win32/commctrl.h"
#include "wm_state.h"

namespace wm_ns {

namespace {

struct SystemClass {
  const char* name;
  bool (*reg)();
};

// Names must be unique under Wm_SameName, since the lookup stops at the first match.
const SystemClass kSystemClasses[] = {
    {"BUTTON", &CtlButton_Register},     {"STATIC", &CtlStatic_Register},
    {"EDIT", &CtlEdit_Register},         {"LISTBOX", &CtlListBox_Register},
    {"COMBOBOX", &CtlComboBox_Register}, {"ComboLBox", &CtlComboLBox_Register},
    {"SysTabControl32", &CtlTab_Register}, {"tooltips_class32", &CtlToolTip_Register},
    {"SysListView32", &CtlListView_Register}, {"SysHeader32", &CtlHeader_Register},
    {"SysTreeView32", &CtlTreeView_Register},
};

}  // namespace

bool Ctl_EnsureSystemClass(LPCSTR name) {
  // An atom passed in place of a name is a small integer, not a string, so it must not reach the
  // comparisons below.
  if (name == nullptr || IS_INTRESOURCE(name)) return false;
  if (Wm_FindClass(name) != nullptr) return true;
  for (const SystemClass& c : kSystemClasses) {
    // "button" matches "BUTTON" here; the second lookup confirms the class can now be found under
    // the caller's spelling.
    if (Wm_SameName(c.name, name)) return c.reg() && Wm_FindClass(name) != nullptr;
  }
  return false;
}

}  // namespace wm_ns

// Nothing to do: Ctl_EnsureSystemClass registers each control class on demand.
void InitCommonControls() {}

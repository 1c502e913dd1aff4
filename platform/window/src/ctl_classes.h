// ctl_classes.h — the window classes the system provides: the standard and common controls.
//
// A program never registers "BUTTON" or "EDIT" itself; it names them in CreateWindowExA. The
// window manager asks here when a class name is unknown, and the control's own file registers
// its class on that first use. Registering lazily also survives a headless reset, which
// unregisters every class. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_CLASSES_H
#define PLATFORM_WINDOW_SRC_CTL_CLASSES_H

#include "win32/types.h"

namespace wm_ns {

/// Registers the system class of that name (compared without regard to case) when it is one the
/// system provides and not registered yet. True when the class is registered afterwards.
bool Ctl_EnsureSystemClass(LPCSTR name);

// Each control's file registers its own class (RegisterClassA with its window procedure); true on
// success. Called only through Ctl_EnsureSystemClass.
bool CtlButton_Register();
bool CtlStatic_Register();
bool CtlEdit_Register();
bool CtlListBox_Register();
bool CtlComboBox_Register();
/// The list part of a combo box ("ComboLBox"), a popup of its own.
bool CtlComboLBox_Register();
// The common controls.
bool CtlTab_Register();
bool CtlToolTip_Register();
bool CtlListView_Register();
/// The header control ("SysHeader32") of a list view's report view.
bool CtlHeader_Register();
bool CtlTreeView_Register();

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_CLASSES_H

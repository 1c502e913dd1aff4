// commctrl.h — the common controls: the notification header and codes they share
// (common_notify.h), and the headers of each control family.
#ifndef WIN32_COMMCTRL_H
#define WIN32_COMMCTRL_H

#include "platform/module.h"
#include "win32/common_notify.h"
#include "win32/types.h"

/// Makes the common control classes available. The classes register on first use anyway; the
/// toolkit calls this once before its first common control, as the system requires.
PLAT_EXPORT void InitCommonControls();

#include "win32/imagelist.h"
#include "win32/listview.h"
#include "win32/tabctrl.h"
#include "win32/tooltip.h"
#include "win32/treeview.h"

#endif  // WIN32_COMMCTRL_H

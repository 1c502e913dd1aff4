// tabctrl.h — the tab control.
#ifndef WIN32_TABCTRL_H
#define WIN32_TABCTRL_H

#include "win32/types.h"

#endif  // WIN32_TABCTRL_H

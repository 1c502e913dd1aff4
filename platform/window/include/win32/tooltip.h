// tooltip.h — the tool-tip control.
#ifndef WIN32_TOOLTIP_H
#define WIN32_TOOLTIP_H

#include "win32/types.h"

#endif  // WIN32_TOOLTIP_H

// ctl_tooltip.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlToolTip_Register() { return false; }

}  // namespace wm_ns

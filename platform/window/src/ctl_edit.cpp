// ctl_edit.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlEdit_Register() { return false; }

}  // namespace wm_ns

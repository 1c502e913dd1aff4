// ctl_button.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlButton_Register() { return false; }

}  // namespace wm_ns

// ctl_combobox.cpp — being written.
#include "ctl_classes.h"

namespace wm_ns {

bool CtlComboBox_Register() { return false; }
bool CtlComboLBox_Register() { return false; }

}  // namespace wm_ns

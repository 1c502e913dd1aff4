// asnoauto.cpp — a test library that exports no `autoconfig`: the setup makes nothing for it.
#include <cstdint>

#include "common/plugin_abi.h"

PLUGIN_API int32_t AsNoAuto_Present() { return 1; }

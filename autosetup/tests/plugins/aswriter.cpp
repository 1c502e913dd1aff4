// aswriter.cpp — a test plug-in with the table of an engine library: one plug-in entry and the
// engine entry of the html store's "writer" method, both without a library path.
#include <cstdint>

#include "common/plugin_abi.h"

namespace {

const AutoConfigEntry kTable[] = {
    {2, "object", "writer.html", "writer", nullptr, nullptr},
    {3, "html.store", "writer", nullptr, "object.writer.html", nullptr},
};

}  // namespace

PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  return AutoConfig_Answer(kTable, static_cast<int32_t>(sizeof(kTable) / sizeof(kTable[0])), cmd);
}

// ogs_state.h — the drawing layer's process state: the default GUI font, read once.
//
// The window system has one default GUI font. Fonts made from it read its description once and
// keep it, so a later change of the system font does not change fonts made afterwards.
#ifndef VEXA_EDITOR_OGS_SRC_OGS_STATE_H
#define VEXA_EDITOR_OGS_SRC_OGS_STATE_H

#include "win32/gdi.h"

namespace ogs_ns {

/// The drawing layer's state: one instance, constant-initialised, alive until the process ends.
struct OgsState {
  // The default GUI font's description: read by the first GuiFontDescription, kept after.
  LOGFONTA guiFont{};
  bool haveGuiFont = false;
};

/// The drawing layer's state.
OgsState& Ogs_State();

/// The description of the default GUI font (DEFAULT_GUI_FONT), read on the first call.
const LOGFONTA& GuiFontDescription();

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_SRC_OGS_STATE_H

// font.cpp — font descriptions, the shared font and the default font.
#include "ogs/font.h"

#include "ogs_state.h"

namespace ogs_ns {

namespace {

// Keeps the module's shared state, reads the system's GUI font and makes font descriptions. The
// GUI font is read on first use and then served from the state, which MakeDefaultFont and the
// device's CreateFont build on. A shared font counts holds on one object, while a plain
// description is destroyed by its first Release. The state is constant-initialized, so it is ready
// before any dynamic initializer runs.
constinit OgsState g_state;

}  // namespace

OgsState& Ogs_State() { return g_state; }

const LOGFONTA& GuiFontDescription() {
  OgsState& state = Ogs_State();
  if (!state.haveGuiFont) {
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), int(sizeof(LOGFONTA)), &state.guiFont);
    // The name is later read as a C string, so its last place is forced to be the terminator.
    state.guiFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    state.haveGuiFont = true;
  }
  return state.guiFont;
}

void FontDescriptionImpl::Release() { ReleaseObject(this); }
Owned<FontDescription> FontDescriptionImpl::Clone() const { return CloneValue<FontDescription>(this); }

void SharedFont::Release() {
  if (count_-- == 1) ReleaseObject(this);
}

Owned<FontDescription> SharedFont::Clone() const {
  ++count_;
  return Owned<FontDescription>(const_cast<SharedFont*>(this));
}

Owned<FontDescription> MakeFontDescription() { return Owned<FontDescription>(NewObject<FontDescriptionImpl>()); }

Owned<FontDescription> MakeSharedFont(Owned<FontDescription> font) {
  // The description is moved only once the block exists; without one an empty handle goes back.
  void* block = AllocObject(sizeof(SharedFont));
  if (block == nullptr) return Owned<FontDescription>();
  return Owned<FontDescription>(::new (block) SharedFont(std::move(font)));
}

Owned<FontDescription> MakeDefaultFont(Win32Device* /*device*/, double factor) {
  Owned<FontDescription> font = MakeFontDescription();
  if (!font) return font;
  const LOGFONTA& gui = GuiFontDescription();
  font->SetName(gui.lfFaceName);
  // The sign of the height is kept: -11 with factor 1.5 gives -16.5, which CreateFont cuts to -16.
  font->SetSize(double(gui.lfHeight) * factor);
  return font;
}

Owned<FontDescription> MakeDefaultFont(Win32Device* device) { return MakeDefaultFont(device, 1.0); }

}  // namespace ogs_ns

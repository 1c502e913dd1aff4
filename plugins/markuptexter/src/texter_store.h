// texter_store.h — how the texter calls the markup store: by slot index through its base block.
//
// The markup store's exports are declared in markupstore.h only for their types; the texter never
// links them. TEXTER_HTML(base, Html_X) is slot HtmlSlot_Html_X of the block, typed as Html_X.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_STORE_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_STORE_H

#include "common/plugin_abi.h"
#include "markupstore.h"

/// The markup store's operation `name` in the base block `base`, ready to call.
#define TEXTER_HTML(base, name) Library_SlotAs<decltype(&name)>((base), HtmlSlot_##name)

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_STORE_H

// schemes.cpp — objects built from scheme templates, and the libraries and requests of GUI nodes.
//
// A scheme is a template subtree under the "scheme" root (or anywhere, given by an iterator): a
// tree of dirs whose leaves are either links to be made into a store or sub-objects that an
// engine library makes through its base block. A GUI node names its library in its "engine"
// string and is driven by typed requests ("gui.open", ...) that the node type's driver answers.
// Every export catches any failure inside; the scheme exports then simply end.
#include "tandem_config.h"

#include <cstdint>
#include <string_view>

#include "trace/trace.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "morunatandem.h"

namespace {

// Names read from a scheme or a GUI node: member names, types, engines and group names fit
// 63 characters, a GUI node's engine 127.
constexpr int32_t kNameSize = 64;
constexpr int32_t kGuiEngineSize = 128;

// A scheme's template is a tree in the object tree; dirs cannot loop, but a bound keeps a
// malformed tree (a dir reached again through a mounted part) from running the stack out.
constexpr int32_t kMaxSchemeDepth = 64;

// Object slot 0 makes an object at a node address; slot 1 makes one there from a source node.
constexpr int32_t kSlotMake = 0;
constexpr int32_t kSlotMakeFrom = 1;
using ObjectMakeFn = int32_t (*)(MorunaIterator* t, const MorunaPath* p, const char* s);
using ObjectMakeFromFn = int32_t (*)(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* t2,
                                     const MorunaPath* p2, const char* s2);

// Request names of the GUI exports.
constexpr char kGuiOpen[] = "gui.open";
constexpr char kGuiClose[] = "gui.close";
constexpr char kGuiProcess[] = "gui.process";
constexpr char kGuiObtain[] = "gui.obtain";
constexpr char kGuiExport[] = "gui.export";

// A name for a protocol line: the name part of an address, "" when it has none.
const char* ShownName(const char* s) { return s != nullptr ? s : ""; }

// The registry's records travel to hosts as the opaque j handle.
MorunaLibrary* WrapLibrary(T_Library* record) { return reinterpret_cast<MorunaLibrary*>(record); }

// The scheme at the address: with an iterator the address itself, otherwise the address below
// the "scheme" root. Null (with its protocol line) when there is none.
MorunaIterator* FindScheme(T_TandemConfig& config, MorunaIterator* t, const MorunaPath* p, const char* s) {
  MorunaIterator* scheme = nullptr;
  if (t != nullptr) {
    scheme = Moruna_AllocIterator_tps(t, p, s);
  } else {
    IteratorHolder root(Moruna_AllocIterator_tps(nullptr, config.root(ROOT_SCHEME), nullptr));
    if (root.get() != nullptr) scheme = Moruna_AllocIterator_tps(root.get(), p, s);
  }
  if (scheme == nullptr) Trace_Error(TANDEM_TRACE_ID, "cannot find %#s scheme\n", ShownName(s));
  return scheme;
}

// True when the member the iterator stands on holds a string of that name; it lands in buffer.
bool ReadMemberString(MorunaIterator* member, const char* name, char* buffer, int32_t size) {
  return Moruna_ReadString_tpssi(member, nullptr, name, buffer, size) != 0;
}

// Has the engine library make the object at (t, p, s): from the source through slot 1 when there
// is one, else through slot 0. False when the library cannot be had (with a protocol line when
// complain is set) or the library answers 0.
bool MakeByEngine(T_TandemConfig& config, const char* engine, MorunaIterator* t, const MorunaPath* p,
                  const char* s, MorunaIterator* source, bool complain) {
  T_Library* library = config.ObtainLibrary(nullptr, engine);
  if (library == nullptr || library->base() == nullptr) {
    if (complain) Trace_Error(TANDEM_TRACE_ID, "Cannot open library %#s\n", engine);
    return false;
  }
  if (source != nullptr) {
    auto make = Library_SlotAs<ObjectMakeFromFn>(library->base(), kSlotMakeFrom);
    return make(t, p, s, source, nullptr, nullptr) != 0;
  }
  auto make = Library_SlotAs<ObjectMakeFn>(library->base(), kSlotMake);
  return make(t, p, s) != 0;
}

// Copies the template dir into the target dir: a member dir with the string "type" = "link"
// becomes a link to the store's member of its name; a member dir without "type" is copied into a
// new dir when the store has a member of its name, with that member as its store.
void CopyTemplate(MorunaIterator* templ, MorunaIterator* target, MorunaIterator* store, int32_t depth) {
  if (depth > kMaxSchemeDepth) return;
  for (bool more = Moruna_Begin_t(templ) != 0; more; more = Moruna_Next_t(templ) != 0) {
    if (Moruna_IsDir_tps(templ, nullptr, nullptr) == 0) continue;
    char name[kNameSize];
    if (Moruna_ReadName_tpssi(templ, nullptr, nullptr, name, kNameSize) == 0) continue;
    char type[kNameSize];
    if (ReadMemberString(templ, "type", type, kNameSize)) {
      // The link is made even when the store lacks the member: it may be filled later.
      if (std::string_view(type) == "link") {
        (void)Moruna_MakeLink_tpstpsi(target, nullptr, name, store, nullptr, name, 0);
      }
      continue;
    }
    if (Moruna_IsExists_tps(store, nullptr, name) == 0) continue;
    if (Moruna_MakeDir_tps(target, nullptr, name) == 0 && Moruna_IsDir_tps(target, nullptr, name) == 0) continue;
    IteratorHolder subTemplate(Moruna_AllocIterator_tps(templ, nullptr, nullptr));
    IteratorHolder subTarget(Moruna_AllocIterator_tps(target, nullptr, name));
    IteratorHolder subStore(Moruna_AllocIterator_tps(store, nullptr, name));
    if (subTemplate.get() == nullptr || subTarget.get() == nullptr || subStore.get() == nullptr) continue;
    CopyTemplate(subTemplate.get(), subTarget.get(), subStore.get(), depth + 1);
  }
}

// Makes the members of the scheme dir in the target dir: a member dir with "engine" becomes a
// sub-object made by that engine, any other member dir a dir filled the same way.
void MakeMembers(T_TandemConfig& config, MorunaIterator* scheme, MorunaIterator* target, MorunaIterator* source,
                 int32_t depth) {
  if (depth > kMaxSchemeDepth) return;
  for (bool more = Moruna_Begin_t(scheme) != 0; more; more = Moruna_Next_t(scheme) != 0) {
    // Only dirs are templates; walking into a value would walk its dir's siblings instead.
    if (Moruna_IsDir_tps(scheme, nullptr, nullptr) == 0) continue;
    char name[kNameSize];
    if (Moruna_ReadName_tpssi(scheme, nullptr, nullptr, name, kNameSize) == 0) continue;
    char engine[kNameSize];
    if (ReadMemberString(scheme, "engine", engine, kNameSize)) {
      (void)MakeByEngine(config, engine, target, nullptr, name, source, true);
      continue;
    }
    if (Moruna_MakeDir_tps(target, nullptr, name) == 0 && Moruna_IsDir_tps(target, nullptr, name) == 0) continue;
    IteratorHolder subScheme(Moruna_AllocIterator_tps(scheme, nullptr, nullptr));
    IteratorHolder subTarget(Moruna_AllocIterator_tps(target, nullptr, name));
    if (subScheme.get() == nullptr || subTarget.get() == nullptr) continue;
    MakeMembers(config, subScheme.get(), subTarget.get(), source, depth + 1);
  }
}

void ConstructScheme(T_TandemConfig& config, MorunaIterator* t, const MorunaPath* p, const char* s,
                     MorunaIterator* schemeT, const MorunaPath* schemeP, const char* schemeS, MorunaIterator* storeT,
                     const MorunaPath* storeP, const char* storeS) {
  IteratorHolder scheme(FindScheme(config, schemeT, schemeP, schemeS));
  if (scheme.get() == nullptr) return;
  IteratorHolder store(Moruna_AllocIterator_tps(storeT, storeP, storeS));
  if (store.get() == nullptr) {
    Trace_Error(TANDEM_TRACE_ID, "cannot find Store %#s for %#s scheme\n", ShownName(storeS), ShownName(schemeS));
    return;
  }
  IteratorHolder target(Moruna_AllocIterator_tps(t, p, s));
  if (target.get() == nullptr) return;
  // Watchers hear of the finished object once, not of every link on the way.
  Moruna_DisableNotify_t(target.get());
  CopyTemplate(scheme.get(), target.get(), store.get(), 0);
  Moruna_EnableNotify_t(target.get());
  (void)Moruna_Touch_tps(target.get(), nullptr, nullptr);
}

void MakeObjectFromScheme(T_TandemConfig& config, MorunaIterator* t, const MorunaPath* p, const char* s,
                          MorunaIterator* sourceT, const MorunaPath* sourceP, const char* sourceS,
                          MorunaIterator* schemeT, const MorunaPath* schemeP, const char* schemeS) {
  IteratorHolder scheme(FindScheme(config, schemeT, schemeP, schemeS));
  if (scheme.get() == nullptr) return;
  IteratorHolder source;
  if (sourceT != nullptr || sourceP != nullptr || sourceS != nullptr) {
    source.Reset(Moruna_AllocIterator_tps(sourceT, sourceP, sourceS));
  }
  char engine[kNameSize];
  if (Moruna_ReadString_tpssi(scheme.get(), nullptr, "engine", engine, kNameSize) != 0) {
    (void)MakeByEngine(config, engine, t, p, s, source.get(), true);
    return;
  }
  IteratorHolder target(Moruna_AllocIterator_tps(t, p, s));
  if (target.get() == nullptr) return;
  MakeMembers(config, scheme.get(), target.get(), source.get(), 0);
}

void MakeSchemeObject(T_TandemConfig& config, MorunaIterator* t, const MorunaPath* p, const char* s,
                      MorunaIterator* schemeT, const MorunaPath* schemeP, const char* schemeS) {
  IteratorHolder scheme(FindScheme(config, schemeT, schemeP, schemeS));
  if (scheme.get() == nullptr) return;
  char engine[kNameSize];
  if (Moruna_ReadString_tpssi(scheme.get(), nullptr, "engine", engine, kNameSize) == 0) return;
  if (!MakeByEngine(config, engine, t, p, s, nullptr, false)) return;

  IteratorHolder target(Moruna_AllocIterator_tps(t, p, s));
  if (target.get() == nullptr) return;
  // The object's notifications stay off: whoever made it decides when its watchers hear of it.
  Moruna_DisableNotify_t(target.get());
  if (Moruna_MakeDir_tps(target.get(), nullptr, "scheme") == 0 &&
      Moruna_IsDir_tps(target.get(), nullptr, "scheme") == 0) {
    return;
  }
  if (Moruna_IsAnonymous_tps(scheme.get(), nullptr, "groups") == 0 ||
      Moruna_GetMembers_tps(scheme.get(), nullptr, "groups") <= 0) {
    return;
  }
  IteratorHolder groups(Moruna_AllocIterator_tps(scheme.get(), nullptr, "groups"));
  IteratorHolder targetScheme(Moruna_AllocIterator_tps(target.get(), nullptr, "scheme"));
  if (groups.get() == nullptr || targetScheme.get() == nullptr) return;
  for (bool more = Moruna_Begin_t(groups.get()) != 0; more; more = Moruna_Next_t(groups.get()) != 0) {
    char group[kNameSize];
    if (Moruna_ReadString_tpssi(groups.get(), nullptr, nullptr, group, kNameSize) == 0) continue;
    (void)Moruna_MakeDir_tps(targetScheme.get(), nullptr, group);
    (void)Moruna_Copy_tpstpsiii(scheme.get(), nullptr, "init", targetScheme.get(), nullptr, group, 0, 0, 1);
  }
}

// A typed request without a result buffer, as the GUI node's driver answers it.
int32_t GuiRequest(MorunaIterator* t, const MorunaPath* p, const char* s, const char* request) {
  return Moruna_Read_tpsyssi(t, p, s, nullptr, request, nullptr, 0);
}

// A typed request that fills one pointer-sized word; 0 when the request fails.
intptr_t GuiWordRequest(MorunaIterator* t, const MorunaPath* p, const char* s, const char* request) {
  intptr_t word = 0;
  if (Moruna_Read_tpsyssi(t, p, s, nullptr, request, &word, static_cast<int32_t>(sizeof(word))) == 0) return 0;
  return word;
}

}  // namespace

// --- exports ----------------------------------------------------------------------------------
// The scheme exports and Moruna_OpenGuiLibrary_tps catch any failure inside and end, or answer
// null; the other GUI exports only pass a request to the framework, which catches its own.

extern "C" TANDEM_API void Moruna_ConstructScheme_tpstpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                            MorunaIterator* schemeT, const MorunaPath* schemeP,
                                                            const char* schemeS, MorunaIterator* storeT,
                                                            const MorunaPath* storeP, const char* storeS) {
  T_TandemConfig* config = TandemConfig();
  if (config == nullptr) return;
  try {
    ConstructScheme(*config, t, p, s, schemeT, schemeP, schemeS, storeT, storeP, storeS);
  } catch (...) {
    return;  // what was made stays; the export has no failure value to give
  }
}

extern "C" TANDEM_API void Moruna_MakeObjectFromScheme_tpstpstps(MorunaIterator* t, const MorunaPath* p,
                                                                 const char* s, MorunaIterator* sourceT,
                                                                 const MorunaPath* sourceP, const char* sourceS,
                                                                 MorunaIterator* schemeT, const MorunaPath* schemeP,
                                                                 const char* schemeS) {
  T_TandemConfig* config = TandemConfig();
  if (config == nullptr) return;
  try {
    MakeObjectFromScheme(*config, t, p, s, sourceT, sourceP, sourceS, schemeT, schemeP, schemeS);
  } catch (...) {
    return;  // what was made stays; the export has no failure value to give
  }
}

extern "C" TANDEM_API void Moruna_MakeSchemeObject_tpstps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                          MorunaIterator* schemeT, const MorunaPath* schemeP,
                                                          const char* schemeS) {
  T_TandemConfig* config = TandemConfig();
  if (config == nullptr) return;
  try {
    MakeSchemeObject(*config, t, p, s, schemeT, schemeP, schemeS);
  } catch (...) {
    return;  // what was made stays; the export has no failure value to give
  }
}

extern "C" TANDEM_API MorunaLibrary* Moruna_OpenGuiLibrary_tps(MorunaIterator* t, const MorunaPath* p,
                                                               const char* s) {
  T_TandemConfig* config = TandemConfig();
  if (config == nullptr) return nullptr;
  try {
    IteratorHolder node(Moruna_AllocIterator_tps(t, p, s));
    if (node.get() == nullptr) return nullptr;
    char engine[kGuiEngineSize];
    if (Moruna_ReadString_tpssi(node.get(), nullptr, "engine", engine, kGuiEngineSize) == 0) return nullptr;
    return WrapLibrary(config->ObtainLibrary(nullptr, engine));
  } catch (...) {
    return nullptr;  // the documented failure value
  }
}

extern "C" TANDEM_API int32_t Moruna_OpenGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return GuiRequest(t, p, s, kGuiOpen);
}

extern "C" TANDEM_API int32_t Moruna_CloseGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return GuiRequest(t, p, s, kGuiClose);
}

extern "C" TANDEM_API int32_t Moruna_ProcessGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return GuiRequest(t, p, s, kGuiProcess);
}

extern "C" TANDEM_API intptr_t Moruna_ObtainGui_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return GuiWordRequest(t, p, s, kGuiObtain);
}

extern "C" TANDEM_API intptr_t Moruna_GuiExport_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return GuiWordRequest(t, p, s, kGuiExport);
}

extern "C" TANDEM_API MorunaIterator* Moruna_AllocGuiIterator_tps(MorunaIterator* t, const MorunaPath* p,
                                                                  const char* s) {
  return Moruna_AllocIterator_tps(t, p, s);
}

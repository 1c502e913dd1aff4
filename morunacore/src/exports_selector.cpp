// exports_selector.cpp — the exports of selectors and of unknown-type handler registrations.
//
// Thin shells over selector_type and unknown_handler. Lookups of a selector never enter a text
// into the name table; only appending does, so that the name can later be turned back into a type.
#include <cstring>

#include "database_object.h"
#include "driver.h"
#include "error.h"
#include "export_frame.h"
#include "handler.h"
#include "memory_state.h"
#include "moruna.h"
#include "selector.h"

using namespace database;

namespace {

selector_type& SelectorOf(MorunaSelector* l) {
  if (l == nullptr) Throw(error_type::kBadArgument);
  return *selector_type::From(l);
}

// The type name the pair (y, s) stands for: y's name when y is given, else a name on the text s.
const name_type& NameOf(const MorunaType* y, const char* s, name_type& scratch) {
  if (y != nullptr) {
    if (*UnwrapType(y) == nullptr) Throw(error_type::kBadArgument);
    return **UnwrapType(y);
  }
  if (s == nullptr) Throw(error_type::kBadArgument);
  scratch = name_type(s);
  return scratch;
}

}  // namespace

extern "C" MORUNA_API MorunaSelector* Moruna_AllocSelector(void) {
  return ExportFrame<MorunaSelector*>(nullptr, [](database_type&) {
    return ObjectPool().New<selector_type>(&ObjectPool())->Handle();
  });
}

extern "C" MORUNA_API int32_t Moruna_Append_lysi(MorunaSelector* l, const MorunaType* y, const char* s, int32_t id) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    selector_type& selector = SelectorOf(l);
    name_type scratch;
    name_entry* key = selector_type::KeyForAppend(db.names(), NameOf(y, s, scratch));
    return selector.Append(key, id) ? 1 : 0;
  });
}

extern "C" MORUNA_API int32_t Moruna_SelectorID_lys(MorunaSelector* l, const MorunaType* y, const char* s) {
  return ExportFrame<int32_t>(-1, [&](database_type& db) {
    selector_type& selector = SelectorOf(l);
    if (y == nullptr && s != nullptr) {
      // The key of a text is its entry in the table, found by the text itself: the registry asks
      // by type name for every library it opens, and a private copy of the name would only be
      // looked up by its text and freed again.
      return selector.IdOf(db.names().Find(s));
    }
    name_type scratch;
    return selector.IdOf(selector_type::KeyForLookup(db.names(), NameOf(y, s, scratch)));
  });
}

extern "C" MORUNA_API MorunaType* Moruna_AllocType_li(MorunaSelector* l, int32_t id) {
  bool missing = false;
  MorunaType* y = ExportFrame<MorunaType*>(nullptr, [&](database_type&) -> MorunaType* {
    name_entry* key = SelectorOf(l).KeyOf(id);
    if (key == nullptr) {
      missing = true;
      return nullptr;
    }
    return NewTypeObjectOnEntry(key);
  });
  // An id no pair has is an answer, not an internal error: it reads as "not found".
  if (missing) SetPublicError(3);
  return y;
}

extern "C" MORUNA_API void Moruna_Free_l(MorunaSelector* l) {
  ZeroLastError();
  if (l == nullptr) return;
  ObjectPool().Delete(selector_type::From(l));
}

extern "C" MORUNA_API MorunaHandlerReg* Moruna_AllocUnknownTypeHandler_a2(MorunaTypeHandlerFn function,
                                                                         void* argument) {
  return ExportFrame<MorunaHandlerReg*>(nullptr, [&](database_type& db) {
    // A handler without a function could only crash when the framework asks it.
    if (function == nullptr) Throw(error_type::kBadArgument);
    handler_cell* cell = unknown_handler::Register(db.drivers(), function, argument);
    return reinterpret_cast<MorunaHandlerReg*>(cell);
  });
}

extern "C" MORUNA_API void* Moruna_TypeHandlerArg(MorunaCallBlock* a) {
  if (a == nullptr) return nullptr;
  return unknown_handler::Arg(reinterpret_cast<const call_block*>(a));
}

extern "C" MORUNA_API int32_t Moruna_TypeHandler_UnknownName_asi(MorunaCallBlock* a, char* buffer, int32_t size) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type&) {
    if (a == nullptr) Throw(error_type::kBadArgument);
    if (buffer == nullptr) Throw(error_type::kBufferTooSmall);
    unknown_handler::CallName(reinterpret_cast<const call_block*>(a), buffer, size);
    return 1;
  });
  if (ok == 0 && buffer != nullptr && size > 0) buffer[0] = '\0';
  return ok;
}

extern "C" MORUNA_API void Moruna_Free_r(MorunaHandlerReg* r) {
  ZeroLastError();
  // After the last clean-up the handler is gone and has cleared the cell; only the cell is left.
  database_type* db = DbOrNull();
  unknown_handler::Free(db != nullptr ? &db->drivers() : nullptr, reinterpret_cast<handler_cell*>(r));
}

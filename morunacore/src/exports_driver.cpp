// exports_driver.cpp — the exports of type objects, callback drivers and handler contexts.
#include <cstring>

#include "change_count.h"
#include "database_object.h"
#include "driver.h"
#include "driver_object.h"
#include "export_frame.h"
#include "iterator.h"
#include "iterator_handle.h"
#include "memory_state.h"
#include "node.h"
#include "moruna.h"

using namespace database;

namespace {

// Turns a type handle into its name. A null handle and a slot holding no name both raise
// kBadArgument, which a caller reads as public number 4. Because it throws, it may only be called
// inside an export frame.
name_type& NameOf(const MorunaType* y) {
  if (y == nullptr || *UnwrapType(y) == nullptr) Throw(error_type::kBadArgument);
  return **UnwrapType(y);
}

// Shared body of the two driver exports, which differ only in the factory they pass.
MorunaDriver* AllocDriver(const MorunaType* y, const char* s, int32_t payloadSize, callback_driver::factory_fn factory,
                          const driver_callbacks& callbacks) {
  return ExportFrame<MorunaDriver*>(nullptr, [&](database_type& db) {
    // A type handle wins over the string: with y given, s is ignored, and a y whose slot is empty
    // raises instead of falling back to s.
    const char* text = y != nullptr ? NameOf(y).Text() : s;
    if (text == nullptr || payloadSize < 0) Throw(error_type::kBadArgument);
    counted_name name(name_type::FromString(text));
    auto* driver = DefaultAllocator->New<callback_driver>(name.get(), factory, payloadSize, callbacks);
    db.drivers().Add(driver);
    // The cast to driver_type comes first because Moruna_Free_d casts the handle straight back to
    // driver_type*; a handle made from the callback_driver pointer would only fit if both
    // addresses were equal.
    return reinterpret_cast<MorunaDriver*>(static_cast<driver_type*>(driver));
  });
}

}  // namespace

extern "C" MORUNA_API MorunaType* Moruna_AllocType_si(const char* s) {
  return ExportFrame<MorunaType*>(nullptr, [&](database_type& db) {
    if (s == nullptr) Throw(error_type::kBadArgument);
    counted_name name(name_type::FromEntry(db.names().Intern(s)));
    return NewTypeSlot(name.get());
  });
}

extern "C" MORUNA_API MorunaType* Moruna_Clone_y(const MorunaType* y) {
  // Builds the second slot from the name y already holds, so nothing is interned again. Each slot
  // is freed on its own with Moruna_Free_y.
  return ExportFrame<MorunaType*>(nullptr, [&](database_type&) { return NewTypeSlot(&NameOf(y)); });
}

extern "C" MORUNA_API void Moruna_Free_y(MorunaType* y) {
  ZeroLastError();
  if (y == nullptr) return;
  type_slot* slot = UnwrapType(y);
  // The name is released before the slot goes back to the pool, since the slot's memory holds the
  // only pointer to it here.
  if (*slot != nullptr) (*slot)->Release();
  ObjectPool().Free(slot, sizeof(type_slot));
}

extern "C" MORUNA_API int32_t Moruna_ReadString_ysi(const MorunaType* y, char* buffer, int32_t size) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type&) {
    const char* text = NameOf(y).Text();
    size_t len = std::strlen(text);
    // The size must also cover the closing zero: a name of 3 characters needs size 4, and size 3
    // fails with public number 10.
    if (buffer == nullptr || size <= 0 || static_cast<size_t>(size) <= len) Throw(error_type::kBufferTooSmall);
    std::memcpy(buffer, text, len + 1);
    return 1;
  });
  // Runs after the frame, so every failure, a null y or an absent database included, leaves an
  // empty string in a usable buffer.
  if (ok == 0 && buffer != nullptr && size > 0) buffer[0] = 0;
  return ok;
}

// A null or empty handle answers 0 with last error 0, the same as two names that differ, even when
// both handles are null.
extern "C" MORUNA_API int32_t Moruna_IsEqual_yy(const MorunaType* y1, const MorunaType* y2) {
  ZeroLastError();
  if (y1 == nullptr || y2 == nullptr || *UnwrapType(y1) == nullptr || *UnwrapType(y2) == nullptr) return 0;
  return name_type::IsEqual(**UnwrapType(y1), **UnwrapType(y2)) ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_IsEqual_ys(const MorunaType* y, const char* s) {
  ZeroLastError();
  if (y == nullptr || s == nullptr || *UnwrapType(y) == nullptr) return 0;
  return std::strcmp((*UnwrapType(y))->Text(), s) == 0 ? 1 : 0;
}

// Does nothing and leaves the last error as it was, as do the two exports below.
extern "C" MORUNA_API void Moruna_Print_y(const MorunaType*) {}

extern "C" MORUNA_API void Moruna_Print_p(const MorunaPath*) {}

extern "C" MORUNA_API void Moruna_Print_t(MorunaIterator*) {}

extern "C" MORUNA_API MorunaDriver* Moruna_AllocDriver_ysi6(const MorunaType* y, const char* s, int32_t payloadSize,
                                                            MorunaCreateFn create, MorunaDestroyFn destroy,
                                                            MorunaWriteFn write, MorunaReadFn read, MorunaLoadFn load,
                                                            MorunaSaveFn save) {
  // The callbacks are passed by position, so their order here must stay that of driver_callbacks.
  return AllocDriver(y, s, payloadSize, callback_driver::PlainFactory,
                     driver_callbacks{create, destroy, write, read, load, save});
}

extern "C" MORUNA_API MorunaDriver* Moruna_AllocDirDriver_ysi6(const MorunaType* y, const char* s,
                                                               int32_t payloadSize, MorunaCreateFn create,
                                                               MorunaDestroyFn destroy, MorunaWriteFn write,
                                                               MorunaReadFn read, MorunaLoadFn load,
                                                               MorunaSaveFn save) {
  return AllocDriver(y, s, payloadSize, callback_driver::DirFactory,
                     driver_callbacks{create, destroy, write, read, load, save});
}

extern "C" MORUNA_API void Moruna_Free_d(MorunaDriver* d) {
  ZeroLastError();
  // Without a database the handle is not touched, and the call still leaves last error 0.
  if (d == nullptr || DbOrNull() == nullptr) return;
  DbOrNull()->drivers().Remove(reinterpret_cast<driver_type*>(d));
  // The driver's nodes stay in the tree, but their callbacks no longer run: reads, writes, saves
  // and copies of them answer differently from now on.
  NoteTreeChange();
}

extern "C" MORUNA_API void* Moruna_GetObject_h(MorunaHandlerContext* h) {
  // Leaves the last error alone, so a callback can fetch its payload after Moruna_SetError_hi
  // without losing the number it stored.
  return h != nullptr ? Unwrap(h)->payload : nullptr;
}

// A dir-driver object answers an iterator over its own members; a plain driver object has none and
// cannot be entered.
extern "C" MORUNA_API MorunaIterator* Moruna_AllocIterator_h(MorunaHandlerContext* h) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type&) -> MorunaIterator* {
    if (h == nullptr || Unwrap(h)->node == nullptr) Throw(error_type::kBadArgument);
    iterator_type* it = Unwrap(h)->node->AllocIterator(nullptr);
    // Public number 4 again, so a caller cannot tell a plain driver object from a bad context by
    // the number.
    if (it == nullptr) Throw(error_type::kNotEnterable);
    MorunaIterator* handle = iterator_handle::FromObject(it);
    // Returning the null instead would let the frame store 0, and the failure would read as
    // success.
    if (handle == nullptr) throw OutOfMemoryError{};
    return handle;
  });
}

// The context is ignored and the code is stored unchecked, 0 included. An enclosing export that
// succeeds sets it back to 0.
extern "C" MORUNA_API void Moruna_SetError_hi(MorunaHandlerContext*, int32_t code) { SetPublicError(code); }

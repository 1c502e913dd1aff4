// exports_notify.cpp — the exports of change notification: notify objects, pools, queues, and the
// iterator exports that hold changes back or raise one.
//
// Thin shells over notify_type and notify_pool. Exports that can fail run in the export frame;
// the setters and accessors clear the last error and act. The accessors a callback uses to ask
// what happened (argument and flags) leave the last error alone, so a callback can read them
// without disturbing the error of the operation that is delivering to it.
#include <cstdint>

#include "database_object.h"
#include "error.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "moruna.h"
#include "notify.h"
#include "path.h"

using namespace database;

namespace {

notify_type* Unwrap(MorunaNotify* n) { return notify_type::From(n); }

// The notify object a setter works on; a null one is a caller error reported as 4.
notify_type* Required(MorunaNotify* n) {
  if (n == nullptr) Throw(error_type::kBadArgument);
  return notify_type::From(n);
}

// m, or the global pool (made when absent) for null.
notify_pool* PoolOrGlobal(MorunaNotifyPool* m) { return m != nullptr ? notify_pool::From(m) : notify_pool::Global(); }

// The low byte of i, read back as a signed byte.
int8_t LowByte(int32_t i) { return static_cast<int8_t>(static_cast<uint8_t>(i & 0xFF)); }

int32_t HasFlag(MorunaNotify* n, uint8_t flag) {
  if (n == nullptr) return 0;
  const notify_record* record = Unwrap(n)->current();
  return record != nullptr && (record->flags & flag) != 0 ? 1 : 0;
}

}  // namespace

extern "C" MORUNA_API MorunaNotify* Moruna_AllocDirNotify_tps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                              MorunaNotifyFn callback, void* argument) {
  return ExportFrame<MorunaNotify*>(nullptr, [&](database_type& db) {
    return notify_type::AllocDir(db, IteratorOf(t), UnwrapPath(p), s, callback, argument)->Handle();
  });
}

extern "C" MORUNA_API MorunaNotify* Moruna_AllocObjNotify_tps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                              MorunaNotifyFn callback, void* argument) {
  return ExportFrame<MorunaNotify*>(nullptr, [&](database_type& db) {
    return notify_type::AllocObj(db, IteratorOf(t), UnwrapPath(p), s, callback, argument)->Handle();
  });
}

extern "C" MORUNA_API void Moruna_Free_n(MorunaNotify* n) {
  ZeroLastError();
  // After the last clean-up the object went with the framework allocator.
  if (DbOrNull() == nullptr) return;
  notify_type::Free(Unwrap(n));
}

extern "C" MORUNA_API MorunaNotifyPool* Moruna_AllocNotifyPool(void) {
  return ExportFrame<MorunaNotifyPool*>(nullptr, [](database_type&) { return notify_pool::Alloc()->Handle(); });
}

extern "C" MORUNA_API void Moruna_Free_m(MorunaNotifyPool* m) {
  ZeroLastError();
  if (DbOrNull() == nullptr) return;
  notify_pool::Free(notify_pool::From(m));
}

extern "C" MORUNA_API MorunaNotifyPool* Moruna_GlobalNotifyPool(void) {
  // Leaves the last error as it was unless the pool cannot be made.
  int32_t before = LastError();
  MorunaNotifyPool* m =
      ExportFrame<MorunaNotifyPool*>(nullptr, [](database_type&) { return notify_pool::Global()->Handle(); });
  if (m != nullptr) SetPublicError(before);
  return m;
}

extern "C" MORUNA_API int32_t Moruna_Connect_mn(MorunaNotifyPool* m, MorunaNotify* n) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    notify_type* object = Required(n);
    object->Connect(PoolOrGlobal(m));
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Disconnect_n(MorunaNotify* n) {
  ZeroLastError();
  if (n != nullptr && DbOrNull() != nullptr) Unwrap(n)->Disconnect();
  return 1;
}

extern "C" MORUNA_API MorunaNotifyPool* Moruna_GetConnect_n(MorunaNotify* n) {
  ZeroLastError();
  if (n == nullptr) return nullptr;
  notify_pool* pool = Unwrap(n)->pool();
  return pool != nullptr ? pool->Handle() : nullptr;
}

extern "C" MORUNA_API void Moruna_Enable_n(MorunaNotify* n) {
  ZeroLastError();
  if (n != nullptr) Unwrap(n)->AddHold(1);
}

extern "C" MORUNA_API void Moruna_Disable_n(MorunaNotify* n) {
  ZeroLastError();
  if (n != nullptr) Unwrap(n)->AddHold(-1);
}

extern "C" MORUNA_API int32_t Moruna_Monocast_ni(MorunaNotify* n, int32_t i) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    Required(n)->set_monocast(i != 0);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_SetPriority_ni(MorunaNotify* n, int32_t i) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    Required(n)->set_priority(LowByte(i));
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_SetDelay_nf(MorunaNotify* n, double f) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    Required(n)->set_delay(static_cast<float>(f));
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_SetQueueType_ni(MorunaNotify* n, int32_t i) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    Required(n)->set_queue_type(LowByte(i));
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_ProcessQueue_mi(MorunaNotifyPool* m, int32_t i) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    if (i != notify_pool::kHigh && i != notify_pool::kNormal && i != notify_pool::kLow) {
      Throw(error_type::kBadArgument);
    }
    return PoolOrGlobal(m)->Process(i) ? 1 : 0;
  });
}

extern "C" MORUNA_API int32_t Moruna_IsEmpty_m(MorunaNotifyPool* m) {
  ZeroLastError();
  if (DbOrNull() == nullptr) return 1;
  notify_pool* pool = m != nullptr ? notify_pool::From(m) : notify_pool::GlobalOrNull();
  return pool == nullptr || pool->IsEmpty() ? 1 : 0;
}

extern "C" MORUNA_API int32_t Moruna_IsEmpty_mi(MorunaNotifyPool* m, int32_t i) {
  ZeroLastError();
  if (i != notify_pool::kHigh && i != notify_pool::kNormal && i != notify_pool::kLow) return 0;
  if (DbOrNull() == nullptr) return 1;
  notify_pool* pool = m != nullptr ? notify_pool::From(m) : notify_pool::GlobalOrNull();
  return pool == nullptr || pool->IsEmpty(i) ? 1 : 0;
}

extern "C" MORUNA_API void* Moruna_NotifyArg(MorunaNotify* n) { return n != nullptr ? Unwrap(n)->argument() : nullptr; }

extern "C" MORUNA_API int32_t Moruna_IsSetNotify(MorunaNotify* n) { return HasFlag(n, kChangeSet); }

extern "C" MORUNA_API int32_t Moruna_IsNewNotify(MorunaNotify* n) { return HasFlag(n, kChangeNew); }

extern "C" MORUNA_API int32_t Moruna_IsRemNotify(MorunaNotify* n) { return HasFlag(n, kChangeRemoved); }

extern "C" MORUNA_API MorunaIterator* Moruna_AllocNotifyIterator(MorunaNotify* n) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type&) { return iterator_handle::AllocNotify(Unwrap(n)); });
}

extern "C" MORUNA_API int32_t Moruna_Touch_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    iterator_handle::Touch(db, t, UnwrapPath(p), s);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_DisableNotify_t(MorunaIterator* t) {
  ZeroLastError();
  if (iterator_type* it = IteratorOf(t)) it->Suppress(false);
  return 1;
}

extern "C" MORUNA_API int32_t Moruna_EnableNotify_t(MorunaIterator* t) {
  ZeroLastError();
  if (iterator_type* it = IteratorOf(t)) it->Suppress(true);
  return 1;
}

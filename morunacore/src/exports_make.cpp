// exports_make.cpp — the creation exports: a node of each kind at a node address.
//
// Each export is one creation operation in the export frame: 1 on success, 0 with the last error
// on failure. The AllocMake forms return a handle inside the new (or accepted existing) node.
#include "moruna.h"
#include "moruna_cursor.h"

#include "driver.h"
#include "error.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "kind_anonymous.h"
#include "kind_multiname.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "dir.h"
#include "lookup.h"
#include "make.h"
#include "node.h"
#include "path.h"
#include "remove.h"
#include "watch.h"

using namespace database;

namespace {

using make_fn = void (*)(database_type& db, iterator_type* start, const path_type* p, const char* s);
using create_fn = node_kind* (*)();

node_kind* NewDir() { return NewNode<dir_type>(); }

// Whether the member a make appended (MakeAt's report: at a plain name at the end of start's own
// dir, nobody told) is where the walk of Alloc would stand for s. ".." is a plain name to the
// make, which appends a member of that name, but the walk climbs to the parent instead.
bool MadeWhereTheWalkStands(const char* s, member_list::Position appended) {
  return appended != nullptr && !(s[0] == '.' && s[1] == '.' && s[2] == '\0');
}

// The handle inside a node just appended by a make nobody was told of (see
// MadeWhereTheWalkStands), as the walk of Alloc would give it, without that walk: a plain or
// anonymous dir is entered as its own new iterator. Null when the make did not end that way or
// the kind is entered otherwise; the caller then walks the address.
[[gnu::always_inline]] inline iterator_type* MadeMemberIterator(const char* s, node_kind* made,
                                                                 member_list::Position appended) {
  if (!MadeWhereTheWalkStands(s, appended)) return nullptr;
  // A plain dir's iterator is its AllocIterator's, made here without the call.
  if (IsExactly(typeid(*made), typeid(dir_type))) return NewCachedIterator<tree_itr>(static_cast<dir_type*>(made));
  if (!IsExactly(typeid(*made), typeid(anonymous_kind))) return nullptr;
  iterator_type* it = made->AllocIterator(nullptr);
  if (it == nullptr) Throw(error_type::kNotEnterable);
  return it;
}

// The handle on a value node just appended by a make nobody was told of, as the walk of Alloc
// would give it: a copy of start (the dir's own iterator) placed on the new member. Null when the
// make did not end that way (the caller then walks the address).
tree_itr* MadeValueIterator(iterator_type* start, const char* s, member_list::Position appended) {
  if (!MadeWhereTheWalkStands(s, appended)) return nullptr;
  auto* at = NewCachedIterator<tree_itr>(*static_cast<tree_itr*>(start));
  at->set_position(appended);
  return at;
}

// Runs a creation of a dir-like kind and returns a handle inside the node at the address. With
// mustBeNew 0 an existing member of that kind is accepted; one of another kind is internal
// error 18.
// One instance for each kind: the kind's making and its iterator's are then calls the compiler
// sees through (a page makes a dir-like node for each of its stores and tables).
template <create_fn create, type_object (*kindType)()>
MorunaIterator* AllocMake(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t mustBeNew) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type& db) {
    const path_type* path = UnwrapPath(p);
    iterator_type* start = IteratorOf(t);
    node_kind* made = create();
    if (made == nullptr) Allocator::Fail();
    bool existed = false;
    member_list::Position appended = nullptr;
    try {
      appended = MakeAt(db, start, path, s, made);
    } catch (const error_type& e) {
      if (e.number != error_type::kNameExists || mustBeNew != 0) throw;
      existed = true;
      iterator_holder existing(Lookup(db, start, path, s));
      type_object have = existing->Type();
      type_object want = kindType();
      if (have == nullptr || want == nullptr || !name_type::IsEqual(**have, **want)) {
        Throw(error_type::kBadArgument);
      }
    }
    if (!existed) {
      iterator_holder inside(MadeMemberIterator(s, made, appended));
      if (inside.get() != nullptr) {
        MorunaIterator* h = iterator_handle::FromObject(inside.release());
        if (h == nullptr) Allocator::Fail();
        return h;
      }
    }
    return iterator_handle::Alloc(db, t, path, s, true);
  });
}

// Puts a text node just made for an append (the caller's until placed here) at the end of the dir
// t stands inside, as the make at "." puts it there.
[[gnu::always_inline]] inline void AppendMadeText(database_type& db, MorunaIterator* t, node_kind* node) {
  iterator_type* start = IteratorOf(t);
  // Inside an anonymous dir at its end with nobody to tell (a string table's members while it
  // fills): the member goes straight to the end, without the make's address.
  if (start != nullptr && IsExactly(typeid(*start), typeid(anonymous_itr))) {
    auto* at = static_cast<anonymous_itr*>(start);
    if (at->AtEnd() && (at->suppression() != 0 || !watch_list::AnyExists())) {
      try {
        anonymous_itr::AppendTo(at->dir(), node);
      } catch (...) {
        DeleteNode(node);
        throw;
      }
      return;
    }
  }
  MakeAt(db, start, nullptr, ".", node);
}

int32_t MakeExport(MorunaIterator* t, const MorunaPath* p, const char* s, make_fn make) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    make(db, IteratorOf(t), UnwrapPath(p), s);
    return 1;
  });
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_MakeDir_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return MakeExport(t, p, s, MakeDir);
}

extern "C" MORUNA_API int32_t Moruna_MakeDirTree_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return MakeExport(t, p, s, MakeDirTree);
}

extern "C" MORUNA_API int32_t Moruna_MakeAnonymous_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return MakeExport(t, p, s, MakeAnonymous);
}

extern "C" MORUNA_API int32_t Moruna_MakeMultiName_tps(MorunaIterator* t, const MorunaPath* p, const char* s) {
  return MakeExport(t, p, s, MakeMultiName);
}

extern "C" MORUNA_API int32_t Moruna_MakeString_tpss(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     const char* text) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeString(db, IteratorOf(t), UnwrapPath(p), s, text);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Make32Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t value) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Make32Bit(db, IteratorOf(t), UnwrapPath(p), s, value);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Make1Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   int32_t value) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Make1Bit(db, IteratorOf(t), UnwrapPath(p), s, value);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MakeFloat_tpsf(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    double value) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeFloat(db, IteratorOf(t), UnwrapPath(p), s, value);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MakeBin_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   const void* data, int32_t length) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeBin(db, IteratorOf(t), UnwrapPath(p), s, data, length);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MakeIntVec_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                      const int32_t* data, int32_t count) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeIntVec(db, IteratorOf(t), UnwrapPath(p), s, data, count);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MakeTypeString_tpsys(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                          const MorunaType*, const char* typeName) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeTypeString(db, IteratorOf(t), UnwrapPath(p), s, typeName);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_AppendText_tsi(MorunaIterator* t, const char* text, int32_t typed) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    // A text is the straight way through: a page appends more of them than type names.
    node_kind* node = nullptr;
    if (typed != 0) [[unlikely]] {
      node = type_kind::MakeInLine(text);
    } else {
      node = string_kind::Make(text);
    }
    if (node == nullptr) Allocator::Fail();
    AppendMadeText(db, t, node);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_AppendTextN_tsii(MorunaIterator* t, const char* text, int32_t length,
                                                      int32_t typed) {
  // The null text has no bytes to count: it is the null text of the append without a length.
  if (text == nullptr && length == 0) return Moruna_AppendText_tsi(t, nullptr, typed);
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    if (text == nullptr || length < 0) Throw(error_type::kBadArgument);
    const auto n = static_cast<size_t>(length);
    node_kind* node = nullptr;
    if (typed != 0) [[unlikely]] {
      node = type_kind::MakeInLine(text, n);
    } else {
      node = string_kind::Make(text, n);
    }
    if (node == nullptr) Allocator::Fail();
    AppendMadeText(db, t, node);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_AppendIntVecs_tiii(MorunaIterator* t, int32_t count, const int32_t* const* data,
                                                        const int32_t* sizes) {
  int32_t made = 0;
  const int32_t all = ExportFrame<int32_t>(-1, [&](database_type& db) {
    if (count < 1) return 0;
    if (sizes == nullptr) Throw(error_type::kBadArgument);
    iterator_type* start = IteratorOf(t);
    // Inside an anonymous dir at its end with nobody to tell (a block store growing): each member
    // goes straight to the end, as the make at "." puts it there, without the make's address.
    if (start != nullptr && IsExactly(typeid(*start), typeid(anonymous_itr))) {
      auto* at = static_cast<anonymous_itr*>(start);
      if (at->AtEnd() && (at->suppression() != 0 || !watch_list::AnyExists())) {
        dir_type* dir = at->dir();
        for (; made < count; ++made) {
          if (sizes[made] < 0) Throw(error_type::kBadArgument);
          node_kind* node =
              intvec_kind::Make(data != nullptr ? data[made] : nullptr, static_cast<uint32_t>(sizes[made]));
          if (node == nullptr) Allocator::Fail();
          try {
            anonymous_itr::AppendTo(dir, node);
          } catch (...) {
            DeleteNode(node);
            throw;
          }
        }
        return made;
      }
    }
    for (; made < count; ++made) {
      MakeIntVec(db, start, nullptr, ".", data != nullptr ? data[made] : nullptr, sizes[made]);
    }
    return made;
  });
  return all < 0 ? made : all;
}

extern "C" MORUNA_API int32_t Moruna_Make_tpsy(MorunaIterator* t, const MorunaPath* p, const char* s,
                                               const MorunaType* y) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Make(db, IteratorOf(t), UnwrapPath(p), s, y != nullptr ? UnwrapType(y) : nullptr);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MakeLink_tpsps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    const MorunaPath* targetPath, const char* targetName) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeLink(db, IteratorOf(t), UnwrapPath(p), s, nullptr, UnwrapPath(targetPath), targetName, false);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_MakeLink_tpstpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                      MorunaIterator* targetIterator, const MorunaPath* targetPath,
                                                      const char* targetName, int32_t absolute) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    MakeLink(db, IteratorOf(t), UnwrapPath(p), s, IteratorOf(targetIterator), UnwrapPath(targetPath), targetName,
             absolute != 0);
    return 1;
  });
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocMakeDir_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                               int32_t mustBeNew) {
  return AllocMake<NewDir, dir_type::TypeObject>(t, p, s, mustBeNew);
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocMakeAnonymous_tpsi(MorunaIterator* t, const MorunaPath* p,
                                                                     const char* s, int32_t mustBeNew) {
  return AllocMake<anonymous_kind::Create, anonymous_kind::TypeObject>(t, p, s, mustBeNew);
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocMakeMultiName_tpsi(MorunaIterator* t, const MorunaPath* p,
                                                                     const char* s, int32_t mustBeNew) {
  return AllocMake<multiname_kind::Create, multiname_kind::TypeObject>(t, p, s, mustBeNew);
}

extern "C" MORUNA_API MorunaIterator* Moruna_AllocMakeIntVec_tpsi(MorunaIterator* t, const MorunaPath* p,
                                                                  const char* s, int32_t quiet) {
  return ExportFrame<MorunaIterator*>(nullptr, [&](database_type& db) {
    const path_type* path = UnwrapPath(p);
    iterator_type* start = IteratorOf(t);
    // The empty vector from its node cache in line, as AllocMake makes its kinds (a page makes a
    // vector for each of its tables).
    node_kind* made = NewNode<intvec_kind>();
    const member_list::Position appended = MakeAt(db, start, path, s, made);
    MorunaIterator* h = nullptr;
    try {
      tree_itr* at = MadeValueIterator(start, s, appended);
      if (at != nullptr) {
        // The copy is a plain dir's iterator, suppressed as its own Suppress does, without the call.
        if (quiet != 0) at->tree_itr::Suppress(false);
        h = iterator_handle::FromObject(at);
        if (h == nullptr) Allocator::Fail();
        return h;
      }
      h = iterator_handle::Alloc(db, t, path, s, true);
    } catch (...) {
      // A member nobody can reach through the answer would be left to the caller to find: it goes
      // again, as a make that failed leaves nothing.
      try {
        Remove(db, start, path, s, true);
      } catch (...) {
        // The error of the handle is the one to report.
      }
      throw;
    }
    if (quiet != 0) IteratorOf(h)->Suppress(false);
    return h;
  });
}

// project_loaded.cpp — the check of a project node read from a project file.
//
// A project file may be damaged or hand-made. Its tree loads by the tree-file rules, which skip
// what no driver makes; this check adds the project's own rules, so that a project that loads can
// be used: a member the project works with (see project_layout.h) that is of another kind makes
// the file a damaged one (the load fails), and an entry of the file or language list that is no
// record is left out, as the tree-file rules leave out a member of an unknown kind. Members the
// project does not know stay as they are: nothing walks them.
#include <cstring>

#include "trace/trace.h"
#include "common/holders.h"
#include "project_layout.h"
#include "project_library.h"
#include "store_library.h"

namespace {

struct MemberKind {
  const char* name;
  const char* kind;
};

constexpr MemberKind kMemberKinds[] = {
    {PROJECT_MEMBER_SCANPATH, "string"}, {PROJECT_MEMBER_LANGUAGE, "string"},   {PROJECT_MEMBER_IDCNT, "int"},
    {PROJECT_MEMBER_FILETREE, STORE_TYPE_NAME}, {PROJECT_MEMBER_LANGUAGES, STORE_TYPE_NAME},
    {PROJECT_MEMBER_LASTSAVE, "dir"},   {PROJECT_MEMBER_FIRSTSAVE, "dir"},    {PROJECT_MEMBER_VERSIONTEXT, "string"},
    {PROJECT_MEMBER_ENV, "dir"},
};

// True when the member is missing or of its kind.
bool HasItsKind(MorunaIterator* node, const MemberKind& member) {
  if (Moruna_IsExists_tps(node, nullptr, member.name) == 0) return true;
  TypeHolder type(Moruna_AllocType_tps(node, nullptr, member.name));
  return type.get() != nullptr && Moruna_IsEqual_ys(type.get(), member.kind) != 0;
}

// Removes the entries of the store list `member` that are no record (no dir); false when one
// cannot be removed.
bool DropForeignEntries(MorunaIterator* node, const char* member) {
  if (Moruna_IsExists_tps(node, nullptr, member) == 0) return true;
  T_StoreLibrary store = T_StoreLibrary::OpenFor(node, nullptr, member);
  if (!store) return false;
  StoreSequencer* z = store.AllocSequencer(StoreSequencerKind::Modify, node, nullptr, member);
  if (z == nullptr) return true;  // an empty store has no list yet
  const StoreApi api = store.api();
  bool ok = true;
  int32_t index = 0;
  for (bool on = api.Store_Begin_z(z) != 0; on && ok;) {
    IteratorHolder entry(api.Store_AllocObjectIterator_zs(z, nullptr));
    if (entry.get() != nullptr && Moruna_IsDir_tps(entry.get(), nullptr, nullptr) != 0) {
      ++index;
      on = api.Store_Next_z(z) != 0;
      continue;
    }
    Trace_Warn(PROJECT_TRACE_ID, "Skip entry %d of %#s: no record\n", index, member);
    ok = api.Store_Remove_z(z) != 0;
    // The removal leaves the list's iterator on the entry behind; the sequencer is put there again.
    on = ok && api.Store_Begin_zi(z, index) != 0;
  }
  store.FreeSequencer(z);
  return ok;
}

}  // namespace

bool ProjectLayout_CheckLoaded(MorunaIterator* node) {
  for (const MemberKind& member : kMemberKinds) {
    if (!HasItsKind(node, member)) {
      Trace_Error(PROJECT_TRACE_ID, "Damaged project: %#s is no %s\n", member.name, member.kind);
      return false;
    }
  }
  for (const char* list : {PROJECT_MEMBER_FILETREE, PROJECT_MEMBER_LANGUAGES}) {
    if (!DropForeignEntries(node, list)) {
      Trace_Error(PROJECT_TRACE_ID, "Damaged project: cannot read %#s\n", list);
      return false;
    }
  }
  return true;
}

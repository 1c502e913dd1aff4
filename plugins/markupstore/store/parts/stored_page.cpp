// stored_page.cpp — member names of a language level and the classes of the database kinds.
//
// The level members are named with the base library's printf dialect, the same one that named
// them in every project saved so far, so a name made here always finds a stored member.
#include "stored_page.h"

#include <cassert>

#include "base/fmt.h"

namespace multilevel_sym_ns {

char* LevelMemberName(int32_t k, int32_t index, char* buffer) {
  assert(k >= LEVEL_MEMBER_MATRIX && k <= LEVEL_MEMBER_TIME && "a level has three members");
  Str_NPrintf(buffer, LEVEL_MEMBER_NAME_SIZE, LEVEL_MEMBER_FORMATS[k], index);
  return buffer;
}

bool IsDatabaseKind(int32_t kind) { return kind >= DATABASE_KIND_FIRST && kind <= DATABASE_KIND_LAST; }

bool IsMarkupKind(int32_t kind) {
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
    case 9:
      return true;
    default:
      return false;
  }
}

bool IsScriptKind(int32_t kind) {
  switch (kind) {
    case 3:
    case 4:
    case 5:
    case 8:
      return true;
    default:
      return false;
  }
}

}  // namespace multilevel_sym_ns

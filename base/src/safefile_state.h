// safefile_state.h — the safe-replace helper's replacements under way and what it keeps for the next.
//
// A part of the base library's one state object (base_state.cpp), which is constant-initialised.
// Base_Shutdown frees the scratch string and the kept block (SafeWrite_FreeScratch).
#ifndef BASE_SRC_SAFEFILE_STATE_H
#define BASE_SRC_SAFEFILE_STATE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace base_detail {

/// A replacement under way (safefile.cpp).
struct PendingWrite;

struct SafeWriteState {
  // SafeWrite_Begin adds a pending record, SafeWrite_Commit and SafeWrite_Abort take it out again;
  // SafeWrite_SetSync sets whether new ones sync; the counter tells the temporary names of one
  // process apart.
  PendingWrite* pending = nullptr;
  bool sync = true;
  uint32_t tempCounter = 0;
  // The host's form of the target being begun (one at a time, like the rest of the helper): made
  // on first use and kept with its room, since a page's path would otherwise take a heap block per
  // page; made again if a save comes after Base_Shutdown freed it.
  std::string* hostScratch = nullptr;
  // The block of the last replacement that ended, with the bytes it has room for, kept for the
  // next one (a page's replacement would otherwise take one from the heap and give it back).
  PendingWrite* keptWrite = nullptr;
  size_t keptWriteSize = 0;
};

/// The safe-replace helper's part of this deliverable's base state.
SafeWriteState& SafeWrite_State();

}  // namespace base_detail

#endif  // BASE_SRC_SAFEFILE_STATE_H

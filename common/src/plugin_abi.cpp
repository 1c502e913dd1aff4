// plugin_abi.cpp — the shared info block, the autoconfig answering and the loader's checks.
//
// Every library of the system hands out the same info block; the registry checks what a file
// offers before it registers it, so a stale or foreign library is refused with a reason instead of
// being called through a wrong table.
#include "common/plugin_abi.h"

#include <cstring>

extern "C" int32_t Library_ReturnZero() { return 0; }

namespace {

int32_t Library_InfoVersion() { return LIBRARY_VERSION; }

#define SLOT_LIST_FILE "common/library_info.def"
#define SLOT_LIST_PREFIX LibraryInfo
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
static_assert(LibraryInfoSlot_Count == LIBRARY_INFO_SLOTS, "an info block has 16 slots");

const LibraryBlock<LIBRARY_INFO_SLOTS> kStandardInfo = {
    LIBRARY_KIND_INFO,
    {},
    {
#define SLOT_LIST_FILE "common/library_info.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
    }};

const char* Field(const AutoConfigEntry& e, int32_t query) {
  switch (query) {
    case MCFCMD_Category: return e.f1;
    case MCFCMD_Name: return e.f2;
    case MCFCMD_Type: return e.f3;
    case MCFCMD_Path: return e.f4;
    case MCFCMD_Value: return e.f5;
  }
  return nullptr;
}

}  // namespace

const LibraryInfo* Library_StandardInfo() { return LibraryInfo_Of(&kStandardInfo); }

int32_t AutoConfig_Answer(const AutoConfigEntry* table, int32_t count, MCFCMD* cmd) {
  if (cmd == nullptr || table == nullptr || cmd->index < 0 || cmd->index >= count) return -1;
  const AutoConfigEntry& e = table[cmd->index];
  if (cmd->query == MCFCMD_CType) {
    cmd->buffer.value = e.kind;
    return 0;
  }
  const char* s = Field(e, cmd->query);
  if (s == nullptr || cmd->buffer.text == nullptr || cmd->size <= 0) return -1;
  size_t n = std::strlen(s);
  // A string that does not fit is a fault of the table; refusing it keeps the caller's buffer whole.
  if (n > static_cast<size_t>(cmd->size) - 1) return -1;
  std::memcpy(cmd->buffer.text, s, n + 1);
  return 0;
}

LibraryCheckResult Library_CheckEntries(const LibraryEntries& entries) {
  if (entries.open == nullptr) return LibraryCheck_NoOpen;
  if (entries.base == nullptr || entries.info == nullptr) return LibraryCheck_NoBlockEntry;
  return LibraryCheck_Ok;
}

LibraryCheckResult Library_CheckBlocks(const LibraryBase* base, const LibraryInfo* info, int32_t requiredSlots,
                                       int32_t* badSlot) {
  if (base == nullptr) return LibraryCheck_NoBase;
  if (info == nullptr) return LibraryCheck_NoInfo;
  if (base->kind != LIBRARY_KIND_BASE) return LibraryCheck_BaseKind;
  if (info->kind != LIBRARY_KIND_INFO) return LibraryCheck_InfoKind;
  for (int32_t w = 0; w < LIBRARY_RESERVED_WORDS; ++w) {
    if (base->reserved[w] != 0 || info->reserved[w] != 0) return LibraryCheck_Reserved;
  }
  auto version = Library_SlotAs<LibraryInfoFn>(info, 0);
  if (version == nullptr || version() != LIBRARY_VERSION) return LibraryCheck_Version;
  for (int32_t k = 0; k < requiredSlots; ++k) {
    if (Library_Slot(base, k) == nullptr) {
      if (badSlot != nullptr) *badSlot = k;
      return LibraryCheck_MissingSlot;
    }
  }
  return LibraryCheck_Ok;
}

const char* LibraryCheck_Reason(LibraryCheckResult result) {
  switch (result) {
    case LibraryCheck_Ok: return "ok";
    case LibraryCheck_NoOpen: return "missing Library_Open_y()";
    case LibraryCheck_NoBlockEntry: return "missing Library_Base_y() or Library_Info_y()";
    case LibraryCheck_NoBase: return "Library_Base_y() gave no block";
    case LibraryCheck_NoInfo: return "Library_Info_y() gave no block";
    case LibraryCheck_BaseKind: return "wrong kind word of the base block";
    case LibraryCheck_InfoKind: return "wrong kind word of the info block";
    case LibraryCheck_Reserved: return "reserved words not zero";
    case LibraryCheck_Version: return "wrong block layout version";
    case LibraryCheck_MissingSlot: return "required slot missing";
  }
  return "unknown";
}

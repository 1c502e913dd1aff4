// plugin_abi.h — the contract between the plug-in registry, the automatic setup and every plug-in.
//
// A plug-in is loaded by file name and reached through five exported C functions and two static
// tables of function pointers, the library blocks. A block opens with an int32 kind word and 15
// reserved int32 words (64 bytes); the function pointers follow, pointer-sized. Hosts reach slot k
// by index (slot 0 is the first pointer), never by byte offset. A library declares its block once,
// as a slot list in a .def file (SLOT, HIDDEN_SLOT, RESERVED), which common/slot_list.inc expands
// into its export declarations, the slot numbers and function types, and the block initialiser.
// The automatic setup asks `autoconfig` about a static table of AutoConfigEntry rows;
// AutoConfig_Answer answers those queries from such a table.
#ifndef COMMON_PLUGIN_ABI_H
#define COMMON_PLUGIN_ABI_H

#include <cstddef>
#include <cstdint>

#include "moruna.h"

/// Marks the exports of a plug-in (every library builds with hidden visibility).
#define PLUGIN_API extern "C" __attribute__((visibility("default")))

/// The generic slot type; a slot is cast back to its own function type before a call.
using LibraryFn = void (*)();

/// Kind words of the two blocks.
constexpr int32_t LIBRARY_KIND_BASE = 3;
constexpr int32_t LIBRARY_KIND_INFO = 1;
/// The block layout version that info slot 0 returns in every library of the system.
constexpr int32_t LIBRARY_VERSION = 1;
/// Reserved words behind the kind word.
constexpr int32_t LIBRARY_RESERVED_WORDS = 15;
/// Object slots at the start of the base block; info slots of the info block.
constexpr int32_t LIBRARY_OBJECT_SLOTS = 16;
constexpr int32_t LIBRARY_INFO_SLOTS = 16;
/// Fixed slots of the base block behind the object slots; the library's own operations follow.
constexpr int32_t LIBRARY_SLOT_DEBUG = 16;
constexpr int32_t LIBRARY_SLOT_LAST_ERROR = 17;
constexpr int32_t LIBRARY_SLOT_FIRST_OP = 18;

/// A block of N slots as a library defines it (static, read-only).
template <size_t N>
struct LibraryBlock {
  int32_t kind;
  int32_t reserved[LIBRARY_RESERVED_WORDS];
  LibraryFn slots[N];
};

/// What a host sees of a base block: the header; the slots follow it.
struct LibraryBase {
  int32_t kind;
  int32_t reserved[LIBRARY_RESERVED_WORDS];
};
/// What a host sees of an info block.
struct LibraryInfo {
  int32_t kind;
  int32_t reserved[LIBRARY_RESERVED_WORDS];
};
static_assert(sizeof(LibraryBase) == 64, "the slots begin 64 bytes into a block");
static_assert(offsetof(LibraryBlock<1>, slots) == 64, "the slots begin 64 bytes into a block");

/// Views a library's block as the host's base or info block.
template <size_t N>
const LibraryBase* LibraryBase_Of(const LibraryBlock<N>* block) {
  return reinterpret_cast<const LibraryBase*>(block);
}
template <size_t N>
const LibraryInfo* LibraryInfo_Of(const LibraryBlock<N>* block) {
  return reinterpret_cast<const LibraryInfo*>(block);
}

/// Slot k of a block (no bounds: the host knows the count from its own list).
inline LibraryFn Library_Slot(const void* block, int32_t k) {
  return reinterpret_cast<const LibraryFn*>(static_cast<const unsigned char*>(block) + sizeof(LibraryBase))[k];
}
/// Slot k cast to its function type F.
template <class F>
F Library_SlotAs(const void* block, int32_t k) {
  return reinterpret_cast<F>(Library_Slot(block, k));
}
/// A function as a slot.
template <class F>
LibraryFn Library_SlotOf(F f) {
  return reinterpret_cast<LibraryFn>(f);
}

/// Signatures of the slots with a fixed meaning.
using LibraryInfoFn = int32_t (*)();
using LibraryZeroFn = int32_t (*)();
using LibraryLastErrorFn = int32_t (*)();

/// A function of no arguments that returns 0: the unused object slots and info slots 1 to 15.
extern "C" int32_t Library_ReturnZero();
/// The shared info block: kind 1, slot 0 returns LIBRARY_VERSION, slots 1 to 15 return 0.
const LibraryInfo* Library_StandardInfo();

// --- the five entry points ------------------------------------------------------------------
/// Library_Open_y(type): 1 when the type is one of the library's and it is now open, else 0.
using LibraryOpenFn = int32_t (*)(MorunaType* type);
/// Library_Close_y(type): lowers the use count; optional.
using LibraryCloseFn = void (*)(MorunaType* type);
/// Library_Base_y(type) / Library_Info_y(type): the blocks, or null for a foreign type.
using LibraryBaseFn = const LibraryBase* (*)(MorunaType* type);
using LibraryInfoGetFn = const LibraryInfo* (*)(MorunaType* type);

/// Names under which the registry and the automatic setup resolve the entry points.
constexpr const char* LIBRARY_OPEN_NAME = "Library_Open_y";
constexpr const char* LIBRARY_CLOSE_NAME = "Library_Close_y";
constexpr const char* LIBRARY_BASE_NAME = "Library_Base_y";
constexpr const char* LIBRARY_INFO_NAME = "Library_Info_y";
constexpr const char* LIBRARY_AUTOCONFIG_NAME = "autoconfig";

// --- automatic configuration ------------------------------------------------------------------
/// One configuration entry a plug-in asks for; the meaning of f1 .. f5 depends on kind (1 engine,
/// 2 plug-in, 3 engine of an object class, 4 scheme value, 5 data type). Absent strings are null.
struct AutoConfigEntry {
  int32_t kind;
  const char* f1;
  const char* f2;
  const char* f3;
  const char* f4;
  const char* f5;
};

/// Query codes of MCFCMD::query.
enum MCFCMD_Query : int32_t {
  MCFCMD_Category = 1,
  MCFCMD_Name = 2,
  MCFCMD_Type = 3,
  MCFCMD_Path = 4,
  MCFCMD_CType = 5,
  MCFCMD_Value = 6,
};

/// The query record the asking side fills and passes by address.
struct MCFCMD {
  int32_t query;  ///< an MCFCMD_Query code
  int32_t index;  ///< entry index in the plug-in's table, from 0
  union {
    char* text;      ///< the caller's buffer for a string answer
    intptr_t value;  ///< the answer of MCFCMD_CType
  } buffer;
  int32_t size;  ///< buffer bytes, terminator included
};

/// autoconfig(cmd): 0 when answered, -1 otherwise.
using AutoConfigFn = int32_t (*)(MCFCMD* cmd);

/// Answers cmd from a table of count entries: -1 for an index outside the table, an unknown query,
/// an absent string, or a string that does not fit size - 1 characters (nothing is written then);
/// string queries copy the field with its terminator into buffer.text; MCFCMD_CType stores the
/// kind into buffer.value. Returns 0 when answered.
int32_t AutoConfig_Answer(const AutoConfigEntry* table, int32_t count, MCFCMD* cmd);

// --- the loader's checks ----------------------------------------------------------------------
enum LibraryCheckResult : int32_t {
  LibraryCheck_Ok,
  LibraryCheck_NoOpen,       ///< Library_Open_y not exported
  LibraryCheck_NoBlockEntry, ///< Library_Base_y or Library_Info_y not exported
  LibraryCheck_NoBase,       ///< Library_Base_y returned null
  LibraryCheck_NoInfo,       ///< Library_Info_y returned null
  LibraryCheck_BaseKind,     ///< the base block's kind word is not 3
  LibraryCheck_InfoKind,     ///< the info block's kind word is not 1
  LibraryCheck_Reserved,     ///< a reserved word is not 0
  LibraryCheck_Version,      ///< info slot 0 is missing or does not return LIBRARY_VERSION
  LibraryCheck_MissingSlot,  ///< a required slot is null
};

/// The resolved entry points of a loaded file (null: not exported).
struct LibraryEntries {
  LibraryOpenFn open;
  LibraryCloseFn close;
  LibraryBaseFn base;
  LibraryInfoGetFn info;
};

/// Checks that the required entry points are there (Library_Close_y is optional).
LibraryCheckResult Library_CheckEntries(const LibraryEntries& entries);
/// Checks both blocks of an opened library: kind words, reserved words, the layout version from
/// info slot 0, and that the base block's slots 0 .. requiredSlots - 1 are all set. On a missing
/// slot its index goes to *badSlot (when given).
LibraryCheckResult Library_CheckBlocks(const LibraryBase* base, const LibraryInfo* info, int32_t requiredSlots,
                                       int32_t* badSlot);
/// A short English reason for a check result, for the registry's protocol.
const char* LibraryCheck_Reason(LibraryCheckResult result);

#endif  // COMMON_PLUGIN_ABI_H

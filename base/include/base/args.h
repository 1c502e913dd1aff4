// args.h — argument templates: parsing command lines and text lines against a keyword template.
//
// A template is a comma- or blank-separated list of items "Name[=Alias][/Modifiers]", for example
// "FILE, NV/S, AutoDir=AD/s". The reader fills the caller's array of result slots, one per item in
// template order, and keeps every value it creates in a private pool that lives until Args_Free.
// Slots are pointer-sized: strings and /F values are char pointers, /S and /T items 0 or 1, /N
// items pointers to an int32_t, the /M item a pointer to a null-terminated array of char pointers.
// A slot the parse does not fill keeps the caller's value (a non-zero /N default becomes a pointer
// to a copy of the number). Messages ("ArgsErr: ...") go to the standard error stream and are
// suppressed when a string rather than the command line is read.
#ifndef BASE_ARGS_H
#define BASE_ARGS_H

#include <cstddef>
#include <cstdint>

#include "base/listheader.h"

struct Pool;

/// Modifier bits of an ArgItem (template letters in either case).
enum : uint16_t {
  ARG_SWITCH = 0x0001,    ///< S: present = 1
  ARG_KEYWORD = 0x0002,   ///< K: never takes a positional word
  ARG_NUMBER = 0x0004,    ///< N: slot receives a pointer to an int32_t
  ARG_TOGGLE = 0x0008,    ///< T: each occurrence inverts the slot
  ARG_ALWAYS = 0x0010,    ///< A: an item left without a value is an error
  ARG_FINAL = 0x0020,     ///< F: receives the rest of the line
  ARG_MULTIPLE = 0x0040,  ///< M: collects words into an array
  ARG_BLOCK = 0x0080,     ///< B: value may be bracketed with {} () [] or ""
  ARG_R = 0x2000,         ///< R: shown in the dump, no other effect
  ARG_NAMED = 0x4000,     ///< an /S or /T item was named (they stay open for a second naming)
  ARG_HASVALUE = 0x8000,  ///< the item has received a value
};

/// ArgsResult::flags bits.
enum : uint32_t {
  ARGS_DUMP = 0x0004,           ///< print the argument list after matching
  ARGS_QUIET = 0x0008,          ///< print nothing (a string is being read)
  ARGS_DEFAULTS_DONE = 0x1000,  ///< /N defaults and the /M array are in place
};

/// Entries of the /M item's array: 255 texts and the terminating null entry.
inline constexpr int32_t ARGS_MULTI_ENTRIES = 256;
/// Bytes of the input copy; the command line gives at most 7998 characters, a string 7999.
inline constexpr size_t ARGS_INPUT_BYTES = 8000;
/// The text the word in front of the /M array's first entry points at.
inline constexpr const char ARGS_MULTI_MARKER[] = "***TASK***";

/// One template item, allocated from the result's pool with both texts behind it.
struct ArgItem {
  ListNode node;      ///< succ, pred: links of ArgsResult::items
  uint16_t index;     ///< position in the template (0 first) and slot number
  uint16_t flags;     ///< ARG_* bits
  const char* name;   ///< keyword text
  const char* alias;  ///< alias text, empty when none
};

/// The parse result; allocated zero-filled from its own pool, which holds everything of the parse.
struct ArgsResult {
  Pool* pool;             ///< the private pool (no parent, puddle size 1024)
  ListHeader items;       ///< ArgItem records in template order
  char* input;            ///< current read position in the input copy
  const char* templ;      ///< the caller's template text
  uint32_t flags;         ///< ARGS_* bits
  intptr_t* array;        ///< the caller's result slots
  uint16_t slotCount;     ///< array bytes / sizeof(intptr_t), at most 65535
  uint8_t separator;      ///< ',' : treated like a blank between words
};

/// Parses the process command line (Plat_GetCommandLine, at most 7998 characters of it) without
/// the program name against the template and fills the slots of `array` (arrayBytes bytes).
/// Messages are printed. Returns the result, to be released with Args_Free, or null on any
/// failure (bad template, unknown word, missing value, "?" or "*" requests, no memory); the
/// values of a failed parse are gone, so only slots the caller set itself may be used then.
/// More than 255 words for the /M item: the first 255 are kept, one message is printed and the
/// parse succeeds.
ArgsResult* Args_ReadCommandLine(const char* templ, intptr_t* array, size_t arrayBytes);

/// Parses text (at most 7999 characters of it) against the template in quiet mode: like
/// Args_ReadCommandLine but nothing is ever printed and nothing is removed from the front.
ArgsResult* Args_ReadString(const char* text, const char* templ, intptr_t* array, size_t arrayBytes);

/// Deletes the result's pool and with it every value the slots point at. Null is ignored.
void Args_Free(ArgsResult* result);

/// Copies the process command line into buffer: at most size - 1 characters and a terminator
/// (nothing when size is 0).
void Sys_CommandLine(char* buffer, size_t size);

// ---------------------------------------------------------------------------------------------
// The reader's steps, for callers that build their own input.

/// Creates the pool, the zero-filled result and the zero-filled input buffer (ARGS_INPUT_BYTES,
/// result->input points at it); the caller fills the input. Null when memory runs out.
ArgsResult* Args_Alloc(const char* templ, intptr_t* array, size_t arrayBytes);

/// Runs a result made by Args_Alloc: template, key block, matching and dump. A null result is
/// returned unchanged. On failure the pool is deleted and null is returned.
ArgsResult* Args_Read(ArgsResult* result);

/// Builds the item list from the template. Returns 0, 1 (duplicate '=', a name or alias longer
/// than 255 characters, more items than slots, more than one /M or /F item, no memory) or 2 (an
/// unknown modifier letter). Prints nothing.
int32_t Args_ParseTemplate(ArgsResult* result);

/// Matches the input against the items and fills the slots. Returns 0 without error and 1
/// otherwise (messages printed unless quiet).
int32_t Args_Match(ArgsResult* result);

/// Prints the argument list to standard output through Con_Printf.
void Args_Dump(ArgsResult* result);

/// Args_Dump's output handed piecewise to `emit` instead of the console; the pieces joined are
/// exactly what Args_Dump prints.
void Args_DumpTo(ArgsResult* result, void (*emit)(const char* text, void* data), void* data);

#endif  // BASE_ARGS_H

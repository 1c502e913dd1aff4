// pstring_ops.h — the further pooled-string operations that the plug-in libraries use.
//
// The base library's PString carries what the program needs; the libraries also insert, cut,
// overwrite, split into fields and scan. These free functions work on the same PString through its
// public operations, on the string's own allocator, and keep its text terminated. Capacity follows
// the base buffer resize rule: growing to n gives capacity n + 4; shrinking keeps the buffer while
// the new length lies within 4 of the capacity, else capacity n + 2; "exact" gives capacity n.
// Positions are indices into the text; PStr_IndexOf turns a pointer into one. Nothing throws except
// an allocation failure of the base library.
#ifndef COMMON_PSTRING_OPS_H
#define COMMON_PSTRING_OPS_H

#include <cstdarg>
#include <cstdint>

#include "base/allocator.h"
#include "base/pstring.h"

namespace database {
class istreaminterface_type;
class ostreaminterface_type;
}  // namespace database

// --- construct ---------------------------------------------------------------------------------
/// a followed by b (a null part counts as empty); exact capacity; both null gives an empty string.
PString PStr_Join(Allocator* alloc, const char* a, const char* b);
/// Up to n characters of src (stops early at a NUL of src); exact capacity n. Null src gives empty.
PString PStr_FromN(Allocator* alloc, const char* src, uint32_t n);
/// n zero bytes: an empty text with capacity n (n = 0 still makes a buffer).
PString PStr_Zeros(Allocator* alloc, uint32_t n);

// --- access ------------------------------------------------------------------------------------
/// The address of index i, clamped to the end of the text; null for a string without buffer.
char* PStr_At(PString& s, uint32_t i);
/// The index of a pointer into the text; a pointer outside the text gives the length.
uint32_t PStr_IndexOf(const PString& s, const char* p);
/// The address of the terminator; null for a string without buffer.
char* PStr_End(PString& s);

// --- capacity ----------------------------------------------------------------------------------
/// Resizes the buffer for n characters under the resize rule, keeping the text (cut to n).
void PStr_Resize(PString& s, uint32_t n);
/// Makes the capacity exactly the text's length (an empty text keeps a buffer of capacity 0).
void PStr_Fit(PString& s);

// --- assign ------------------------------------------------------------------------------------
/// Replaces the text by up to n characters of src (stops at a NUL of src); null src empties it.
void PStr_AssignN(PString& s, const char* src, uint32_t n);
/// Replaces the text by n copies of ch (ch = 0 gives an empty text with room for n).
void PStr_AssignFill(PString& s, char ch, uint32_t n);
/// Replaces the text by n zero bytes: an empty text with room for n.
void PStr_AssignZeros(PString& s, uint32_t n);

// --- insert (append = insert at the length) ------------------------------------------------------
/// Inserts n bytes of src at index i (clamped to the length); src may lie in s's own text. Grows
/// to length + n under the resize rule when the capacity is short. Returns the inserted part.
char* PStr_InsertN(PString& s, uint32_t i, const char* src, uint32_t n);
/// Inserts a C string (null inserts nothing).
char* PStr_Insert(PString& s, uint32_t i, const char* text);
/// Inserts the characters [first, last).
char* PStr_InsertRange(PString& s, uint32_t i, const char* first, const char* last);
/// Inserts n copies of ch.
char* PStr_InsertFill(PString& s, uint32_t i, char ch, uint32_t n);
/// Inserts another string's text.
char* PStr_InsertString(PString& s, uint32_t i, const PString& other);
/// Appends n copies of ch.
char* PStr_AppendFill(PString& s, char ch, uint32_t n);
/// Appends the formatted text (base printf dialect) from an argument list.
void PStr_VAppendf(PString& s, const char* format, va_list args);

// --- erase, cut, move --------------------------------------------------------------------------
/// Cuts the text at index i (beyond the length: nothing).
void PStr_Truncate(PString& s, uint32_t i);
/// Erases n characters at index i (clamped to the text).
void PStr_EraseAt(PString& s, uint32_t i, uint32_t n);
/// Erases the text in front of index i.
void PStr_EraseFront(PString& s, uint32_t i);
/// Removes n characters at i and returns them as a new string on the same allocator.
PString PStr_Cut(PString& s, uint32_t i, uint32_t n);
/// Removes n characters at i and inserts them into dest at index at.
void PStr_MoveTo(PString& s, uint32_t i, uint32_t n, PString& dest, uint32_t at);

// --- overwrite ---------------------------------------------------------------------------------
/// Writes n bytes of src over the text from index i (clamped to the length); the buffer grows
/// under the resize rule when i + n exceeds the capacity. A write reaching past the end becomes
/// the new end; a write inside the text leaves the rest of it in place.
void PStr_OverwriteN(PString& s, uint32_t i, const char* src, uint32_t n);
/// Writes a C string with its terminator at index i: the text ends behind it.
void PStr_OverwriteText(PString& s, uint32_t i, const char* text);
/// Writes n copies of ch at index i.
void PStr_OverwriteFill(PString& s, uint32_t i, char ch, uint32_t n);

// --- search, fields, parts, scan ---------------------------------------------------------------
/// The first ch at or after index from; the end pointer when absent (null without buffer).
char* PStr_Find(PString& s, char ch, uint32_t from);
/// The last ch at or before index at (clamped to the last character); the end pointer when absent.
char* PStr_FindLast(PString& s, char ch, uint32_t at);
/// Copies field k of the text split by delim into out (reusing out's buffer when large enough);
/// false, with out unchanged, when the text has fewer than k + 1 fields.
bool PStr_Field(const PString& s, uint32_t k, char delim, PString& out);
/// The text from index i to its end as a new string on the same allocator (beyond: empty).
PString PStr_Tail(const PString& s, uint32_t i);
/// Reads values from the text with the base scanf dialect (an empty string scans ""); returns the
/// number of values stored, as Str_VScanf does.
int32_t PStr_VScanf(const PString& s, const char* format, va_list args);
int32_t PStr_Scanf(const PString& s, const char* format, ...);

// --- stream ------------------------------------------------------------------------------------
// The framework's tree-file streams (tree_stream.h): a failed read or write throws the stream's
// own exception, as every other user of those streams expects.
/// Binary stream: a big-endian length word, then that many characters (checked against what the
/// stream holds). Text stream: the characters up to a line break, which is consumed and not kept,
/// or up to the end of the stream.
void PStr_ReadFrom(PString& s, database::istreaminterface_type& in);
/// Binary stream: the length word, then the characters. Text stream: the characters alone.
void PStr_WriteTo(const PString& s, database::ostreaminterface_type& out);

#endif  // COMMON_PSTRING_OPS_H

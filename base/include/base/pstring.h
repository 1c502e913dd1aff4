// pstring.h — the pooled string: an allocator and a capacity-prefixed buffer from its pool.
//
// A PStrBuf is one plain pool block of capacity + 5 bytes: a 32-bit capacity word followed by
// capacity + 1 bytes of text. The length is never stored; it is found by scanning for the NUL. An
// empty PString has no buffer at all and a null text pointer (printing shows it as "**NULL**"
// under %#s). Every growth follows fixed capacity rules (policy 1 adds 4 or trims to 2 spare bytes,
// an insertion of n bytes always reallocates to capacity + n + 4, formatting grows by 8) that
// stored data and callers depend on, so the buffer operations are kept exactly as documented below.
// Texts are 8-bit byte strings in the system's code page.
#ifndef BASE_PSTRING_H
#define BASE_PSTRING_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/allocator.h"

struct FmtState;

/// The buffer header; the text begins right behind the capacity word.
struct PStrBuf {
  uint32_t capacity;
  char* text() { return reinterpret_cast<char*>(this) + sizeof(uint32_t); }
  const char* text() const { return reinterpret_cast<const char*>(this) + sizeof(uint32_t); }
};

/// The core of every buffer change. Picks the target buffer and its effective capacity c:
/// old null -> new buffer of cap; policy 0 -> new buffer of cap unless old's capacity equals cap;
/// policy 1 -> old kept when its capacity equals cap, new buffer of cap + 4 when it is below,
/// new buffer of cap + 2 when it is above cap + 4, else old kept with c = cap; any other policy ->
/// always a new buffer of cap. With src: keep bytes of old, then src up to its NUL or c, then NUL.
/// Without src: a new buffer receives min(old capacity, c) bytes of old. With finish, the bytes
/// from the text length up to and including position c are set to NUL, and a replaced old buffer
/// is freed; without finish the old buffer stays the caller's. Never returns null.
PStrBuf* PStrBuf_Resize(Allocator* alloc, PStrBuf* old, const char* src, uint32_t cap, uint32_t keep, int policy,
                        bool finish);
/// Null text gives null; else a new buffer of capacity exactly strlen(text) holding the text.
PStrBuf* PStrBuf_Dup(Allocator* alloc, const char* text);
/// A new buffer of capacity n holding up to n characters of src, terminated and zero-padded.
PStrBuf* PStrBuf_DupN(Allocator* alloc, const char* src, uint32_t n);
/// PStrBuf_Resize (alloc, buf, none, cap, 0, 1, finish).
PStrBuf* PStrBuf_SetCapacity(Allocator* alloc, PStrBuf* buf, uint32_t cap);
/// A new buffer of capacity n whose n + 1 text bytes all hold ch.
PStrBuf* PStrBuf_NewFilled(Allocator* alloc, char ch, uint32_t n);
/// Without buf: a new buffer of capacity n, all NUL. With buf: grows it (policy 1) when offset + n
/// exceeds the capacity, then sets bytes offset .. offset + n - 1 to NUL.
PStrBuf* PStrBuf_Fill(Allocator* alloc, PStrBuf* buf, uint32_t offset, uint32_t n);
/// Opens n bytes at offset (the tail, terminator included, moves up). Without buf: a new buffer of
/// capacity n with byte n NUL. For n > 0 the result is always a new buffer of capacity old + n + 4
/// (the old one is freed); for n = 0 the buffer is kept. The gap's bytes are the caller's to fill.
PStrBuf* PStrBuf_InsertGap(Allocator* alloc, PStrBuf* buf, uint32_t offset, uint32_t n);
/// Returns the buffer to the allocator's pool (capacity + 5 bytes); null does nothing.
void PStrBuf_Free(Allocator* alloc, PStrBuf* buf);

/// Asks for a string with an empty text and room for n characters (PString(PStringCapacity{n})).
struct PStringCapacity {
  uint32_t n;
};

class PString {
 public:
  /// DefaultAllocator, no buffer.
  PString() : alloc_(DefaultAllocator), buf_(nullptr) {}
  /// The given allocator, no buffer.
  explicit PString(Allocator* alloc) : alloc_(alloc), buf_(nullptr) {}
  /// DefaultAllocator and an exact copy of text (no buffer for a null text).
  PString(const char* text) : alloc_(DefaultAllocator), buf_(PStrBuf_Dup(alloc_, text)) {}
  /// The given allocator and an exact copy of text (no buffer for a null text).
  PString(Allocator* alloc, const char* text) : alloc_(alloc), buf_(PStrBuf_Dup(alloc, text)) {}
  /// DefaultAllocator and an empty text of capacity n.
  explicit PString(PStringCapacity cap) : alloc_(DefaultAllocator), buf_(PStrBuf_NewFilled(alloc_, 0, cap.n)) {}
  /// The other's allocator and an exact-capacity copy of its text.
  PString(const PString& other) : alloc_(other.alloc_), buf_(PStrBuf_Dup(alloc_, other.text())) {}
  /// Takes the other's allocator and buffer; the other becomes empty.
  PString(PString&& other) noexcept : alloc_(other.alloc_), buf_(other.buf_) { other.buf_ = nullptr; }
  ~PString() { PStrBuf_Free(alloc_, buf_); }

  /// AssignString.
  PString& operator=(const PString& other) { return AssignString(other); }
  /// Frees the own buffer and takes over the other's allocator and buffer.
  PString& operator=(PString&& other) noexcept;
  PString& operator=(const char* text) { return Assign(text); }

  Allocator* allocator() const { return alloc_; }
  PStrBuf* buffer() const { return buf_; }
  /// Null without a buffer.
  char* text() { return buf_ != nullptr ? buf_->text() : nullptr; }
  const char* text() const { return buf_ != nullptr ? buf_->text() : nullptr; }
  /// 0 without a buffer.
  uint32_t capacity() const { return buf_ != nullptr ? buf_->capacity : 0; }
  /// Bytes before the first NUL (scanned every time); 0 without a buffer. The scan is bounded by
  /// the capacity, so an unterminated text cannot run it off the buffer.
  uint32_t Length() const {
    if (buf_ == nullptr) return 0;
    const char* t = buf_->text();
    const void* nul = std::memchr(t, 0, buf_->capacity);
    return nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - t) : buf_->capacity;
  }
  bool IsEmpty() const { return Length() == 0; }

  /// Null text frees the buffer; else OverwriteAt (text).
  PString& Assign(const char* text);
  /// The same string: nothing; other empty: frees the buffer; else OverwriteAt (other's text).
  PString& AssignString(const PString& other);
  /// Writes text and terminator from the start; the buffer grows (policy 1, so to strlen + 5) only
  /// when strlen + 1 exceeds the capacity. Without a buffer: capacity strlen + 1 with one extra NUL.
  PString& OverwriteAt(const char* text);
  /// Writes n bytes of src from the start without a terminator (the caller stores it at n); grows
  /// for capacity n when n exceeds it. Without a buffer: capacity n, up to n characters, terminated.
  PString& OverwriteAtN(const char* src, uint32_t n);
  /// Appends text (a gap of strlen at the end); returns the appended characters.
  char* AppendChars(const char* text);
  /// Appends n bytes of src; returns them.
  char* AppendN(const char* src, uint32_t n);
  /// Appends one character; returns it.
  char* AppendChar(char ch);
  /// other empty: nothing (returns the text end, null for an empty own text); else AppendChars.
  char* AppendString(const PString& other);
  /// Inserts text at the start; returns the text start.
  char* Prepend(const char* text);
  /// With a buffer: resizes to length + strlen(element) + 2, then Path_Join (text, element,
  /// capacity), which adds a separator as needed or lets an element holding ':' replace the text.
  /// Without a buffer: Assign (element).
  PString& AppendPath(const char* element);
  /// n = 0: nothing; else moves bytes offset + n .. capacity down by n (capacity unchanged).
  PString& Erase(uint32_t offset, uint32_t n);
  /// Replaces every byte equal to from among the first capacity bytes.
  PString& ReplaceChar(char from, char to);

  /// Appends the formatted text (the base printf dialect); the buffer grows 8 bytes at a time.
  PString& Printf(const char* format, ...);
  /// Replaces the contents by the formatted text (capacity at least 4 first).
  PString& Format(const char* format, ...);
  PString& VFormat(const char* format, va_list args);
  /// A new DefaultAllocator string holding an exact-capacity copy of the formatted text.
  static PString FromFormat(const char* format, va_list args);

 private:
  friend void PString_PutCharCb(FmtState* state);
  PString& RunFormat(uint32_t start, PStrBuf* original, const char* format, va_list args);

  Allocator* alloc_;
  PStrBuf* buf_;
};

/// The printf engine's sink for the three formatting operations: stores state->ch at the record's
/// position, growing the buffer by 8 when it is full.
void PString_PutCharCb(FmtState* state);

#endif  // BASE_PSTRING_H

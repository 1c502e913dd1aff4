// entity_encoder.h — the output filter through which the markup store writes every page text.
//
// It buffers characters for a byte sink, replaces characters by character references while
// encoding is on (text runs and encoded attribute values), and turns the page writer's line-break
// and space requests into characters only when a real character follows. Protected pieces
// (page_encoding.h) pass it unchanged; the file sink turns them back into their characters.
#ifndef PLUGINS_MARKUPSTORE_PARSER_ENTITY_ENCODER_H
#define PLUGINS_MARKUPSTORE_PARSER_ENTITY_ENCODER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/owned.h"
#include "base/str.h"
#include "byte_stream.h"

namespace parser_html_ns {

#if defined(__SSE2__)
/// The lanes of sixteen bytes that hold a byte the entity encoding may replace (see
/// UnreferencedLength): a control but the tab and line feed, a byte with its high bit, or `"&<>`.
[[gnu::always_inline]] inline unsigned ReferenceCandidates(__m128i v) {
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  // Taken as signed, a byte below a blank is a control or has its high bit.
  const __m128i kept = _mm_or_si128(_mm_cmpeq_epi8(v, tab), _mm_cmpeq_epi8(v, lineFeed));
  const __m128i low = _mm_andnot_si128(kept, _mm_cmplt_epi8(v, space));
  // '"' (0x22) and '&' (0x26) differ in one bit only, and so do '<' (0x3C) and '>' (0x3E): with
  // that bit set, each pair is one compare.
  static_assert(('"' | 0x04) == '&' && ('<' | 0x02) == '>', "the pairs differ in one bit");
  const __m128i quoteOrAmpersand = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x04)), _mm_set1_epi8('&'));
  const __m128i lessOrGreater = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(quoteOrAmpersand, lessOrGreater))));
}

/// The n bytes from s (4 to 16) in the sixteen lanes, some of them twice: two loads that overlap
/// within the n bytes, so that no byte beyond them is read.
[[gnu::always_inline]] inline __m128i LoadWithin(const char* s, size_t n) {
  if (n >= 8) {
    uint64_t head;
    uint64_t tail;
    std::memcpy(&head, s, sizeof head);
    std::memcpy(&tail, s + n - sizeof tail, sizeof tail);
    return _mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head));
  }
  uint32_t head;
  uint32_t tail;
  std::memcpy(&head, s, sizeof head);
  std::memcpy(&tail, s + n - sizeof tail, sizeof tail);
  return _mm_set_epi32(static_cast<int>(tail), static_cast<int>(head), static_cast<int>(tail), static_cast<int>(head));
}
#endif

#if defined(__SSE2__)
/// UnreferencedLength of n characters (16 and more), sixteen at a time. With kCopy each block is
/// also stored at `to` on as it is looked at, so that a text reaches its room in the one pass that
/// looks at it; what is stored beyond the returned length is the caller's to write over.
template <bool kCopy>
[[gnu::always_inline]] inline size_t UnreferencedBlocks(char* to, const char* s, size_t n, const bool* referenced) {
  size_t k = 0;
  for (; k + 16 <= n; k += 16) {
    __m128i v;
    std::memcpy(&v, s + k, sizeof v);
    if constexpr (kCopy) std::memcpy(to + k, &v, sizeof v);
    for (unsigned found = ReferenceCandidates(v); found != 0; found &= found - 1) {
      const size_t at = k + static_cast<size_t>(__builtin_ctz(found));
      if (referenced[static_cast<unsigned char>(s[at])]) return at;
    }
  }
  // The rest is looked at as the last sixteen characters, of which those before it were looked at
  // already and held no byte the table marks; a candidate among any of them leaves the rest to
  // the bytes' loop.
  if (k == n) return n;
  __m128i last;
  std::memcpy(&last, s + n - 16, sizeof last);
  if constexpr (kCopy) std::memcpy(to + n - 16, &last, sizeof last);
  if (ReferenceCandidates(last) == 0) return n;
  while (k < n && !referenced[static_cast<unsigned char>(s[k])]) ++k;
  return k;
}
#endif

/// How many of the n characters from s come before the first that `referenced` marks (n when
/// none does). The bytes the entity encoding replaces (and a NUL) are all controls other than the
/// tab and line feed, bytes with their high bit, or one of `"&<>`: a text is mostly looked at
/// sixteen characters at a time for those, and only the characters found are asked of the table.
[[gnu::always_inline]] inline size_t UnreferencedLength(const char* s, size_t n, const bool* referenced) {
#if defined(__SSE2__)
  if (n >= 16) return UnreferencedBlocks<false>(nullptr, s, n, referenced);
  // A short run (an attribute's value, a word between two tags) is looked at whole, where a
  // byte at a time would cost more; one that may hold a candidate is looked at byte by byte.
  if (n >= 4 && ReferenceCandidates(LoadWithin(s, n)) == 0) return n;
#endif
  size_t k = 0;
  while (k < n && !referenced[static_cast<unsigned char>(s[k])]) ++k;
  return k;
}

/// The output interface the page writer holds.
class T_PageOutput {
 public:
  virtual ~T_PageOutput() = default;
  /// Runs the destructor (which hands the buffer to the target and releases it) and gives the
  /// memory back. Pending line-break and space requests are dropped.
  virtual void Release() = 0;
  /// Writes one character, after a pending line feed or blank. Throws what the target throws.
  virtual void PutChar(char c) = 0;
  /// Writes the first min(strlen(s), m) characters of s (m = 0xFFFFFFFF: all of it), after a
  /// pending line feed or blank; nothing at all, pending requests included, when that is 0 characters.
  virtual void Write(const char* s, uint32_t m) = 0;
  /// Write of the n characters from s (fewer than 2^32), for a caller that knows their number:
  /// the same as Write(s, n), and an output need not measure them again.
  virtual void WriteCounted(const char* s, size_t n) { Write(s, static_cast<uint32_t>(n)); }
  /// Hands the buffer to the target, then flushes the target. Pending requests stay pending.
  virtual void Flush() = 0;
  /// Switches the entity encoding; returns the previous setting.
  virtual bool SetEncode(bool on) = 0;
  /// A line feed before the next character (a pending blank is dropped). Writes nothing.
  virtual void RequestLineBreak() = 0;
  /// A blank before the next character, unless a line break is pending. Writes nothing.
  virtual void RequestSpace() = 0;
  /// Hands the buffer to the target and closes the target, which puts a page file in place.
  /// Throws HTML_ERROR_WRITE when that fails (the old page then stays). Write nothing afterwards.
  virtual void Close() = 0;

  /// Write of exactly n characters, none of them NUL. Markup goes out a few characters at a time,
  /// so an output that would only copy them (encoding off, nothing pending, room before its next
  /// hand-over) offers that room here and they are copied without a call.
  [[gnu::always_inline]] void WriteRun(const char* s, size_t n) {
    if (n <= runRoom_) {
      Str_CopyShort(runAt_, s, n);
      runAt_ += n;
      runRoom_ -= n;
      encodedRoom_ = runRoom_;
      return;
    }
    if (n - 1 < pendingRoom_) {
      WriteAfterPending(s, n);
      return;
    }
    WriteCounted(s, n);
  }
  /// Write of n characters (at least 1) with encoding on, without a call, where that would only
  /// copy them: nothing pending, room before the next hand-over, and none of them a character the
  /// encoding replaces (nor a NUL, where a write ends). The encoding in force stays as it is, since
  /// those characters come out the same either way. False when nothing was written: the caller
  /// then writes them with encoding on. Most text runs and attribute values hold no such character.
  bool WriteUnreferencedRun(const char* s, size_t n) {
    if (n == 0 || n > encodedRoom_ || UnreferencedLength(s, n, referenced_) != n) return false;
    Str_CopyShort(runAt_, s, n);
    runAt_ += n;
    encodedRoom_ -= n;
    if (runRoom_ != 0) runRoom_ = encodedRoom_;
    return true;
  }
  /// WriteUnreferencedRun of the longest start of the n characters that it would copy (up to the
  /// first character the encoding replaces, or a NUL, and within its room); returns how many
  /// characters were copied (0: none). A write with encoding on of the rest then gives what a
  /// write of all n would give.
  size_t WriteUnreferencedStart(const char* s, size_t n) {
    const size_t m = n < encodedRoom_ ? n : encodedRoom_;
    const size_t k = m >= 16 ? CopyUnreferenced(runAt_, s, m) : UnreferencedLength(s, m, referenced_);
    if (k == 0) return 0;
    if (m < 16) Str_CopyShort(runAt_, s, k);
    runAt_ += k;
    encodedRoom_ -= k;
    if (runRoom_ != 0) runRoom_ = encodedRoom_;
    return k;
  }
  /// RequestSpace, then WriteRun of n characters (at least 1, none of them NUL): with nothing
  /// pending the blank is certain to go out, and the two are copied at once where WriteRun would
  /// copy the run.
  [[gnu::always_inline]] void WriteSpacedRun(const char* s, size_t n) {
    if (n > 0 && n < runRoom_) {
      *runAt_ = ' ';
      Str_CopyShort(runAt_ + 1, s, n);
      runAt_ += n + 1;
      runRoom_ -= n + 1;
      encodedRoom_ = runRoom_;
      return;
    }
    // A request pending already takes the blank in: a blank stays one, a line break drops it.
    if (n - 1 < pendingRoom_) {
      WriteAfterPending(s, n);
      return;
    }
    RequestSpace();
    WriteRun(s, n);
  }

  /// RequestLineBreak without a call where the output offers room: with nothing pending the room
  /// of a plain copy moves behind the line feed, and a request pending already just becomes one.
  /// A page asks for a line break every few records, mostly right after a tag.
  [[gnu::always_inline]] void RequestLineBreakInLine() {
    if (encodedRoom_ != 0) {
      HoldPending('\n');
      return;
    }
    if (pendingRoom_ != 0) {
      pending_ = '\n';
      return;
    }
    RequestLineBreak();
  }
  /// RequestSpace, likewise: a request pending already stays as it is.
  [[gnu::always_inline]] void RequestSpaceInLine() {
    if (encodedRoom_ != 0) {
      HoldPending(' ');
      return;
    }
    if (pendingRoom_ != 0) return;
    RequestSpace();
  }

  /// SetEncode without a call for an output that keeps its setting here (roomEnd_ set): switching
  /// only moves the room it offers; any other output is asked through the call. Every piece of a
  /// record sets the encoding it needs, and a page switches it on and off around each text that
  /// needs a reference.
  [[gnu::always_inline]] void SetEncodeInLine(bool on) {
    if (roomEnd_ == nullptr) {
      SetEncode(on);
      return;
    }
    if (on == encodeOn_) return;
    encodeOn_ = on;
    if (on) {
      // Only WriteUnreferencedRun still copies without a call.
      runRoom_ = 0;
      pendingRoom_ = 0;
    } else if (pending_ == 0) {
      runRoom_ = encodedRoom_;
    } else {
      // The pending character is stored without the hand-over test; the run must fit behind it.
      pendingRoom_ = runAt_ < roomEnd_ ? static_cast<size_t>(roomEnd_ - runAt_ - 1) : 0;
    }
  }

  /// An attribute with its value between double quotes, as WriteSpacedRun of the name (at least
  /// one character), WriteRun of "=\"", WriteUnreferencedRun of the value and WriteRun of "\""
  /// write it, where each of them would only copy: the whole fits the room WriteRun offers and the
  /// value holds no character the encoding replaces. False when nothing was written.
  [[gnu::always_inline]] bool WriteQuotedAttribute(std::string_view name, std::string_view value) {
    const size_t n = name.size() + value.size() + 4;
    if (name.empty() || n > runRoom_) return false;
    // A longer value is copied to its place in the pass that looks at it (the copy is left behind
    // the write position when the value holds a character the encoding replaces).
    char* const valueAt = runAt_ + name.size() + 3;
    if (value.size() >= 16) {
      if (CopyUnreferenced(valueAt, value.data(), value.size()) != value.size()) return false;
    } else {
      if (UnreferencedLength(value.data(), value.size(), referenced_) != value.size()) return false;
      Str_CopyShort(valueAt, value.data(), value.size());
    }
    char* at = runAt_;
    *at++ = ' ';
    Str_CopyShort(at, name.data(), name.size());
    at += name.size();
    *at++ = '=';
    *at++ = '"';
    at += value.size();
    *at++ = '"';
    runAt_ = at;
    runRoom_ -= n;
    encodedRoom_ = runRoom_;
    return true;
  }

 protected:
#if defined(__SSE2__)
  // UnreferencedLength of the m characters from s (16 and more), each block of sixteen copied to
  // `to` on (m characters of the room offered) as it is looked at. What is copied beyond the
  // returned length lies behind the write position, where the next write goes over it.
  size_t CopyUnreferenced(char* to, const char* s, size_t m) { return UnreferencedBlocks<true>(to, s, m, referenced_); }
#else
  size_t CopyUnreferenced(char* to, const char* s, size_t m) {
    const size_t k = UnreferencedLength(s, m, referenced_);
    Str_CopyShort(to, s, k);
    return k;
  }
#endif

  // The pending character and n characters (at least 1, at most pendingRoom_) copied, as Write
  // would copy them; nothing is pending then, so the room left is offered to WriteRun.
  [[gnu::always_inline]] void WriteAfterPending(const char* s, size_t n) {
    *runAt_ = pending_;
    Str_CopyShort(runAt_ + 1, s, n);
    runAt_ += n + 1;
    pending_ = 0;
    runRoom_ = pendingRoom_ - n;
    encodedRoom_ = runRoom_;
    pendingRoom_ = 0;
  }

  // A request with nothing pending and room offered (encodedRoom_ not 0), as every output that
  // offers room takes it: the character waits, and WriteRun may copy behind it what it could have
  // copied before less the character's place (none with encoding on, where runRoom_ is 0).
  [[gnu::always_inline]] void HoldPending(char c) {
    pending_ = c;
    pendingRoom_ = runRoom_ != 0 ? runRoom_ - 1 : 0;
    runRoom_ = 0;
    encodedRoom_ = 0;
  }

  // Where WriteRun copies to, and how many characters it may copy there; 0 when Write would do
  // anything but copy them there.
  char* runAt_ = nullptr;
  size_t runRoom_ = 0;
  // The room of WriteUnreferencedRun: as runRoom_ but whatever the encoding (never less than
  // runRoom_, equal to it while runRoom_ is offered); 0 in an output that offers none.
  size_t encodedRoom_ = 0;
  // The bytes that WriteUnreferencedRun leaves to a call; set when encodedRoom_ can be offered.
  const bool* referenced_ = nullptr;
  // For an output that keeps its encoding setting here: the setting, and the point the room
  // offered reaches at most (where its buffer is handed over). While nothing is pending the room
  // offered is all of that (encodedRoom_; runRoom_ too with encoding off), and while a character is
  // pending none but pendingRoom_ (with encoding off): SetEncodeInLine keeps to that. Null for an
  // output that offers no room.
  bool encodeOn_ = false;
  const char* roomEnd_ = nullptr;
  // What a request writes before the next character: '\n', ' ' or 0 for none.
  char pending_ = 0;
  // How many characters WriteRun may copy behind pending_ (which it writes first), where Write
  // would copy both and hand nothing over; 0 when nothing is pending or the output offers none.
  size_t pendingRoom_ = 0;
};

/// The entity-encoding output filter.
class T_EntityEncoder final : public T_PageOutput {
 public:
  /// A new encoder over the sink taken out of the caller's holder (which is left empty), with
  /// encoding off, nothing pending and an empty buffer. With `windowsReferences` the encoding also
  /// writes the Windows-1252 characters 128 to 159 as their named references (`&mdash;`): a page
  /// that does not name its encoding must not hold raw bytes that browsers read two ways. Null
  /// when the small-object allocator fails; the sink is then released.
  static Owned<T_PageOutput> Create(Owned<T_ByteSink>&& target, bool windowsReferences = false);

  /// Use Create: an encoder lives in the small-object allocator and goes with Release.
  T_EntityEncoder(Owned<T_ByteSink>&& target, bool windowsReferences);
  ~T_EntityEncoder() override;

  void Release() override;
  void PutChar(char c) override;
  void Write(const char* s, uint32_t m) override;
  // The characters up to the first NUL, as Write measures them, without measuring them first.
  void WriteCounted(const char* s, size_t n) override;
  void Flush() override;
  bool SetEncode(bool on) override;
  void RequestLineBreak() override;
  void RequestSpace() override;
  void Close() override;

  /// The buffer goes to the sink before a character arrives at a buffer holding this many: each
  /// hand-over costs the sink's checks of its chunk, so a page goes in a few large ones.
  static constexpr int32_t kHandOverAt = 4094;

  struct T_Reference;

 private:
  void Append(char c);
  void AppendRun(const char* s, size_t n);
  void AppendRunInParts(const char* s, size_t n);
  // Write's work after the pending character with encoding on: n characters (at least 1), up to
  // the first NUL among them. In line in both writes.
  [[gnu::always_inline]] inline void EncodeRun(const char* s, size_t n);
  // Encode of a byte the table marks, other than NUL: in line where its reference fits.
  [[gnu::always_inline]] inline void EncodeMarked(char c);
  void Store(char c);
  void Encode(char c);
  // Encode of a byte whose reference the table does not hold.
  void EncodeLong(char c);
  void WritePending();
  void HandOver();
  // Empties the buffer for a hand-over; returns how many characters it held.
  int32_t TakeBuffer();
  // The characters in the buffer; runAt_ is where the next one goes.
  int32_t Count() const { return static_cast<int32_t>(runAt_ - buffer_); }
  // Offers WriteRun the room of a plain copy, after any change of the state.
  [[gnu::always_inline]] inline void OfferRoom();

  Owned<T_ByteSink> target_;
  // The references of the encoder's setting, by byte (defined in the source).
  const T_Reference* references_ = nullptr;
  bool windowsReferences_;
  // The buffer holds a NUL (only PutChar stores one), where the sink's Write ends the chunk: the
  // chunk then goes by Write, which looks for it, rather than by the sink's counted write.
  bool heldNul_ = false;
  // Two beyond the hand-over point: the pending character and an entity's '&' are stored without it.
  char buffer_[kHandOverAt + 2];
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_ENTITY_ENCODER_H

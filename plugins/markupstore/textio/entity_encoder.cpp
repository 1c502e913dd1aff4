// entity_encoder.cpp — buffering, pending requests and the character references of page text.
//
// The buffer goes to the target once it holds kHandOverAt characters, which leaves room for the
// pending character and an entity's '&' that are stored without that test.
#include "entity_encoder.h"

#include <cstdio>
#include <cstring>

#include "entity_table.h"
#include "small_object.h"

namespace parser_html_ns {

namespace {

// Which bytes Encode turns into references, for each setting of windowsReferences, made once:
// Write copies the runs between them into the buffer as they are. A NUL counts among them too, for
// WriteUnreferencedRun: a write ends there (Write never meets one within what it writes).
struct T_ReferenceBytes {
  bool plain[256] = {};
  bool windows[256] = {};
  T_ReferenceBytes() {
    plain[0] = true;
    windows[0] = true;
    for (int u = 1; u < 256; ++u) {
      const uint8_t code = static_cast<uint8_t>(u);
      const bool control = u <= 31 && u != '\n' && u != '\t';
      plain[u] = control || FindEntityByCode(code) != nullptr;
      windows[u] = plain[u] || FindWindowsEntityByCode(code) != nullptr;
    }
  }
};

const bool* ReferencedBytes(bool windowsReferences) {
  static const T_ReferenceBytes bytes;
  return windowsReferences ? bytes.windows : bytes.plain;
}

}  // namespace

// What Encode writes for one byte: a control's decimal reference, or an entity's name after the
// '&' (which is stored without the hand-over test). length 0: the byte as it is; kLong: a name
// longer than the room, looked up again.
struct T_EntityEncoder::T_Reference {
  static constexpr uint8_t kLong = 0xFF;
  char text[11];
  uint8_t length;
  bool control;
};

namespace {

struct T_ReferenceTexts {
  T_EntityEncoder::T_Reference plain[256] = {};
  T_EntityEncoder::T_Reference windows[256] = {};
  T_ReferenceTexts() {
    for (int u = 1; u < 256; ++u) {
      const uint8_t code = static_cast<uint8_t>(u);
      if (u <= 31 && u != '\n' && u != '\t') {
        for (T_EntityEncoder::T_Reference* table : {plain, windows}) {
          T_EntityEncoder::T_Reference& reference = table[u];
          const int n = std::snprintf(reference.text, sizeof reference.text, "&#%d;", u);
          reference.length = static_cast<uint8_t>(n);
          reference.control = true;
        }
        continue;
      }
      const T_EntityRow* row = FindEntityByCode(code);
      Fill(plain[u], row);
      Fill(windows[u], row != nullptr ? row : FindWindowsEntityByCode(code));
    }
  }
  static void Fill(T_EntityEncoder::T_Reference& reference, const T_EntityRow* row) {
    if (row == nullptr) return;
    const size_t n = std::strlen(row->name);
    if (n == 0 || n > sizeof reference.text) {
      reference.length = T_EntityEncoder::T_Reference::kLong;
      return;
    }
    std::memcpy(reference.text, row->name, n);
    reference.length = static_cast<uint8_t>(n);
  }
};

const T_EntityEncoder::T_Reference* ReferenceTexts(bool windowsReferences) {
  static const T_ReferenceTexts texts;
  return windowsReferences ? texts.windows : texts.plain;
}

}  // namespace

Owned<T_PageOutput> T_EntityEncoder::Create(Owned<T_ByteSink>&& target, bool windowsReferences) {
  Owned<T_ByteSink> taken(std::move(target));
  return Owned<T_PageOutput>(NewSmallObject<T_EntityEncoder>(std::move(taken), windowsReferences));
}

T_EntityEncoder::T_EntityEncoder(Owned<T_ByteSink>&& target, bool windowsReferences)
    : target_(std::move(target)), windowsReferences_(windowsReferences) {
  runAt_ = buffer_;
  roomEnd_ = buffer_ + kHandOverAt;
  referenced_ = ReferencedBytes(windowsReferences);
  references_ = ReferenceTexts(windowsReferences);
  OfferRoom();
}

T_EntityEncoder::~T_EntityEncoder() {
  if (Count() > 0 && target_) {
    try {
      HandOver();
    } catch (html_error_type) {
      // A destructor cannot report; the failed write has marked the file sink, which then keeps
      // the old page when it is released below.
    }
  }
}

void T_EntityEncoder::Release() { DeleteSmallObject(this); }

int32_t T_EntityEncoder::TakeBuffer() {
  const int32_t n = Count();
  runAt_ = buffer_;
  // A target that throws leaves no room offered: the next call decides afresh.
  runRoom_ = 0;
  encodedRoom_ = 0;
  pendingRoom_ = 0;
  return n;
}

void T_EntityEncoder::HandOver() {
  const int32_t n = TakeBuffer();
  if (heldNul_) {
    heldNul_ = false;
    target_->Write(buffer_, static_cast<uint32_t>(n));
    return;
  }
  target_->WriteCounted(buffer_, static_cast<size_t>(n));
}

inline void T_EntityEncoder::OfferRoom() {
  const int32_t count = Count();
  if (pending_ == 0) {
    encodedRoom_ = count <= kHandOverAt ? static_cast<size_t>(kHandOverAt - count) : 0;
    runRoom_ = encodeOn_ ? 0 : encodedRoom_;
    pendingRoom_ = 0;
  } else {
    encodedRoom_ = 0;
    runRoom_ = 0;
    // The pending character is stored without the hand-over test; the run must fit behind it.
    pendingRoom_ = !encodeOn_ && count < kHandOverAt ? static_cast<size_t>(kHandOverAt - 1 - count) : 0;
  }
}

void T_EntityEncoder::Store(char c) { *runAt_++ = c; }

void T_EntityEncoder::Append(char c) {
  if (Count() >= kHandOverAt) HandOver();
  Store(c);
}

void T_EntityEncoder::WritePending() {
  if (pending_ != 0) {
    Store(pending_);
    pending_ = 0;
  }
}

void T_EntityEncoder::Encode(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // The reference's characters go in as one run: a run is handed over at the same points as
  // character by character.
  const T_Reference& reference = references_[u];
  if (reference.length == 0) {
    Append(c);
    return;
  }
  if (reference.length == T_Reference::kLong) {
    EncodeLong(c);
    return;
  }
  if (!reference.control) Store('&');
  AppendRun(reference.text, reference.length);
}

void T_EntityEncoder::EncodeLong(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // A line feed and a tab stay as they are: text runs carry them only where the page kept them
  // (pre, textarea), and the page is to get them back as they were.
  if (u >= 1 && u <= 31 && u != '\n' && u != '\t') {
    char reference[8];
    std::snprintf(reference, sizeof reference, "&#%d;", u);
    for (const char* p = reference; *p != 0; ++p) Append(*p);
    return;
  }
  const T_EntityRow* row = FindEntityByCode(u);
  if (row == nullptr && windowsReferences_) row = FindWindowsEntityByCode(u);
  if (row == nullptr) {
    Append(c);
    return;
  }
  Store('&');
  for (const char* p = row->name; *p != 0; ++p) Append(*p);
}

void T_EntityEncoder::AppendRunInParts(const char* s, size_t n) {
  while (n > 0) {
    if (Count() >= kHandOverAt) HandOver();
    const size_t room = static_cast<size_t>(kHandOverAt - Count());
    const size_t k = n < room ? n : room;
    std::memcpy(runAt_, s, k);
    runAt_ += k;
    s += k;
    n -= k;
  }
}

inline void T_EntityEncoder::AppendRun(const char* s, size_t n) {
  // The buffer is handed over at the same points as character by character: before a character
  // arrives at a full buffer (kHandOverAt). Most runs fit as they come (a pending character or
  // an entity's '&' may have filled it beyond that).
  const int32_t room = kHandOverAt - Count();
  if (room >= 0 && n <= static_cast<size_t>(room)) {
    Str_CopyShort(runAt_, s, n);
    runAt_ += n;
    return;
  }
  AppendRunInParts(s, n);
}

void T_EntityEncoder::PutChar(char c) {
  WritePending();
  if (encodeOn_) Encode(c);
  else Append(c);
  // Marked once it is stored: a hand-over on the way has taken the characters before it.
  if (c == '\0') heldNul_ = true;
  OfferRoom();
}

inline void T_EntityEncoder::EncodeMarked(char c) {
  const T_Reference& reference = references_[static_cast<unsigned char>(c)];
  // Most references are written here: a name of up to eleven characters is copied as eleven, in
  // two words that overlap, which the buffer has room for (kHandOverAt + 2 characters) while the
  // fill leaves twelve before the hand-over point; the reference then reaches no hand-over either.
  if (reference.length - 1u < T_Reference::kLong - 1u && Count() <= kHandOverAt - 12) {
    static_assert(sizeof reference.text == 11, "two words of eight that overlap cover the name");
    char* at = runAt_;
    *at = '&';
    at += reference.control ? 0 : 1;
    std::memcpy(at, reference.text, 8);
    std::memcpy(at + 3, reference.text + 3, 8);
    runAt_ = at + reference.length;
    return;
  }
  Encode(c);
}

inline void T_EntityEncoder::EncodeRun(const char* s, size_t n) {
  // One pass over the characters: each that the table marks ends the run before it, which goes
  // out whole, then its reference; a NUL (marked too) ends the write. The runs and references are
  // the same whichever way the characters are looked at, and so are the buffer's hand-overs.
  const bool* referenced = referenced_;
  size_t from = 0;  // the first character not written yet
  auto mark = [&](size_t at) __attribute__((always_inline)) {
    AppendRun(s + from, at - from);
    if (s[at] == '\0') return false;
    EncodeMarked(s[at]);
    from = at + 1;
    return true;
  };
  size_t k = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    // The candidates of a block are looked up one after another, including those after a
    // reference: a run between references is not looked at again.
    for (; k + 16 <= n; k += 16) {
      __m128i v;
      std::memcpy(&v, s + k, sizeof v);
      for (unsigned found = ReferenceCandidates(v); found != 0; found &= found - 1) {
        const size_t at = k + static_cast<size_t>(__builtin_ctz(found));
        if (referenced[static_cast<unsigned char>(s[at])] && !mark(at)) {
          OfferRoom();
          return;
        }
      }
    }
    if (k != n) {
      // The rest as the last sixteen characters, the lanes of those looked at already shifted out.
      __m128i last;
      std::memcpy(&last, s + n - 16, sizeof last);
      for (unsigned found = ReferenceCandidates(last) >> (16 - (n - k)); found != 0; found &= found - 1) {
        const size_t at = k + static_cast<size_t>(__builtin_ctz(found));
        if (referenced[static_cast<unsigned char>(s[at])] && !mark(at)) {
          OfferRoom();
          return;
        }
      }
      k = n;
    }
  } else if (n >= 4 && ReferenceCandidates(LoadWithin(s, n)) == 0) {
    // A short run without a candidate: nothing to look up.
    k = n;
  }
#endif
  for (; k < n; ++k) {
    if (referenced[static_cast<unsigned char>(s[k])] && !mark(k)) {
      OfferRoom();
      return;
    }
  }
  AppendRun(s + from, n - from);
  OfferRoom();
}

void T_EntityEncoder::Write(const char* s, uint32_t m) {
  if (s == nullptr) return;
  const size_t n = strnlen(s, m);
  if (n == 0) return;
  WritePending();
  if (!encodeOn_) {
    AppendRun(s, n);
    OfferRoom();
    return;
  }
  EncodeRun(s, n);
}

void T_EntityEncoder::WriteCounted(const char* s, size_t n) {
  // A first character that is a NUL writes nothing at all, a pending one included, as in Write.
  if (s == nullptr || n == 0 || *s == '\0') return;
  WritePending();
  if (!encodeOn_) {
    // Markup holds no NUL; it is looked for all the same, as Write measures what it writes.
    const void* nul = std::memchr(s, '\0', n);
    AppendRun(s, nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - s) : n);
    OfferRoom();
    return;
  }
  EncodeRun(s, n);
}

void T_EntityEncoder::Flush() {
  if (Count() > 0) HandOver();
  OfferRoom();
  target_->Flush();
}

bool T_EntityEncoder::SetEncode(bool on) {
  const bool old = encodeOn_;
  // Every piece of a record sets the encoding it needs: mostly the one in force already.
  if (on != old) {
    encodeOn_ = on;
    OfferRoom();
  }
  return old;
}

void T_EntityEncoder::RequestLineBreak() {
  // A blank pending gives way.
  pending_ = '\n';
  OfferRoom();
}

void T_EntityEncoder::RequestSpace() {
  // A line break pending stays: it takes the blank's place.
  if (pending_ == 0) pending_ = ' ';
  OfferRoom();
}

void T_EntityEncoder::Close() {
  // The last characters go with the close, so that a page held whole goes to its file in one piece.
  if (Count() > 0 && !heldNul_) {
    const int32_t n = TakeBuffer();
    OfferRoom();
    target_->CloseWith(buffer_, static_cast<size_t>(n));
    return;
  }
  if (Count() > 0) HandOver();
  OfferRoom();
  target_->Close();
}

}  // namespace parser_html_ns

// pstring.cpp — buffer operations and string operations of the pooled string.
//
// The capacity rules here are relied on byte for byte (stored sizes, the growth pattern of formatted
// output), so every operation goes through PStrBuf_Resize or PStrBuf_InsertGap exactly as documented
// in the header. Two safety measures sit on top without changing any capacity: a text argument that
// points into the string's own buffer is copied aside before that buffer can be freed, and the
// formatting operations keep the buffer they started with alive until the engine is done, since an
// argument of the format may point into it.
#include "base/pstring.h"

#include <cstring>

#include "base/fmt.h"
#include "base/path.h"

namespace {

PStrBuf* NewBuf(Allocator* alloc, uint32_t cap) {
  auto* b = static_cast<PStrBuf*>(alloc->Alloc(static_cast<size_t>(cap) + 5));
  b->capacity = cap;
  return b;
}

// PStrBuf_Resize with the freeing of a replaced old buffer made separate from finish, so that the
// formatting operations can finish a new buffer while the old one stays readable.
PStrBuf* Resize(Allocator* alloc, PStrBuf* old, const char* src, uint32_t cap, uint32_t keep, int policy,
                bool finish, bool freeOld) {
  PStrBuf* target = old;
  uint32_t c = cap;
  if (old == nullptr) {
    target = NewBuf(alloc, cap);
  } else if (policy == 0) {
    if (old->capacity != cap) target = NewBuf(alloc, cap);
  } else if (policy == 1) {
    if (old->capacity < cap) {
      c = cap + 4;
      target = NewBuf(alloc, c);
    } else if (old->capacity > cap + 4) {
      c = cap + 2;
      target = NewBuf(alloc, c);
    }
    // otherwise (equal, or 1 to 4 above cap) the old buffer is kept with c = cap
  } else {
    target = NewBuf(alloc, cap);
  }
  bool fresh = target != old;
  char* t = target->text();

  uint32_t len;
  if (src != nullptr) {
    if (keep > c) keep = c;
    if (old != nullptr && fresh) std::memcpy(t, old->text(), keep);
    uint32_t copied = 0;
    // Byte by byte forwards: src may lie behind keep in the very buffer being written.
    while (src[copied] != '\0' && keep + copied < c) {
      t[keep + copied] = src[copied];
      ++copied;
    }
    len = keep + copied;
    t[len] = '\0';
  } else if (fresh && old != nullptr) {
    len = old->capacity < c ? old->capacity : c;
    std::memcpy(t, old->text(), len);
  } else if (fresh) {
    len = 0;  // a brand-new buffer has no text yet
  } else {
    len = c;
  }
  if (finish) std::memset(t + len, 0, c - len + 1);
  if (freeOld && fresh && old != nullptr) PStrBuf_Free(alloc, old);
  return target;
}

// Holds a copy of an argument that points into the buffer about to be replaced.
class AliasCopy {
 public:
  AliasCopy(Allocator* alloc, PStrBuf* buf, const char* text, uint32_t n) : alloc_(alloc), copy_(nullptr), p_(text) {
    if (buf == nullptr || text == nullptr) return;
    const char* lo = reinterpret_cast<const char*>(buf);
    const char* hi = buf->text() + buf->capacity + 1;
    if (text >= lo && text < hi) {
      copy_ = PStrBuf_DupN(alloc, text, n);
      // DupN stops at a NUL; the bytes asked for are copied whole.
      std::memcpy(copy_->text(), text, n);
      p_ = copy_->text();
    }
  }
  AliasCopy(const AliasCopy&) = delete;
  AliasCopy& operator=(const AliasCopy&) = delete;
  ~AliasCopy() { PStrBuf_Free(alloc_, copy_); }
  const char* get() const { return p_; }

 private:
  Allocator* alloc_;
  PStrBuf* copy_;
  const char* p_;
};

// What the formatting sink needs: the string, the write position and the buffer the run began
// with (which must survive until the end of the run).
struct FormatRecord {
  PString* s;
  uint32_t p;
  PStrBuf* original;
};

}  // namespace

PStrBuf* PStrBuf_Resize(Allocator* alloc, PStrBuf* old, const char* src, uint32_t cap, uint32_t keep, int policy,
                        bool finish) {
  return Resize(alloc, old, src, cap, keep, policy, finish, finish);
}

PStrBuf* PStrBuf_Dup(Allocator* alloc, const char* text) {
  if (text == nullptr) return nullptr;
  uint32_t len = static_cast<uint32_t>(std::strlen(text));
  PStrBuf* b = NewBuf(alloc, len);
  std::memcpy(b->text(), text, static_cast<size_t>(len) + 1);
  return b;
}

PStrBuf* PStrBuf_DupN(Allocator* alloc, const char* src, uint32_t n) {
  PStrBuf* b = NewBuf(alloc, n);
  char* t = b->text();
  uint32_t i = 0;
  for (; i < n && src[i] != '\0'; ++i) t[i] = src[i];
  std::memset(t + i, 0, n - i + 1);
  return b;
}

PStrBuf* PStrBuf_SetCapacity(Allocator* alloc, PStrBuf* buf, uint32_t cap) {
  return PStrBuf_Resize(alloc, buf, nullptr, cap, 0, 1, true);
}

PStrBuf* PStrBuf_NewFilled(Allocator* alloc, char ch, uint32_t n) {
  PStrBuf* b = NewBuf(alloc, n);
  std::memset(b->text(), ch, static_cast<size_t>(n) + 1);
  return b;
}

PStrBuf* PStrBuf_Fill(Allocator* alloc, PStrBuf* buf, uint32_t offset, uint32_t n) {
  if (buf == nullptr) return PStrBuf_NewFilled(alloc, '\0', n);
  if (offset + n > buf->capacity) buf = PStrBuf_Resize(alloc, buf, nullptr, offset + n, 0, 1, true);
  std::memset(buf->text() + offset, 0, n);
  return buf;
}

PStrBuf* PStrBuf_InsertGap(Allocator* alloc, PStrBuf* buf, uint32_t offset, uint32_t n) {
  if (buf == nullptr) {
    PStrBuf* b = NewBuf(alloc, n);
    b->text()[n] = '\0';
    return b;
  }
  uint32_t oldCap = buf->capacity;
  PStrBuf* nb = PStrBuf_Resize(alloc, buf, nullptr, oldCap + n, 0, 1, false);
  if (nb == buf) {
    std::memmove(buf->text() + offset + n, buf->text() + offset, oldCap - offset + 1);
    return buf;
  }
  char* t = nb->text();
  std::memcpy(t, buf->text(), offset);
  std::memcpy(t + offset + n, buf->text() + offset, oldCap - offset + 1);
  // The spare bytes behind the moved terminator are zeroed so that nothing stale shows there.
  std::memset(t + oldCap + n + 1, 0, nb->capacity - (oldCap + n));
  PStrBuf_Free(alloc, buf);
  return nb;
}

void PStrBuf_Free(Allocator* alloc, PStrBuf* buf) {
  if (buf != nullptr) alloc->Free(buf, static_cast<size_t>(buf->capacity) + 5);
}

PString& PString::operator=(PString&& other) noexcept {
  if (this != &other) {
    PStrBuf_Free(alloc_, buf_);
    alloc_ = other.alloc_;
    buf_ = other.buf_;
    other.buf_ = nullptr;
  }
  return *this;
}

PString& PString::Assign(const char* text) {
  if (text == nullptr) {
    PStrBuf_Free(alloc_, buf_);
    buf_ = nullptr;
    return *this;
  }
  return OverwriteAt(text);
}

PString& PString::AssignString(const PString& other) {
  if (&other == this) return *this;
  if (other.IsEmpty()) {
    PStrBuf_Free(alloc_, buf_);
    buf_ = nullptr;
    return *this;
  }
  return OverwriteAt(other.text());
}

PString& PString::OverwriteAt(const char* text) {
  uint32_t len = static_cast<uint32_t>(std::strlen(text));
  uint32_t n = len + 1;
  if (buf_ == nullptr) {
    buf_ = NewBuf(alloc_, n);
    std::memcpy(buf_->text(), text, len);
    buf_->text()[len] = '\0';
    buf_->text()[len + 1] = '\0';
    return *this;
  }
  AliasCopy src(alloc_, buf_, text, n);
  if (n > buf_->capacity) buf_ = PStrBuf_Resize(alloc_, buf_, nullptr, n, 0, 1, true);
  std::memmove(buf_->text(), src.get(), n);
  return *this;
}

PString& PString::OverwriteAtN(const char* src, uint32_t n) {
  if (buf_ == nullptr) {
    buf_ = PStrBuf_DupN(alloc_, src, n);
    return *this;
  }
  AliasCopy from(alloc_, buf_, src, n);
  if (n > buf_->capacity) buf_ = PStrBuf_Resize(alloc_, buf_, nullptr, n, 0, 1, true);
  std::memmove(buf_->text(), from.get(), n);
  return *this;
}

char* PString::AppendN(const char* src, uint32_t n) {
  uint32_t len = Length();
  AliasCopy from(alloc_, buf_, src, n);
  buf_ = PStrBuf_InsertGap(alloc_, buf_, len, n);
  char* at = buf_->text() + len;
  if (n != 0) std::memcpy(at, from.get(), n);
  return at;
}

char* PString::AppendChars(const char* text) {
  if (text == nullptr) text = "";
  return AppendN(text, static_cast<uint32_t>(std::strlen(text)));
}

char* PString::AppendChar(char ch) { return AppendN(&ch, 1); }

char* PString::AppendString(const PString& other) {
  if (other.IsEmpty()) return buf_ != nullptr ? buf_->text() + Length() : nullptr;
  return AppendChars(other.text());
}

char* PString::Prepend(const char* text) {
  if (text == nullptr) text = "";
  uint32_t n = static_cast<uint32_t>(std::strlen(text));
  AliasCopy from(alloc_, buf_, text, n);
  buf_ = PStrBuf_InsertGap(alloc_, buf_, 0, n);
  if (n != 0) std::memcpy(buf_->text(), from.get(), n);
  return buf_->text();
}

PString& PString::AppendPath(const char* element) {
  if (buf_ == nullptr) return Assign(element);
  uint32_t elen = static_cast<uint32_t>(std::strlen(element));
  AliasCopy from(alloc_, buf_, element, elen + 1);
  buf_ = PStrBuf_Resize(alloc_, buf_, nullptr, Length() + elen + 2, 0, 1, true);
  // The buffer was sized for the join, so it cannot fail for lack of room.
  bool joined = Path_Join(buf_->text(), from.get(), buf_->capacity);
  (void)joined;
  return *this;
}

PString& PString::Erase(uint32_t offset, uint32_t n) {
  if (n == 0 || buf_ == nullptr) return *this;
  uint32_t cap = buf_->capacity;
  char* t = buf_->text();
  if (offset > cap) return *this;
  if (n > cap - offset) {
    // Nothing of the text survives behind offset: cut it there instead of reading past the buffer.
    t[offset] = '\0';
    return *this;
  }
  std::memmove(t + offset, t + offset + n, cap - (offset + n) + 1);
  return *this;
}

PString& PString::ReplaceChar(char from, char to) {
  if (buf_ == nullptr) return *this;
  char* t = buf_->text();
  for (uint32_t i = 0; i < buf_->capacity; ++i) {
    if (t[i] == from) t[i] = to;
  }
  return *this;
}

void PString_PutCharCb(FmtState* state) {
  auto* r = static_cast<FormatRecord*>(state->data);
  PString* s = r->s;
  PStrBuf* buf = s->buf_;
  if (buf->capacity <= r->p) {
    // Grows by 8 (policy 1 adds 4 to the requested capacity + 4). The buffer the run started with
    // is kept for the front end to free, since format arguments may still point into it.
    s->buf_ = Resize(s->alloc_, buf, nullptr, buf->capacity + 4, 0, 1, true, buf != r->original);
  }
  s->buf_->text()[r->p++] = static_cast<char>(state->ch);
}

PString& PString::RunFormat(uint32_t start, PStrBuf* original, const char* format, va_list args) {
  FormatRecord record{this, start, original};
  try {
    Fmt_Run(format, args, &PString_PutCharCb, &record);
  } catch (...) {
    if (original != nullptr && original != buf_) PStrBuf_Free(alloc_, original);
    throw;
  }
  buf_->text()[record.p] = '\0';
  if (original != nullptr && original != buf_) PStrBuf_Free(alloc_, original);
  return *this;
}

PString& PString::Printf(const char* format, ...) {
  PStrBuf* original = buf_;
  uint32_t start = 0;
  if (buf_ == nullptr) buf_ = PStrBuf_Fill(alloc_, nullptr, 0, 4);
  else start = Length();
  va_list args;
  va_start(args, format);
  try {
    RunFormat(start, original, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

PString& PString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  try {
    VFormat(format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return *this;
}

PString& PString::VFormat(const char* format, va_list args) {
  PStrBuf* original = buf_;
  if (buf_ != nullptr && buf_->capacity < 4) {
    // PStrBuf_Fill (buf, 0, 4), but the old buffer stays readable for the arguments.
    buf_ = Resize(alloc_, buf_, nullptr, 4, 0, 1, true, false);
    std::memset(buf_->text(), 0, 4);
  } else {
    buf_ = PStrBuf_Fill(alloc_, buf_, 0, 4);
  }
  return RunFormat(0, original, format, args);
}

PString PString::FromFormat(const char* format, va_list args) {
  PString temp;
  temp.VFormat(format, args);
  PString result;
  result.buf_ = PStrBuf_Dup(result.alloc_, temp.text());
  return result;
}
